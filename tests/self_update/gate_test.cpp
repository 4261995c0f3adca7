/*
 * Drives the update gate frame by frame with a fake screen, process and thread pool, and checks
 * what it returns, draws, logs and asks of the process. The Gate fixture holds the answers that
 * the faked services give and records what they were asked. A test sets the answers, builds a gate
 * with make_gate and feeds it GateInput values. From the check the gate goes on to completion, a
 * refusal or the prompt, and from an accepted prompt to the download and a relaunch. Worker jobs
 * run inside spawn unless a test holds them back, so a single frame can pass through several
 * phases.
 */
#include "ferrow/self_update/gate.hpp"

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ferrow/self_update/dev_key.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/test_support/signing.hpp"
#include "ferrow/test_support/update_peer.hpp"

namespace ferrow::update {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Records each call in place of drawing. The returned content rectangle is the one the gate lays
// its scenes out in, so tests work out the button's place from the same field.
class FakeScreen final : public GateScreen {
 public:
  void open() override { ++opened; }
  Rect draw_backdrop_and_panel(float frame_time_s, float screen_width, float screen_height) override {
    frame_times.push_back(frame_time_s);
    sizes.emplace_back(screen_width, screen_height);
    return content;
  }
  void draw(std::span<const SceneElement> elements) override {
    // The span is only a view of the caller's elements, so they are copied to outlive the call.
    scenes.emplace_back(elements.begin(), elements.end());
  }

  // The first text of each drawn scene.
  [[nodiscard]] std::vector<std::string> headlines() const {
    std::vector<std::string> out;
    // Needs a text as the first element of each scene; std::get throws for a rectangle.
    for (const auto& scene : scenes) out.push_back(std::get<SceneText>(scene.front()).text);
    return out;
  }
  // Needs at least one drawn scene, and one that ends in a text, such as the progress label while
  // applying.
  [[nodiscard]] std::string last_text() const { return std::get<SceneText>(scenes.back().back()).text; }

  Rect content{100, 170, 660, 380};
  int opened = 0;
  std::vector<float> frame_times;
  std::vector<std::pair<float, float>> sizes;
  std::vector<std::vector<SceneElement>> scenes;
};

class FakeProcess final : public ProcessControl {
 public:
  // Unlike a real exit this returns, so the gate runs on and has to report Ended by itself. An
  // empty exit_status means that exit was not called.
  void exit(int status) override { exit_status = status; }
  void relaunch(const fs::path& exe) override { relaunched = exe; }
  std::optional<int> exit_status;
  std::optional<fs::path> relaunched;
};

// Worker threads, run when the test says (or at once).
class FakeThreads {
 public:
  void spawn(std::function<void()> job) {
    jobs_.push_back(std::move(job));
    // Running here means the job has finished before spawn returns, so its result is ready within
    // the frame that started it.
    if (run_at_once) run_all();
  }
  void run_all() {
    // The list is moved to a local first, so a job that spawns another adds to an empty jobs_ and
    // not to the list being walked. The clear gives the moved-from vector a definite state.
    auto jobs = std::move(jobs_);
    jobs_.clear();
    // Nothing catches here, so a throw that left a job would reach the test through spawn or
    // run_all. The cases with a throwing service rely on the gate's job to contain it.
    for (auto& job : jobs) job();
    // The jobs and the senders they own end here.
  }
  [[nodiscard]] std::size_t waiting() const { return jobs_.size(); }
  bool run_at_once = true;

 private:
  std::vector<std::function<void()>> jobs_;
};

// The size is 10 * 1048576 bytes, which the progress label shows as 10.0 MB. The digest is a
// filler, since apply_update is faked and compares nothing.
const ArtifactInfo kArtifact{"https://dl/game-1.2.3", std::string(64, 'c'), 10485760};

// The artifact is given both in the platform table and on its own, and the two must agree as they
// would after a real check.
UpdateAvailable offer() {
  UpdateManifest manifest;
  manifest.manifest_version = 1;
  manifest.version = "1.2.3";
  manifest.platforms[Platform::LinuxX64] = kArtifact;
  return UpdateAvailable{manifest, kArtifact};
}

class Gate : public ::testing::Test {
 protected:
  // The lambdas hold the fixture and read its fields when they are called, not when the gate is
  // built. A test may therefore change an answer between two frames.
  GateServices services() {
    return GateServices{
        .remove_stale_update_files = [this] { ++stale_removals; },
        .read_key_file = [](const fs::path& path) { return read_dev_key_file(path); },
        .check_for_update = [this](const UpdateCheckRequest& request) -> CheckResult {
          // Stored before the throw, so a test can see the request even when the check stops
          // without an answer.
          seen_request = request;
          if (check_throws) throw std::runtime_error("check stopped");
          return check_answer;
        },
        .apply_update = [this](const ArtifactInfo& artifact, const UpdateCheckRequest& request,
                               SharedProgress& progress, const fs::path& exe) -> ApplyResult {
          // The call is recorded and the progress reported before the throw, so a stopped apply
          // still counts as applied in the tests.
          applied = {artifact, exe, request.user_agent};
          if (apply_progress) progress.add_chunk(*apply_progress, artifact.size);
          if (apply_throws) throw std::runtime_error("apply stopped");
          return apply_answer;
        },
        .current_exe = [this] { return exe; },
        .spawn_detached = [this](std::function<void()> job) { threads.spawn(std::move(job)); },
        .write_error_line = [this](std::string_view line) { error_lines.emplace_back(line); },
    };
  }

  GateConfig config() {
    // Only the key and the default URL are set; the remaining fields keep their default values.
    GateConfig config;
    config.compiled_in_key = key_bytes(testing::kPublic1);
    config.default_manifest_url = "https://download.example/latest.json";
    return config;
  }

  static Ed25519PublicKey::Bytes key_bytes(std::string_view hex) {
    Ed25519PublicKey::Bytes bytes{};
    // The hex text must not give more bytes than the array holds, because the copy takes its
    // length from the source. Fewer bytes would leave zeros at the end.
    const std::vector<std::uint8_t> raw = testing::from_hex(hex);
    std::copy(raw.begin(), raw.end(), bytes.begin());
    return bytes;
  }

  UpdateGate& make_gate(GateOptions options = {}, std::optional<GateConfig> gate_config = std::nullopt) {
    // emplace destroys the gate before it, so a reference from an earlier call must not be used
    // afterwards. Fields of the fixture are not reset, and loops over cases have to do that
    // themselves.
    gate_.emplace(std::move(options), gate_config ? *gate_config : config(), services(), screen, process);
    return *gate_;
  }

  // Messages of the gate's events, in order, as "LEVEL message".
  [[nodiscard]] std::vector<std::string> logged() const {
    std::vector<std::string> out;
    for (const log::Event& event : capture.sink().events()) {
      // Other parts log into the same capture, so only events with the gate's own target count.
      if (event.target == kGateLogTarget)
        out.push_back(std::string(log::level_name(event.level)) + " " + event.message);
    }
    return out;
  }
  [[nodiscard]] std::optional<std::string> field(std::string_view message, std::string_view name) const {
    const std::vector<log::Event> found = capture.sink().find(kGateLogTarget, message);
    // Answers only when exactly one event has this message. Two events from two cases would give
    // nullopt, which is why loops that use it clear the sink first.
    if (found.size() != 1) return std::nullopt;
    return found[0].field(name);
  }

  log::ScopedCapture capture;
  FakeScreen screen;
  FakeProcess process;
  FakeThreads threads;
  int stale_removals = 0;
  std::vector<std::string> error_lines;
  // By default the check finds nothing newer, so a test that sets no answer gets a gate that
  // completes.
  CheckResult check_answer = UpdateCheck{UpToDate{}};
  bool check_throws = false;
  std::optional<UpdateCheckRequest> seen_request;
  // The default value stands for a successful install.
  ApplyResult apply_answer;
  bool apply_throws = false;
  // Bytes the faked apply reports as one chunk; when empty, it reports none.
  std::optional<std::uint64_t> apply_progress;
  struct Applied {
    ArtifactInfo artifact;
    fs::path exe;
    std::string user_agent;
  };
  std::optional<Applied> applied;
  Result<fs::path, IoError> exe = fs::path("/opt/vexholm/game");
  test::update::ScratchDir scratch;

 private:
  // Declared last so that it is destroyed first, while the screen, process and services it was
  // given still exist.
  std::optional<UpdateGate> gate_;
};

GateInput frame_input(float frame_time = 0.016F, float width = 1280, float height = 720) {
  GateInput input;
  input.frame_time_s = frame_time;
  input.screen_width = width;
  input.screen_height = height;
  return input;
}
const GateInput kIdle = frame_input();

GateInput enter_pressed() {
  GateInput input = frame_input();
  input.enter_pressed = true;
  return input;
}

// The position alone does nothing; the flag says whether the left button went down in this frame.
GateInput pointer_at(float x, float y, bool left_pressed) {
  GateInput input = frame_input();
  input.left_button_pressed = left_pressed;
  input.pointer_x = x;
  input.pointer_y = y;
  return input;
}

GateOptions skip_options(bool skip, bool direct) {
  GateOptions options;
  options.skip_update_check = skip;
  options.direct = direct;
  return options;
}

GateOptions dev_key_options(const fs::path& path) {
  GateOptions options;
  options.dev_public_key = path;
  return options;
}

GateOptions channel_options(std::optional<std::string> url) {
  GateOptions options;
  options.update_channel_url = std::move(url);
  return options;
}

TEST_F(Gate, SkipFlagsCompleteAfterClearingLeftovers) {
  struct Case {
    bool skip;
    bool direct;
    const char* message;
  };
  // With both flags set, the message names --skip-update-check, so that flag is looked at first.
  const Case cases[] = {
      {true, false, "INFO update check skipped (--skip-update-check)"},
      {false, true, "INFO update check skipped (--direct implies dev mode)"},
      {true, true, "INFO update check skipped (--skip-update-check)"},
  };
  for (const Case& c : cases) {
    capture.sink().clear();
    stale_removals = 0;
    UpdateGate& gate = make_gate(skip_options(c.skip, c.direct));
    EXPECT_EQ(gate.frame(kIdle), GateStatus::Complete);
    EXPECT_THAT(logged(), ElementsAre(c.message));
    // Leftover files are removed once even when the check is skipped.
    EXPECT_EQ(stale_removals, 1);
  }
  EXPECT_EQ(screen.opened, 0);
  EXPECT_TRUE(screen.scenes.empty()) << "no panel is drawn";
  // No request was built, so the skip comes before the check and not after it.
  EXPECT_FALSE(seen_request);
}

TEST_F(Gate, DevKeyFileReplacesTheCompiledInKeyOrRefuses) {
  const std::string key(testing::kPublic1Base64);
  struct Case {
    const char* name;
    std::optional<std::string> contents;  // nullopt: no such file
    const char* error_message;            // nullptr: the check starts
    const char* error_field;
  };
  // Base64 of 32 bytes has 44 characters, the last being one equals sign. Two signs give 31 bytes
  // and none gives 33, so both decode and then fail on length. The case that is not a point has
  // the right length and fails only as a key. The expected texts start with a quote to match the
  // beginning of the logged message.
  const Case cases[] = {
      {"with a line break", key + "\n", nullptr, nullptr},
      {"with blanks around", "  " + key + "  ", nullptr, nullptr},
      {"padding missing", key.substr(0, key.size() - 1),
       "failed to decode dev public key; refusing to launch", "\"base64 decode: "},
      {"31 bytes", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA==",
       "failed to decode dev public key; refusing to launch", "\"expected 32 bytes, got 31\""},
      {"33 bytes", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
       "failed to decode dev public key; refusing to launch", "\"expected 32 bytes, got 33\""},
      {"not a point", "AgAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=",
       "failed to decode dev public key; refusing to launch", "\"invalid ed25519 key: "},
      {"missing file", std::nullopt, "failed to read dev public key file; refusing to launch",
       "No such file"},
  };
  for (const Case& c : cases) {
    capture.sink().clear();
    process.exit_status.reset();
    seen_request.reset();
    const fs::path path = scratch.path() / "dev.key";
    // The path is the same for each case, so the last file has to go, or the missing file case
    // would read it. Removing a file that does not exist is no error here.
    fs::remove(path);
    if (c.contents) scratch.write("dev.key", *c.contents);

    UpdateGate& gate = make_gate(dev_key_options(path));
    const GateStatus status = gate.frame(kIdle);
    // Taken after the first frame, so the count of two below shows that the warning and the error
    // are both logged before the player answers.
    const std::vector<std::string> events = logged();
    ASSERT_FALSE(events.empty()) << c.name;
    // The warning comes first even if the key then proves unusable.
    EXPECT_EQ(events[0], "WARN DEV PUBLIC KEY OVERRIDE ACTIVE \u2014 do not use in production") << c.name;
    EXPECT_EQ(field("DEV PUBLIC KEY OVERRIDE ACTIVE \u2014 do not use in production", "path"), path.string());
    if (c.error_message == nullptr) {
      EXPECT_EQ(status, GateStatus::Complete) << c.name;
      ASSERT_TRUE(seen_request) << c.name;
      ASSERT_EQ(seen_request->trusted_keys.size(), 1U);
      // The request carries the key from the file as its single trusted key; the compiled-in key
      // is not kept beside it.
      EXPECT_EQ(seen_request->trusted_keys[0], testing::key_from_hex(testing::kPublic1)) << c.name;
      EXPECT_FALSE(process.exit_status) << c.name;
      EXPECT_EQ(screen.headlines().back(), "Checking for updates\u2026") << c.name;
    } else {
      EXPECT_EQ(status, GateStatus::Pending) << c.name << ": the refusal is shown first";
      EXPECT_FALSE(process.exit_status) << c.name;
      // Scenes pile up over the cases, so only the last headline belongs to this one.
      EXPECT_EQ(screen.headlines().back(), "Cannot start") << c.name;
      EXPECT_EQ(gate.frame(enter_pressed()), GateStatus::Ended) << c.name;
      EXPECT_EQ(process.exit_status, 1) << c.name;
      EXPECT_EQ(events.size(), 2U) << c.name;
      EXPECT_EQ(events.back(), std::string("ERROR ") + c.error_message) << c.name;
      EXPECT_THAT(field(c.error_message, "e").value_or(""), HasSubstr(c.error_field)) << c.name;
      EXPECT_FALSE(seen_request) << c.name;
    }
  }
  // The counter is not reset in the loop: seven cases open the screen seven times, whether they
  // check or refuse.
  EXPECT_EQ(screen.opened, static_cast<int>(std::size(cases))) << "every case shows a screen";
}

TEST_F(Gate, MalformedCompiledInKeyRefuses) {
  GateConfig broken = config();
  // The braces set the first byte and leave the others zero. Ed25519 stores y with the lowest byte
  // first, so the value is 2.
  broken.compiled_in_key = Ed25519PublicKey::Bytes{2};  // y = 2: no curve point
  UpdateGate& gate = make_gate({}, broken);
  EXPECT_EQ(gate.frame(kIdle), GateStatus::Pending);
  EXPECT_THAT(logged(), ElementsAre("ERROR compiled-in public key is malformed; refusing to launch"));
  EXPECT_EQ(screen.opened, 1);
  EXPECT_EQ(gate.frame(enter_pressed()), GateStatus::Ended);
  EXPECT_EQ(process.exit_status, 1);
  // The line for the error stream repeats the logged message after a fixed prefix.
  EXPECT_THAT(
      error_lines,
      ElementsAre(
          "Update gate: refusing to launch: compiled-in public key is malformed; refusing to launch"));
  ASSERT_FALSE(screen.scenes.empty());
  // Index 0 is the headline, so index 1 is the first line of the cause.
  EXPECT_EQ(std::get<SceneText>(screen.scenes.back().at(1)).text, "This build's update key is damaged.");
}

// A refused launch stays on the screen until the player answers it or for 30 s
// of frame time; the frame that opens the refusal does not take an answer.
TEST_F(Gate, RefusalWaitsForEnterAPressOrThirtySeconds) {
  struct Case {
    const char* name;
    GateInput answer;
    int frames_before_end;  // frames after the refusal's own one
  };
  // Adding NaN to a running total would make it NaN for good, and no comparison with 30 s would
  // hold again. Such a frame must leave the total alone.
  const GateInput nan_time = frame_input(std::numeric_limits<float>::quiet_NaN());
  const Case cases[] = {
      {"Enter", enter_pressed(), 1},
      {"a left press anywhere", pointer_at(5, 5, true), 1},
      {"idle one-second frames", frame_input(1.0F), 30},
  };
  for (const Case& c : cases) {
    process.exit_status.reset();
    error_lines.clear();
    // A bad signature is one of the check results that refuse the launch, and it reaches the
    // refusal within the first frame.
    check_answer = fail(UpdateError(UpdateError::SignatureInvalid{}));
    UpdateGate& gate = make_gate();
    // The answer given in the refusal's own frame is not taken.
    ASSERT_EQ(gate.frame(c.answer), GateStatus::Pending) << c.name;
    EXPECT_EQ(gate.phase(), GatePhase::Refusing);
    ASSERT_EQ(gate.frame(nan_time), GateStatus::Pending) << c.name << ": NaN frame time counts nothing";
    // With Enter or a press this loop does not run, and the next frame ends the gate. With
    // one-second frames it runs 29 times, and the frame after it brings the total to 30 s. The
    // second spent in the refusal's own frame is not counted.
    for (int i = 1; i < c.frames_before_end; ++i)
      ASSERT_EQ(gate.frame(c.answer), GateStatus::Pending) << c.name << " frame " << i;
    EXPECT_FALSE(process.exit_status) << c.name;
    EXPECT_EQ(gate.frame(c.answer), GateStatus::Ended) << c.name;
    EXPECT_EQ(process.exit_status, 1) << c.name;
    // Exactly one line is expected, so the frames spent waiting must not write it again.
    EXPECT_THAT(error_lines, ElementsAre("Update gate: refusing to launch: UPDATE MANIFEST SIGNATURE "
                                         "VERIFICATION FAILED. Refusing to launch to prevent running a "
                                         "tampered binary."))
        << c.name;
  }
}

TEST_F(Gate, BuildsTheCheckRequest) {
  struct Case {
    std::optional<std::string> channel;
    const char* url;
  };
  // A channel URL from the options replaces the configured default; without one the default is
  // used.
  const Case cases[] = {{std::nullopt, "https://download.example/latest.json"},
                        {"http://127.0.0.1:9/x.json", "http://127.0.0.1:9/x.json"}};
  for (const Case& c : cases) {
    // Without this, the second case would leave two events with the same message, and field()
    // would return nullopt.
    capture.sink().clear();
    make_gate(channel_options(c.channel)).frame(kIdle);
    ASSERT_TRUE(seen_request);
    EXPECT_EQ(seen_request->manifest_url, c.url);
    EXPECT_EQ(seen_request->user_agent, "vexholm-client/0.3.2 (linux+b57986a)");
    EXPECT_EQ(seen_request->current_version, (VersionTriple{0, 3, 2}));
    EXPECT_EQ(seen_request->platform, Platform::LinuxX64);
    EXPECT_EQ(seen_request->trusted_keys,
              std::vector<Ed25519PublicKey>{testing::key_from_hex(testing::kPublic1)});
    EXPECT_EQ(field("checking for updates", "manifest_url"), c.url);
  }
}

TEST_F(Gate, CheckOutcomes) {
  struct Case {
    const char* name;
    CheckResult answer;
    bool throws;
    GateStatus status;
    std::optional<int> exit_status;
    const char* event;
    std::map<std::string, std::string> fields;
  };
  // Only a bad signature and a manifest schema that is too new stop the launch. A wrong status, a
  // network failure, an invalid own version and a lost thread are logged as warnings and let the
  // game start. In the last case the answer is a filler, since the throw comes first.
  const Case cases[] = {
      {"up to date",
       UpdateCheck{UpToDate{}},
       false,
       GateStatus::Complete,
       std::nullopt,
       "INFO client is up to date",
       {}},
      {"tampered manifest",
       fail(UpdateError(UpdateError::SignatureInvalid{})),
       false,
       GateStatus::Ended,
       1,
       "ERROR UPDATE MANIFEST SIGNATURE VERIFICATION FAILED. Refusing to launch to prevent running a "
       "tampered binary.",
       {}},
      {"schema too new",
       fail(UpdateError(UpdateError::ManifestTooNew{2, 1})),
       false,
       GateStatus::Ended,
       1,
       "ERROR update manifest schema is newer than this client supports. Visit the website to download a "
       "compatible "
       "client.",
       {{"found", "2"}, {"max", "1"}}},
      {"404",
       fail(UpdateError(UpdateError::HttpStatus{404})),
       false,
       GateStatus::Complete,
       std::nullopt,
       "WARN update check failed; proceeding to launch",
       {{"e", "HttpStatus(404)"}}},
      {"network",
       fail(UpdateError(UpdateError::Network{"refused"})),
       false,
       GateStatus::Complete,
       std::nullopt,
       "WARN update check failed; proceeding to launch",
       {{"e", "Network(\"refused\")"}}},
      {"bad version",
       fail(UpdateError(UpdateError::CurrentVersionInvalid{"0.4"})),
       false,
       GateStatus::Complete,
       std::nullopt,
       "WARN update check failed; proceeding to launch",
       {{"e", "CurrentVersionInvalid(\"0.4\")"}}},
      {"thread ended without a result",
       UpdateCheck{UpToDate{}},
       true,
       GateStatus::Complete,
       std::nullopt,
       "WARN update check thread exited without sending; proceeding to launch",
       {}},
  };
  for (const Case& c : cases) {
    capture.sink().clear();
    // Cleared so that the first headline checked below belongs to this case and not to an earlier
    // one.
    screen.scenes.clear();
    process.exit_status.reset();
    check_answer = c.answer;
    check_throws = c.throws;
    UpdateGate& gate = make_gate();
    const GateStatus first = gate.frame(kIdle);
    // A refusal needs a second frame with an answer, while the other outcomes are final in the
    // first.
    if (c.exit_status) {
      EXPECT_EQ(first, GateStatus::Pending) << c.name << ": the refusal is shown first";
      EXPECT_FALSE(process.exit_status) << c.name;
      EXPECT_EQ(gate.frame(enter_pressed()), c.status) << c.name;
    } else {
      EXPECT_EQ(first, c.status) << c.name;
    }
    EXPECT_EQ(process.exit_status, c.exit_status) << c.name;
    // An exact list, so the Enter frame of a refusal must not log anything more.
    EXPECT_THAT(logged(), ElementsAre("INFO checking for updates", c.event)) << c.name;
    // Cuts off the level: "WARN update check failed; ..." becomes "update check failed; ...", the
    // form that field() looks up.
    const std::string message = std::string(c.event).substr(std::string(c.event).find(' ') + 1);
    for (const auto& [name, value] : c.fields)
      EXPECT_EQ(field(message, name), value) << c.name << " " << name;
    // The checking scene is drawn before the result is looked at, even when the result is already
    // there.
    EXPECT_EQ(screen.headlines().front(), "Checking for updates\u2026") << c.name;
    EXPECT_EQ(screen.headlines().back(), c.exit_status ? "Cannot start" : "Checking for updates\u2026")
        << c.name;
  }
}

TEST_F(Gate, CheckingWaitsOneFrameAtATimeForTheThread) {
  // Holding the job back lets the gate stay in the checking phase for several frames.
  threads.run_at_once = false;
  UpdateGate& gate = make_gate();
  EXPECT_EQ(gate.frame(kIdle), GateStatus::Pending);
  EXPECT_EQ(gate.frame(frame_input(0.02F, 640, 400)), GateStatus::Pending);
  EXPECT_EQ(screen.opened, 1);
  // Two frames have passed and one job waits, so the second frame did not start another check.
  EXPECT_EQ(threads.waiting(), 1U);
  threads.run_all();
  EXPECT_EQ(gate.frame(kIdle), GateStatus::Complete);
  // Frame times are handed to the backdrop unchanged, which makes an exact comparison of floats
  // possible.
  EXPECT_THAT(screen.frame_times, ElementsAre(0.016F, 0.02F, 0.016F));
  EXPECT_EQ(screen.sizes[1], std::make_pair(640.0F, 400.0F));
  EXPECT_EQ(screen.headlines().size(), 3U);
  // Done: nothing further is drawn.
  EXPECT_EQ(gate.frame(kIdle), GateStatus::Complete);
  // A finished gate may be called again; it repeats Complete and leaves the count at three.
  EXPECT_EQ(screen.scenes.size(), 3U);
}

TEST_F(Gate, UpdateAvailableShowsThePromptInTheSameFrame) {
  check_answer = UpdateCheck{offer()};
  UpdateGate& gate = make_gate();
  EXPECT_EQ(gate.frame(kIdle), GateStatus::Pending);
  EXPECT_EQ(gate.phase(), GatePhase::Prompt);
  EXPECT_THAT(logged(), ElementsAre("INFO checking for updates", "INFO update available"));
  EXPECT_EQ(field("update available", "current"), "0.3.2");
  EXPECT_EQ(field("update available", "available"), "1.2.3");
  EXPECT_THAT(screen.headlines(), ElementsAre("Checking for updates\u2026", "Update available"));
  // The frame draws twice, first the checking scene and then the prompt. The second draw passes a
  // time of zero, or the backdrop would move by 0.032 s instead of 0.016 s.
  EXPECT_THAT(screen.frame_times, ElementsAre(0.016F, 0.0F)) << "the backdrop advances once per frame";
  const auto& prompt = screen.scenes.back();
  EXPECT_EQ(std::get<SceneText>(prompt[1]).text, "0.3.2  \u2192  1.2.3");
}

TEST_F(Gate, PromptAcceptsEnterOrALeftClickInsideTheButton) {
  // Computed from the rectangle the fake screen returns, so the clicks follow the button if that
  // rectangle changes.
  const Rect button = prompt_button(screen.content);
  struct Case {
    const char* name;
    GateInput input;
    bool accepts;
  };
  const auto click = [](float x, float y) { return pointer_at(x, y, true); };
  // The left and top edges belong to the button, the right and bottom edges do not. With a size of
  // 200 by 48, an offset of 199.5 and 47.5 still hits, while 200 across or 48 down misses.
  const Case cases[] = {
      {"nothing", kIdle, false},
      {"Enter", enter_pressed(), true},
      {"click at the top-left corner", click(button.x, button.y), true},
      {"click inside", click(button.x + 199.5F, button.y + 47.5F), true},
      {"click at the right edge", click(button.x + 200, button.y + 10), false},
      {"click at the bottom edge", click(button.x + 10, button.y + 48), false},
      {"click left of it", click(button.x - 0.5F, button.y + 10), false},
      {"pointer inside, no click", pointer_at(button.x + 5, button.y + 5, false), false},
  };
  for (const Case& c : cases) {
    check_answer = UpdateCheck{offer()};
    // The check must finish at once to reach the prompt in one frame; the switch is turned off
    // again before the answer so that the phase Applying can be seen.
    threads.run_at_once = true;
    applied.reset();
    UpdateGate& gate = make_gate();
    ASSERT_EQ(gate.frame(kIdle), GateStatus::Pending);
    threads.run_at_once = false;  // keep the download running
    EXPECT_EQ(gate.frame(c.input), GateStatus::Pending) << c.name;
    EXPECT_EQ(gate.phase() == GatePhase::Applying, c.accepts) << c.name;
    EXPECT_EQ(threads.waiting(), c.accepts ? 1U : 0U) << c.name;
    // Empties the queue while this case's gate still exists. A job left over would be counted by
    // waiting() in a later case.
    threads.run_all();
  }
}

TEST_F(Gate, AcceptanceOutcomes) {
  struct Case {
    const char* name;
    Result<fs::path, IoError> exe;
    ApplyResult answer;
    bool throws;
    GateStatus status;
    const char* event;
    std::optional<std::pair<std::string, std::string>> field;
  };
  // Only a successful install ends the gate, by a relaunch. The failures are logged as errors and
  // give Complete, so the game starts with the old binary.
  const Case cases[] = {
      {"installed", fs::path("/opt/vexholm/game"), ApplyResult{}, false, GateStatus::Ended,
       "INFO update applied; restarting", std::make_pair("exe", "/opt/vexholm/game")},
      {"digest mismatch", fs::path("/opt/vexholm/game"),
       fail(UpdateError(UpdateError::ChecksumMismatch{"a", "b"})), false, GateStatus::Complete,
       "ERROR apply_update failed; leaving old binary in place",
       std::make_pair("e", "ChecksumMismatch { expected: \"a\", actual: \"b\" }")},
      {"thread ended without a result", fs::path("/opt/vexholm/game"), ApplyResult{}, true,
       GateStatus::Complete, "ERROR update apply thread exited without sending; leaving old binary in place",
       std::nullopt},
      {"no executable path", fail(IoError::custom("resolve the running executable", "gone")), ApplyResult{},
       false, GateStatus::Complete, "ERROR could not determine current_exe; skipping update",
       std::make_pair("e", "resolve the running executable: gone")},
  };
  for (const Case& c : cases) {
    capture.sink().clear();
    process.relaunched.reset();
    applied.reset();
    check_answer = UpdateCheck{offer()};
    // Set before the gate is built, but read by current_exe only when the player accepts.
    exe = c.exe;
    apply_answer = c.answer;
    apply_throws = c.throws;
    UpdateGate& gate = make_gate();
    ASSERT_EQ(gate.frame(kIdle), GateStatus::Pending) << c.name;
    // Jobs run at once here, so accepting, applying and acting on the result all happen in this
    // one frame.
    EXPECT_EQ(gate.frame(enter_pressed()), c.status) << c.name;
    EXPECT_EQ(logged().back(), c.event) << c.name;
    if (c.field) {
      const std::string message = std::string(c.event).substr(std::string(c.event).find(' ') + 1);
      EXPECT_EQ(field(message, c.field->first), c.field->second) << c.name;
    }
    if (c.status == GateStatus::Ended) {
      EXPECT_EQ(process.relaunched, fs::path("/opt/vexholm/game")) << c.name;
    } else {
      EXPECT_FALSE(process.relaunched) << c.name;
    }
    // The executable path is looked up before the download starts: without it apply_update is not
    // called. In the throwing case it was called, so applied is set there too.
    EXPECT_EQ(applied.has_value(), c.exe.ok()) << c.name;
    if (applied) {
      EXPECT_EQ(applied->artifact, kArtifact);
      EXPECT_EQ(applied->exe, fs::path("/opt/vexholm/game"));
      EXPECT_EQ(applied->user_agent, "vexholm-client/0.3.2 (linux+b57986a)");
    }
  }
  // exit_status is not reset in the loop, so this one check covers all the cases.
  EXPECT_FALSE(process.exit_status) << "no acceptance outcome ends the process with a status";
}

TEST_F(Gate, ApplyingShowsTheSharedProgress) {
  check_answer = UpdateCheck{offer()};
  UpdateGate& gate = make_gate();
  ASSERT_EQ(gate.frame(kIdle), GateStatus::Pending);
  // Turned off only after the check has run, so that the apply job is the one held back.
  threads.run_at_once = false;
  ASSERT_EQ(gate.frame(enter_pressed()), GateStatus::Pending);
  EXPECT_EQ(screen.headlines().back(), "Updating to 1.2.3");
  // The total comes from the artifact's size and is known before the first chunk arrives.
  EXPECT_EQ(screen.last_text(), "0.0 / 10.0 MB");

  // Set after the job was queued, which works because the fake reads the field when it runs.
  // 5242880 / 1048576 gives the 5.0 shown below.
  apply_progress = 5242880;
  threads.run_all();  // half of it arrives, and then the result
  // Progress and result are both waiting now, so this frame has to draw the new label and then
  // end.
  EXPECT_EQ(gate.frame(kIdle), GateStatus::Ended);
  EXPECT_EQ(screen.last_text(), "5.0 / 10.0 MB") << "the frame draws before it looks at the result";
  EXPECT_EQ(process.relaunched, fs::path("/opt/vexholm/game"));
}

}  // namespace
}  // namespace ferrow::update
