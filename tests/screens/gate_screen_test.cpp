// The update gate drawn in a real window at 1280 x 720, talking to the
// loopback update channel: the prompt, the download bar and the refusal.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ferrow/gfx/font.hpp"
#include "ferrow/self_update/gate.hpp"
#include "ferrow/test_support/drawing_test.hpp"
#include "ferrow/test_support/signing.hpp"
#include "ferrow/test_support/tool_runner.hpp"
#include "ferrow/test_support/update_peer.hpp"
#include "ferrow/test_support/wait.hpp"

#include "update_flow.hpp"

namespace ferrow::app {
namespace {

namespace fs = std::filesystem;
using gfx::testing::rgb_near;
using nlohmann::json;
using ::testing::ElementsAre;
namespace signing = update::testing;

// 10485760 is 10 * 1024 * 1024. It sizes both the zero-filled artifact on disk and the size the
// manifest declares, and it is the "10.0 MB" that the download test looks for.
constexpr std::uint64_t kArtifactSize = 10485760;
// Exactly half the artifact: 5242880 / 1048576 gives the "5.0" in "5.0 / 10.0 MB". The pixel
// checks on the bar also depend on this half, so change the two constants and those expectations
// together.
constexpr std::uint64_t kStalledAfter = 5242880;

// Records exit and relaunch requests instead of acting on them, so the test program survives. An
// empty optional means the gate never asked, which differs from asking with status 0.
class RecordingProcess final : public update::ProcessControl {
 public:
  void exit(int status) override { exit_status = status; }
  void relaunch(const fs::path& exe) override { relaunched = exe; }
  std::optional<int> exit_status;
  std::optional<fs::path> relaunched;
};

// The window's screen, remembering the texts of the last scene it drew.
class WatchedScreen final : public update::GateScreen {
 public:
  explicit WatchedScreen(gfx::Canvas& canvas) : screen(canvas, gfx::Font::ui()) {}
  void open() override { screen.open(); }
  update::Rect draw_backdrop_and_panel(float frame_time_s, float width, float height) override {
    return screen.draw_backdrop_and_panel(frame_time_s, width, height);
  }
  void draw(std::span<const update::SceneElement> elements) override {
    // Without the clear, a text from an earlier phase would still satisfy shows() after the gate
    // had moved on.
    texts.clear();
    for (const update::SceneElement& element : elements)
      if (const auto* text = std::get_if<update::SceneText>(&element)) texts.push_back(text->text);
    screen.draw(elements);
  }
  // Matches a whole text element exactly, so a caption split over two elements, or one that merely
  // contains the text, is not found.
  [[nodiscard]] bool shows(const std::string& text) const {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  GfxGateScreen screen;
  std::vector<std::string> texts;
};

// Only queues the key; the gate sees it in a later frame(). A failed ASSERT here returns from this
// helper alone, and the calling test carries on.
void push_key(SDL_Keycode sym) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = sym;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

class GateScreenPixels : public gfx::testing::SizedDrawingTest<1280, 720> {
 protected:
  void SetUp() override {
    SizedDrawingTest::SetUp();
    key_file_ = scratch_.write("dev.key", std::string(signing::kPublic1Base64) + "\n");
    artifact_ = scratch_.write("game-next", std::string(kArtifactSize, '\0'));
    // The gate installs over this file, never over the test program.
    exe_ = scratch_.write("game", "old build");
    // The empty table gives the peer a routes file to start with. The real routes must wait,
    // because publish() needs the running peer's URL.
    set_routes(json::object());
    peer_ = std::make_unique<test::update::UpdatePeer>(routes_file());
    screen_.emplace(canvas());
  }

  [[nodiscard]] fs::path routes_file() const { return scratch_.path() / "routes.json"; }
  // Replaces the whole table. The temporary stream is destroyed at the end of the statement, so
  // the file is flushed and closed before the caller goes on.
  void set_routes(const json& routes) const { std::ofstream(routes_file()) << routes.dump(); }

  // Serves a manifest offering `version`, signed with the first test key;
  // `tamper` edits it after signing. The artifact stalls halfway.
  void publish(const std::string& version, bool tamper = false) const {
    json manifest =
        signing::linux_manifest(version, peer_->url("/game-next"), std::string(64, 'a'), kArtifactSize);
    const std::string signature = signing::sign_manifest(signing::kSeed1, manifest).signature;
    // The edit must come after signing: the served signature then still covers the old URL and no
    // longer matches the document.
    if (tamper) manifest["platforms"]["LinuxX64"]["url"] = "https://evil.example/g";
    set_routes({{"/latest.json", {{"body", signing::document_text(manifest, signature)}}},
                {"/game-next",
                 {{"body_file", artifact_.string()}, {"mode", "stall_body"}, {"after", kStalledAfter}}}});
  }

  // Call after publish() and before frame(), which dereferences gate_. Everything but the
  // executable path and the error output comes from the real services.
  update::UpdateGate& start_gate() {
    update::GateServices services = update::real_gate_services();
    services.current_exe = [exe = exe_]() -> Result<fs::path, update::IoError> { return exe; };
    // The line arrives as a view, so it is copied into a string that outlives the call.
    services.write_error_line = [this](std::string_view line) { error_lines_.emplace_back(line); };
    update::GateOptions options;
    options.update_channel_url = peer_->url("/latest.json");
    options.dev_public_key = key_file_;
    gate_.emplace(std::move(options), update::GateConfig{}, std::move(services), *screen_, process_);
    return *gate_;
  }

  // One frame: the window's events become the gate's input, the gate draws.
  // A press is given straight to the gate: the display server's own pointer
  // motion could otherwise move a pushed press's pointer within the frame.
  update::GateStatus frame(std::optional<gfx::Point> left_press = std::nullopt) {
    // The first call draws into the frame already open after set-up. Later calls close the
    // previous frame only when the next starts, so snapshot() can still read what was just drawn.
    if (framed_) {
      window_->end_frame();
      window_->begin_frame();
    }
    framed_ = true;
    update::GateInput input = gate_input(window_->input());
    if (left_press) {
      input.left_button_pressed = true;
      input.pointer_x = left_press->x;
      input.pointer_y = left_press->y;
    }
    // The screen gets the same pointer and press as the gate, before the gate draws, so both work
    // from one input.
    screen_->screen.set_pointer({input.pointer_x, input.pointer_y}, input.left_button_pressed);
    return gate_->frame(input);
  }

  // Frames until `done` holds after one (the channel answers in real time).
  template <class Done>
  [[nodiscard]] bool frames_until(Done done) {
    return test::wait_until([&] {
      frame();
      return done();
    });
  }

  void save(const std::string& name) {
    const fs::path dir = test::build_dir() / "screens";
    fs::create_directories(dir);
    EXPECT_TRUE(gfx::write_png_file(dir / ("gate-" + name + ".png"), snapshot()).ok());
  }

  test::update::ScratchDir scratch_;
  fs::path key_file_;
  fs::path artifact_;
  fs::path exe_;
  std::unique_ptr<test::update::UpdatePeer> peer_;
  std::optional<WatchedScreen> screen_;
  RecordingProcess process_;
  std::vector<std::string> error_lines_;
  // Declared after the peer, screen, process and error lines, so it is destroyed before them; its
  // error callback writes to error_lines_ through the fixture.
  std::optional<update::UpdateGate> gate_;
  bool framed_ = false;
};

TEST_F(GateScreenPixels, UpToDateDrawsTheCheckUntilTheAnswerThenCompletes) {
  publish(std::string(update::kCurrentVersion));
  update::UpdateGate& gate = start_gate();
  update::GateStatus status = frame();
  // The answer may already be in by the end of the first frame, so the waiting part runs only
  // while the gate is pending.
  if (status == update::GateStatus::Pending) {
    EXPECT_TRUE(screen_->shows("Checking for updates\u2026"));
    ASSERT_TRUE(frames_until([&] { return gate.phase() != update::GatePhase::Checking; }));
  }
  EXPECT_EQ(gate.phase(), update::GatePhase::Done);
  EXPECT_TRUE(screen_->shows("Checking for updates\u2026")) << "no prompt was drawn";
  EXPECT_FALSE(process_.exit_status);
  EXPECT_FALSE(process_.relaunched);
}

TEST_F(GateScreenPixels, PromptAcceptsOnlyAPressInsideTheButton) {
  publish("1.0.0");
  update::UpdateGate& gate = start_gate();
  ASSERT_TRUE(frames_until([&] { return gate.phase() == update::GatePhase::Prompt; }));
  // The phase can change during the frame that ended the wait, so one more frame makes sure the
  // prompt itself is on screen.
  frame();
  const gfx::Image image = snapshot();
  EXPECT_TRUE(rgb_near(image, 545, 432, 20, 55, 25)) << "button fill";
  EXPECT_TRUE(rgb_near(image, 540, 440, 80, 220, 100)) << "button outline";
  save("prompt");

  frame(gfx::Point{740, 474});  // one past the button's right edge
  // Keypad Enter has its own key code and must not accept, unlike the Return key used in the next
  // test.
  push_key(SDLK_KP_ENTER);
  frame();
  EXPECT_EQ(gate.phase(), update::GatePhase::Prompt);

  // The right edge is exclusive: x = 739 accepts where 740 did not, at the same y.
  frame(gfx::Point{739, 474});
  EXPECT_EQ(gate.phase(), update::GatePhase::Applying);
}

TEST_F(GateScreenPixels, ApplyingShowsTheDownloadedShare) {
  publish("1.0.0");
  update::UpdateGate& gate = start_gate();
  ASSERT_TRUE(frames_until([&] { return gate.phase() == update::GatePhase::Prompt; }));
  push_key(SDLK_RETURN);
  // Waits for the text, not the phase, because Applying begins before any bytes arrive. The stall
  // then holds the count at half.
  ASSERT_TRUE(frames_until([&] { return screen_->shows("5.0 / 10.0 MB"); }));
  const gfx::Image image = snapshot();
  // x = 600 and x = 700 lie on either side of the window's middle, 640, where a half-full centred
  // bar ends.
  EXPECT_TRUE(rgb_near(image, 600, 374, 100, 200, 255)) << "the downloaded half";
  EXPECT_TRUE(rgb_near(image, 700, 374, 26, 26, 46)) << "the rest of the track";
  save("applying");
  EXPECT_EQ(gate.phase(), update::GatePhase::Applying);
}

TEST_F(GateScreenPixels, TamperedManifestShowsTheRefusalUntilEnter) {
  publish("1.0.0", /*tamper=*/true);
  update::UpdateGate& gate = start_gate();
  ASSERT_TRUE(frames_until([&] { return gate.phase() == update::GatePhase::Refusing; }));
  frame();
  EXPECT_TRUE(screen_->shows("Cannot start"));
  EXPECT_TRUE(screen_->shows("The update could not be verified."));
  save("refusal");
  EXPECT_FALSE(process_.exit_status) << "the refusal waits for the player";
  EXPECT_THAT(error_lines_,
              ElementsAre("Update gate: refusing to launch: UPDATE MANIFEST SIGNATURE VERIFICATION FAILED. "
                          "Refusing to launch to prevent running a tampered binary."));

  push_key(SDLK_RETURN);
  // The recorded exit() returns, unlike a real one, so the frame can still report Ended.
  EXPECT_EQ(frame(), update::GateStatus::Ended);
  EXPECT_EQ(process_.exit_status, 1);
  // Still one line: dismissing the refusal must not report it again.
  EXPECT_EQ(error_lines_.size(), 1U);
}

}  // namespace
}  // namespace ferrow::app
