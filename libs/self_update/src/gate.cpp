/*
 * Decides, before the client launches, whether it may start, should update first, or must refuse.
 * UpdateGate is a state machine that the caller advances with one frame() call per drawn frame:
 * from Start through Checking, Prompt and Applying to Done, or aside into Refusing. The check and
 * the installation run in detached jobs that answer through one-shot channels, which the gate
 * polls without blocking. An unusable key, an invalid signature or a too new manifest refuses the
 * launch; other reported check or installation errors are logged and the launch proceeds.
 */
#include "ferrow/self_update/gate.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "ferrow/self_update/dev_key.hpp"
#include "ferrow/self_update/relaunch.hpp"
#include "ferrow/shared/error.hpp"
#include "ferrow/shared/log.hpp"

namespace ferrow::update {
namespace {

constexpr int kRefusalStatus = 1;

constexpr std::string_view kDevKeyUnreadable = "failed to read dev public key file; refusing to launch";
constexpr std::string_view kDevKeyUndecodable = "failed to decode dev public key; refusing to launch";
constexpr std::string_view kCompiledInKeyMalformed =
    "compiled-in public key is malformed; refusing to launch";
constexpr std::string_view kSignatureInvalid =
    "UPDATE MANIFEST SIGNATURE VERIFICATION FAILED. Refusing to launch to prevent running a tampered binary.";
constexpr std::string_view kManifestTooNew =
    "update manifest schema is newer than this client supports. Visit the website to download a compatible "
    "client.";

void write_to_stderr(std::string_view line) {
  // Written by length, because a string_view need not end in a NUL.
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace

std::string refusal_line(std::string_view error_message) {
  return std::string("Update gate: refusing to launch: ").append(error_message);
}

// Binds the gate's services to the real functions. The fetch and download settings move into the
// closures, so they live as long as the copies of those closures that the jobs take.
GateServices real_gate_services(ManifestFetchSettings fetch, DownloadSettings download) {
  return GateServices{
      .remove_stale_update_files = [] { remove_stale_update_files(); },
      .read_key_file = [](const std::filesystem::path& path) { return read_dev_key_file(path); },
      .check_for_update = [fetch = std::move(fetch)](
                              const UpdateCheckRequest& request) { return check_for_update(request, fetch); },
      .apply_update =
          [download = std::move(download)](const ArtifactInfo& artifact, const UpdateCheckRequest& request,
                                           SharedProgress& progress, const std::filesystem::path& exe) {
            return apply_update(artifact, request, progress, exe, download);
          },
      .current_exe = [] { return current_exe(); },
      .spawn_detached =
          [](std::function<void()> job) {
            try {
              // Nobody joins this thread, so a job must own or share everything it uses.
              std::thread(std::move(job)).detach();
            } catch (const std::system_error& e) {
              fatal(std::string("Failed to start the update thread: ") + e.what());
            }
          },
      .write_error_line = write_to_stderr,
  };
}

// Flushes the log and the C streams first, because std::_Exit flushes neither.
void SystemProcessControl::exit(int status) {
  log::flush();
  std::fflush(nullptr);
  // Worker threads may still run: end at once, without static destructors.
  std::_Exit(status);
}

void SystemProcessControl::relaunch(const std::filesystem::path& exe) {
  update::relaunch(exe);
}

UpdateGate::UpdateGate(GateOptions options, GateConfig config, GateServices services, GateScreen& screen,
                       ProcessControl& process)
    : options_(std::move(options)),
      config_(std::move(config)),
      services_(std::move(services)),
      screen_(screen),
      process_(process) {}

// Runs the current phase and returns Pending until the gate is finished. Once it is Done, further
// calls repeat the final status: Ended when the process was to exit or restart, else Complete.
GateStatus UpdateGate::frame(const GateInput& input) {
  // Reset on each call, so that the first draw of this frame advances the backdrop.
  drawn_this_frame_ = false;
  switch (phase_) {
    case GatePhase::Start: return start(input);
    case GatePhase::Checking: return checking_frame(input);
    case GatePhase::Prompt: return prompt_frame(input);
    case GatePhase::Applying: return applying_frame(input);
    case GatePhase::Refusing: return refusing_frame(input);
    case GatePhase::Done: break;
  }
  return ended_ ? GateStatus::Ended : GateStatus::Complete;
}

// Picks the one key that manifests must be signed with. A developer key replaces the compiled-in
// key, and when it cannot be read or decoded the launch is refused rather than falling back to the
// compiled-in one.
Result<Ed25519PublicKey, UpdateGate::RefusalNotice> UpdateGate::trusted_key() {
  if (options_.dev_public_key) {
    const std::filesystem::path& path = *options_.dev_public_key;
    FERROW_WARN(kGateLogTarget, "DEV PUBLIC KEY OVERRIDE ACTIVE \u2014 do not use in production",
                {"path", path.string()});
    Result<std::string, IoError> text = services_.read_key_file(path);
    if (!text.ok()) {
      FERROW_ERROR(kGateLogTarget, std::string(kDevKeyUnreadable), {"e", text.error().display()});
      return fail(RefusalNotice{Refusal::DevKeyUnreadable, kDevKeyUnreadable});
    }
    Result<Ed25519PublicKey, std::string> key = decode_dev_public_key(*text);
    if (!key.ok()) {
      FERROW_ERROR(kGateLogTarget, std::string(kDevKeyUndecodable), {"e", debug_quoted(key.error())});
      // Shares its refusal kind with an unreadable file; only the message tells the two apart.
      return fail(RefusalNotice{Refusal::DevKeyUnreadable, kDevKeyUndecodable});
    }
    return std::move(key).value();
  }
  Result<Ed25519PublicKey, std::string> key = Ed25519PublicKey::parse(config_.compiled_in_key);
  if (!key.ok()) {
    FERROW_ERROR(kGateLogTarget, std::string(kCompiledInKeyMalformed), {"e", key.error()});
    return fail(RefusalNotice{Refusal::CompiledInKeyMalformed, kCompiledInKeyMalformed});
  }
  return std::move(key).value();
}

// May be called repeatedly: a refusal over the key comes before the screen was opened, one over
// the manifest comes after.
void UpdateGate::open_screen() {
  if (screen_open_) return;
  screen_open_ = true;
  screen_.open();
}

GateStatus UpdateGate::start(const GateInput& input) {
  // Comes before the skip options, so leftovers are removed even when no check is made.
  if (services_.remove_stale_update_files) services_.remove_stale_update_files();
  if (options_.skip_update_check) {
    FERROW_INFO(kGateLogTarget, "update check skipped (--skip-update-check)");
    return complete();
  }
  if (options_.direct) {
    FERROW_INFO(kGateLogTarget, "update check skipped (--direct implies dev mode)");
    return complete();
  }
  // The key is settled before any request goes out, so a bad key refuses the launch even without a
  // network.
  Result<Ed25519PublicKey, RefusalNotice> key = trusted_key();
  if (!key.ok()) return refuse(key.error(), input);

  Result<VersionTriple, std::string> current = parse_version_triple(config_.current_version);
  if (!current.ok()) fatal("The build's version text is not a version triple");

  // Shared with the check job and later the apply job, which may still hold it after the gate has
  // let go.
  auto request = std::make_shared<UpdateCheckRequest>();
  request->manifest_url = options_.update_channel_url.value_or(config_.default_manifest_url);
  request->trusted_keys.push_back(std::move(key).value());
  request->user_agent = config_.user_agent;
  request->current_version = *current;
  request->platform = config_.platform;
  request_ = std::move(request);
  FERROW_INFO(kGateLogTarget, "checking for updates", {"manifest_url", request_->manifest_url});

  open_screen();
  // The sender can only be moved, while std::function needs a copyable callable, hence the
  // shared_ptr around it in the job.
  auto [sender, receiver] = OneShot<CheckResult>::make();
  check_channel_.emplace(std::move(receiver));
  // The job owns the sender: when it ends without sending, the channel closes.
  services_.spawn_detached([sender = std::make_shared<OneShot<CheckResult>::Sender>(std::move(sender)),
                            request = request_, check = services_.check_for_update] {
    // An exception leaving a thread's function would terminate the process.
    try {
      sender->send(check(*request));
    } catch (...) {
      // Ends without a result; the gate sees a closed channel.
    }
  });
  phase_ = GatePhase::Checking;
  return checking_frame(input);
}

Rect UpdateGate::draw_backdrop(const GateInput& input) {
  // A phase entered within a frame draws again; the backdrop advances once per frame.
  const float frame_time = drawn_this_frame_ ? 0.0F : input.frame_time_s;
  // When a check ends in a 0.016 s frame, the checking scene passes 0.016 and the prompt drawn
  // right after it passes 0.
  drawn_this_frame_ = true;
  return screen_.draw_backdrop_and_panel(frame_time, input.screen_width, input.screen_height);
}

// Draws first and polls second, so the scene is on the screen while the job runs. Needs the
// channel that start() created.
GateStatus UpdateGate::checking_frame(const GateInput& input) {
  const Rect content = draw_backdrop(input);
  screen_.draw(checking_scene(content));

  Polled<CheckResult> polled = check_channel_->try_receive();
  if (polled.state == PollState::Empty) return GateStatus::Pending;
  // Means that nothing was sent: the receiver looks for a message before it looks at the sender,
  // so a job that sent its result and ended still reads as Ready.
  if (polled.state == PollState::Closed) {
    FERROW_WARN(kGateLogTarget, "update check thread exited without sending; proceeding to launch");
    return complete();
  }
  CheckResult& result = *polled.value;
  if (!result.ok()) {
    const UpdateError& error = result.error();
    // This error and the next one stop the launch. The remaining ones, such as no network or an
    // unreadable manifest, only skip the update.
    if (error.is<UpdateError::SignatureInvalid>()) {
      FERROW_ERROR(kGateLogTarget, std::string(kSignatureInvalid));
      return refuse(RefusalNotice{Refusal::SignatureInvalid, kSignatureInvalid}, input);
    }
    if (const auto* too_new = error.get<UpdateError::ManifestTooNew>()) {
      FERROW_ERROR(kGateLogTarget, std::string(kManifestTooNew), {"found", too_new->found},
                   {"max", too_new->max});
      return refuse(RefusalNotice{Refusal::ManifestTooNew, kManifestTooNew}, input);
    }
    FERROW_WARN(kGateLogTarget, "update check failed; proceeding to launch", {"e", debug_string(error)});
    return complete();
  }
  if (std::holds_alternative<UpToDate>(*result)) {
    FERROW_INFO(kGateLogTarget, "client is up to date");
    return complete();
  }
  // Moves the offer out of the local result, so the channel can be dropped below.
  offer_ = std::get<UpdateAvailable>(std::move(*result));
  FERROW_INFO(kGateLogTarget, "update available", {"current", config_.current_version},
              {"available", offer_->manifest.version});
  check_channel_.reset();
  phase_ = GatePhase::Prompt;
  return prompt_frame(input);
}

GateStatus UpdateGate::prompt_frame(const GateInput& input) {
  const Rect content = draw_backdrop(input);
  screen_.draw(prompt_scene(content, config_.current_version, offer_->manifest.version));
  // The button is computed from the same content rectangle as the scene, which keeps the clickable
  // area under the drawn one.
  const bool clicked =
      input.left_button_pressed && prompt_button(content).contains(input.pointer_x, input.pointer_y);
  if (input.enter_pressed || clicked) return accept(input);
  return GateStatus::Pending;
}

GateStatus UpdateGate::accept(const GateInput& input) {
  // Resolved while the old file is still in place; after the replacement the lookup would fail.
  // The same path serves the installation and the restart.
  Result<std::filesystem::path, IoError> exe = services_.current_exe();
  if (!exe.ok()) {
    FERROW_ERROR(kGateLogTarget, "could not determine current_exe; skipping update",
                 {"e", exe.error().display()});
    return complete();
  }
  exe_ = std::move(exe).value();
  // Written by the job and read by applying_frame(), with the manifest's size as the expected
  // total.
  progress_ = std::make_shared<SharedProgress>(offer_->artifact.size);

  auto [sender, receiver] = OneShot<ApplyResult>::make();
  apply_channel_.emplace(std::move(receiver));
  // The job takes copies of the artifact and path and shares of the request and progress, so
  // nothing in it refers to the gate's own members.
  services_.spawn_detached([sender = std::make_shared<OneShot<ApplyResult>::Sender>(std::move(sender)),
                            artifact = offer_->artifact, request = request_, progress = progress_,
                            exe = *exe_, apply = services_.apply_update] {
    try {
      sender->send(apply(artifact, *request, *progress, exe));
    } catch (...) {
      // Ends without a result; the gate sees a closed channel.
    }
  });
  phase_ = GatePhase::Applying;
  return applying_frame(input);
}

// Shows the progress and waits for the installation's result. A failure is no refusal: the gate
// completes and the client that is already running launches.
GateStatus UpdateGate::applying_frame(const GateInput& input) {
  const Rect content = draw_backdrop(input);
  const DownloadProgress progress = progress_->snapshot();
  screen_.draw(applying_scene(content, offer_->manifest.version, progress));

  Polled<ApplyResult> polled = apply_channel_->try_receive();
  if (polled.state == PollState::Empty) return GateStatus::Pending;
  if (polled.state == PollState::Closed) {
    FERROW_ERROR(kGateLogTarget, "update apply thread exited without sending; leaving old binary in place");
    return complete();
  }
  if (!polled.value->ok()) {
    FERROW_ERROR(kGateLogTarget, "apply_update failed; leaving old binary in place",
                 {"e", debug_string(polled.value->error())});
    return complete();
  }
  const std::filesystem::path exe = *exe_;
  FERROW_INFO(kGateLogTarget, "update applied; restarting", {"exe", exe.string()});
  // Set before the call because a real relaunch does not return. With a process control that does
  // return, this and later frames report Ended.
  phase_ = GatePhase::Done;
  ended_ = true;
  process_.relaunch(exe);
  return GateStatus::Ended;
}

// Enters the refusal screen from start() or checking_frame(). The line goes to standard error
// before the screen is touched, and a pending check result is dropped.
GateStatus UpdateGate::refuse(const RefusalNotice& notice, const GateInput& input) {
  if (services_.write_error_line) services_.write_error_line(refusal_line(notice.message));
  check_channel_.reset();
  open_screen();
  phase_ = GatePhase::Refusing;
  refusal_ = notice.refusal;
  refusal_shown_s_ = 0;
  // The refusal's own frame only shows it: an answer needs a frame in which it was on the screen.
  screen_.draw(refusal_scene(draw_backdrop(input), refusal_));
  return GateStatus::Pending;
}

GateStatus UpdateGate::refusing_frame(const GateInput& input) {
  screen_.draw(refusal_scene(draw_backdrop(input), refusal_));
  // One NaN would stay in the sum and keep the timeout from ever being reached, an infinite time
  // would end the screen at once, and a negative one would set it back.
  if (std::isfinite(input.frame_time_s) && input.frame_time_s > 0) refusal_shown_s_ += input.frame_time_s;
  const bool answered = input.enter_pressed || input.left_button_pressed;
  // A click anywhere counts, not just one on a button. Without an answer the time limit ends the
  // process, so an unattended client does not stay here.
  if (answered || refusal_shown_s_ >= kRefusalShownSeconds) return end_process(kRefusalStatus);
  return GateStatus::Pending;
}

// Lets the launch go on and releases what the gate held. Jobs keep their own shares, so this
// cannot pull data from under them. ended_ stays false, which makes later frames report Complete.
GateStatus UpdateGate::complete() {
  phase_ = GatePhase::Done;
  request_.reset();
  check_channel_.reset();
  offer_.reset();
  exe_.reset();
  progress_.reset();
  apply_channel_.reset();
  return GateStatus::Complete;
}

GateStatus UpdateGate::end_process(int status) {
  // As with the relaunch, the state is final before the call, since the real exit does not come
  // back.
  phase_ = GatePhase::Done;
  ended_ = true;
  process_.exit(status);
  return GateStatus::Ended;
}

}  // namespace ferrow::update
