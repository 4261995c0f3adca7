#include "client_rig.hpp"
#include <utility>

#include "ferrow/gfx/font.hpp"
#include "ferrow/platform/runtime.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::app::test {

ClientRig::ClientRig(std::string server_addr, std::unique_ptr<game::MapRendererFactory> map_factory) {
  Args args;
  args.direct = true;
  args.server_addr = std::move(server_addr);
  auto platform = std::make_unique<ferrow::test::TestPlatform>();
  platform_ = platform.get();
  MainOptions options;
  options.services = std::move(platform);
  options.map_factory = std::move(map_factory);
  options.lines = [this](std::string_view line) { lines_.emplace_back(line); };
  options.start_processor = [this](session::BackgroundMessageProcessor processor) {
    processors_.push_back(std::move(processor));
  };
  state_ = build_main_state(EarlyStart{std::move(args), platform::Runtime::create(), gfx::Font::ui()},
                            std::move(options));
}

bool ClientRig::frame(gfx::Canvas& canvas, std::initializer_list<gfx::Key> pressed, float dt) {
  input_.begin_frame();
  input_.set_screen(kScreen, 1.0f);
  clock_ += dt;
  input_.set_clock(clock_, dt);
  for (const gfx::Key key : pressed) input_.press_key(key);
  const bool go_on = client_frame(*state_, input_, canvas);
  for (const gfx::Key key : pressed) input_.release_key(key);
  for (session::BackgroundMessageProcessor& processor : processors_) {
    while (processor.step() == session::BackgroundMessageProcessor::Step::Processed) {
    }
  }
  return go_on;
}

}  // namespace ferrow::app::test
