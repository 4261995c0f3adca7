#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ferrow/self_update/build_info.hpp"
#include "ferrow/self_update/gate_scene.hpp"
#include "ferrow/self_update/install.hpp"
#include "ferrow/self_update/one_shot.hpp"
#include "ferrow/self_update/update_check.hpp"

// The update gate: the pre-launch step that decides whether this build may
// start. It runs one frame at a time on the main thread, never blocks it, and
// ends by completing (the launch proceeds), by ending the process with status 1
// (a refusal) or by replacing the process with the freshly installed build.
// Network and file work runs on two detached threads, each reporting once.
namespace ferrow::update {

inline constexpr std::string_view kGateLogTarget = "client::update_flow";

// The command-line options the gate reads.
struct GateOptions {
  bool skip_update_check = false;
  bool direct = false;
  std::optional<std::string> update_channel_url;
  std::optional<std::filesystem::path> dev_public_key;
};

// The build's constants (tests and the update probe use their own).
struct GateConfig {
  std::string current_version{kCurrentVersion};
  std::string default_manifest_url{ferrow::update::default_manifest_url()};
  std::string user_agent = client_user_agent();
  std::optional<Platform> platform = kRunningPlatform;
  Ed25519PublicKey::Bytes compiled_in_key = compiled_in_public_key();
};

using ApplyResult = Result<void, UpdateError>;

// What the gate uses of the system; real_gate_services() gives the client's.
struct GateServices {
  std::function<void()> remove_stale_update_files;
  std::function<Result<std::string, IoError>(const std::filesystem::path&)> read_key_file;
  std::function<CheckResult(const UpdateCheckRequest&)> check_for_update;
  std::function<ApplyResult(const ArtifactInfo&, const UpdateCheckRequest&, SharedProgress&,
                            const std::filesystem::path& exe)>
      apply_update;
  std::function<Result<std::filesystem::path, IoError>()> current_exe;
  // Runs `job` on a plain thread of its own, detached, never joined.
  std::function<void(std::function<void()> job)> spawn_detached;
  // Writes one line (without its line break) to standard error.
  std::function<void(std::string_view line)> write_error_line;
};

// The line a refused launch writes to standard error.
[[nodiscard]] std::string refusal_line(std::string_view error_message);

[[nodiscard]] GateServices real_gate_services(ManifestFetchSettings fetch = {},
                                              DownloadSettings download = {});

// How the gate ends the process.
class ProcessControl {
 public:
  virtual ~ProcessControl() = default;
  // Ends the process with `status` (the client's never returns).
  virtual void exit(int status) = 0;
  // Replaces the process with `exe` and the same arguments (the client's never returns).
  virtual void relaunch(const std::filesystem::path& exe) = 0;
};

// The real thing: logs and standard streams are flushed first.
class SystemProcessControl final : public ProcessControl {
 public:
  [[noreturn]] void exit(int status) override;
  [[noreturn]] void relaunch(const std::filesystem::path& exe) override;
};

// The gate's drawing, filled in by the UI layer.
class GateScreen {
 public:
  virtual ~GateScreen() = default;
  // Builds the backdrop (kGateBackdrop) and shows the system mouse cursor;
  // called once, just before the first frame is drawn.
  virtual void open() = 0;
  // Advances the backdrop by `frame_time_s`, draws it for the screen size (in
  // logical pixels), then draws the gate's panel (kGatePanel); gives the
  // panel's content rectangle.
  virtual Rect draw_backdrop_and_panel(float frame_time_s, float screen_width, float screen_height) = 0;
  // Draws the elements in order.
  virtual void draw(std::span<const SceneElement> elements) = 0;
};

// One frame of the window layer.
struct GateInput {
  float frame_time_s = 0;
  float screen_width = 0;  // logical pixels
  float screen_height = 0;
  bool enter_pressed = false;  // the main Enter key went down in this frame (not the keypad's)
  bool left_button_pressed = false;
  float pointer_x = 0;
  float pointer_y = 0;
};

enum class GatePhase : std::uint8_t { Start, Checking, Prompt, Applying, Refusing, Done };

// How long a refusal stays on the screen without an answer, in frame time.
inline constexpr float kRefusalShownSeconds = 30;

enum class GateStatus : std::uint8_t {
  Pending,   // call again next frame
  Complete,  // the launch proceeds
  Ended,     // the process was told to end or to relaunch
};

class UpdateGate {
 public:
  UpdateGate(GateOptions options, GateConfig config, GateServices services, GateScreen& screen,
             ProcessControl& process);

  // Runs one frame: the start steps on the first call, then the current
  // phase's drawing and its one look at the worker.
  GateStatus frame(const GateInput& input);

  [[nodiscard]] GatePhase phase() const { return phase_; }

 private:
  struct RefusalNotice {
    Refusal refusal;
    std::string_view message;  // the logged error's message
  };

  GateStatus start(const GateInput& input);
  Result<Ed25519PublicKey, RefusalNotice> trusted_key();
  void open_screen();
  // Shows the refusal until the player closes it; the process then ends with status 1.
  GateStatus refuse(const RefusalNotice& notice, const GateInput& input);
  GateStatus refusing_frame(const GateInput& input);
  GateStatus checking_frame(const GateInput& input);
  GateStatus prompt_frame(const GateInput& input);
  GateStatus accept(const GateInput& input);
  GateStatus applying_frame(const GateInput& input);
  Rect draw_backdrop(const GateInput& input);
  GateStatus complete();
  GateStatus end_process(int status);

  GateOptions options_;
  GateConfig config_;
  GateServices services_;
  GateScreen& screen_;
  ProcessControl& process_;

  GatePhase phase_ = GatePhase::Start;
  bool drawn_this_frame_ = false;
  bool ended_ = false;
  bool screen_open_ = false;
  Refusal refusal_ = Refusal::SignatureInvalid;
  float refusal_shown_s_ = 0;
  std::shared_ptr<const UpdateCheckRequest> request_;
  std::optional<OneShot<CheckResult>::Receiver> check_channel_;
  std::optional<UpdateAvailable> offer_;
  std::optional<std::filesystem::path> exe_;
  std::shared_ptr<SharedProgress> progress_;
  std::optional<OneShot<ApplyResult>::Receiver> apply_channel_;
};

}  // namespace ferrow::update
