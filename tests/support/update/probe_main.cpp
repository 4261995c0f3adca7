// A small program that passes the update gate headless, pressing Enter at the
// prompt: it updates itself from the channel named on its command line,
// relaunches, and once it may launch writes a report of its version and
// arguments. The self-update integration tests run copies of it.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "ferrow/self_update/gate.hpp"
#include "ferrow/shared/log.hpp"

#ifndef FERROW_PROBE_VERSION
#error "FERROW_PROBE_VERSION must be defined by the build"
#endif

namespace {

using namespace ferrow;
using namespace std::chrono_literals;

// The pause between gate frames in real time. It is shorter than the frame time reported to the
// gate, which is a fixed 1/60 s, about 16.7 ms.
constexpr auto kFrame = 10ms;
constexpr auto kLongestRun = 120s;
// Tells a run that hit the time limit apart from a failed log set-up, which exits with 2, and from
// success, which exits with 0.
constexpr int kStuckStatus = 3;

// Draws nothing and reports the same panel rectangle whatever sizes it is given, so the gate runs
// without a window.
class HeadlessScreen final : public update::GateScreen {
 public:
  void open() override {}
  update::Rect draw_backdrop_and_panel(float, float, float) override { return {310, 180, 660, 380}; }
  void draw(std::span<const update::SceneElement>) override {}
};

struct ProbeArgs {
  update::GateOptions options;
  std::optional<std::string> report;
};

// Unknown arguments are skipped, and so is an option that needs a value but comes last. A value is
// taken as it stands: "--report --direct" names a report called "--direct" and leaves direct
// unset.
ProbeArgs parse(int argc, char** argv) {
  ProbeArgs args;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--skip-update-check") {
      args.options.skip_update_check = true;
    } else if (arg == "--direct") {
      args.options.direct = true;
    } else if (arg == "--update-channel-url" && has_value) {
      args.options.update_channel_url = argv[++i];
    } else if (arg == "--dev-public-key" && has_value) {
      args.options.dev_public_key = argv[++i];
    } else if (arg == "--report" && has_value) {
      args.report = argv[++i];
    }
  }
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  const ProbeArgs args = parse(argc, argv);
  if (!log::install(log::Filter({log::Directive{"", log::Level::Info}}), log::make_stdout_sink(false)).ok())
    return 2;

  update::GateConfig config;
  config.current_version = FERROW_PROBE_VERSION;
  config.user_agent = update::client_user_agent(FERROW_PROBE_VERSION);
  HeadlessScreen screen;
  update::SystemProcessControl process;
  update::UpdateGate gate(args.options, config, update::real_gate_services(), screen, process);

  update::GateInput input;
  input.frame_time_s = 1.0F / 60;
  input.screen_width = 1280;
  input.screen_height = 720;
  // The same input goes into each frame, so Enter counts as pressed from the first frame on,
  // whenever the prompt appears.
  input.enter_pressed = true;
  const auto deadline = std::chrono::steady_clock::now() + kLongestRun;
  while (gate.frame(input) == update::GateStatus::Pending) {
    if (std::chrono::steady_clock::now() > deadline) return kStuckStatus;
    std::this_thread::sleep_for(kFrame);
  }

  // Reached once the gate stops answering Pending; a run that times out leaves no report. The argv
  // list includes the program's own name at index 0.
  if (args.report) {
    nlohmann::json report = {{"version", FERROW_PROBE_VERSION},
                             {"argv", std::vector<std::string>(argv, argv + argc)}};
    // The temporary stream is closed at the end of this statement, so the report is written out
    // before the process exits.
    std::ofstream(*args.report) << report.dump();
  }
  log::flush();
  return 0;
}
