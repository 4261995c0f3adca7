// ferrow-soak: plays the real client (its own main state, frame loop, world
// renderers and links) against a game server for a given time, on a fixed
// script of keys (soak_script.hpp), and prints every minute its resident
// memory, heap in use, live textures, frame time median and 99th percentile,
// snapshots applied and prediction corrections; at the end a table of the
// minutes and a one-line verdict against the thresholds. When the game screen
// gives way to a failed loading gate (the server went away) it says so, and
// presses Enter on a retryable failure until the client is back in the game.
//
//   build/release/tools/test-server/ferrow-test-server --port 7777 --scenario raid &
//   xvfb-run -a ferrow-soak --minutes 60 -- --direct --server-addr 127.0.0.1:7777
//
// The update gate is not run. Frames are paced at --fps (60); the frame time
// is each frame's own cost (the tick and the drawing), without the wait, and
// presenting it (sending the drawing and swapping the buffers) is measured
// apart. Exit status 0 when the verdict passes, 1 when it fails, 3 when the
// run is too short for its trends to be judged.
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <sys/resource.h>

#include "ferrow/cli/command_line.hpp"
#include "ferrow/gfx/pixel_size_text.hpp"
#include "ferrow/gfx/window.hpp"
#include "ferrow/gfx/window_icon.hpp"
#include "ferrow/screens/loading_gate_screen.hpp"
#include "ferrow/session/session_view.hpp"

#include "client_main.hpp"
#include "frame_walks.hpp"
#include "soak_meter.hpp"
#include "soak_script.hpp"

namespace ferrow::tools::soak {
namespace {

using Clock = std::chrono::steady_clock;

static_assert(kStages == ferrow::app::kFrameStages, "the runner times each step of the client's frame");

struct Options {
  double minutes = 60.0;
  double report_every_s = 60.0;
  double fps = 60.0;
  // A retryable failure panel is answered with Enter this often.
  double retry_every_s = 3.0;
  std::string size = "1280x720";
  Thresholds thresholds;
  std::vector<std::string> client_options;
};

constexpr int kStatusPass = 0;
constexpr int kStatusFail = 1;
constexpr int kStatusBadOption = 2;
constexpr int kStatusNotJudged = 3;

struct Ending {
  int status = kStatusFail;
};

int status_of(Outcome outcome) {
  switch (outcome) {
    case Outcome::Pass: return kStatusPass;
    case Outcome::Fail: return kStatusFail;
    case Outcome::NotJudged: return kStatusNotJudged;
  }
  return kStatusFail;
}

double ms_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// The processor time the client's threads have used, in milliseconds. The
// client runs on one core: a long frame with little of it was spent waiting
// for that core (another process had it), not working.
double process_cpu_ms() {
  timespec now{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) != 0) return 0.0;
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

// Pages of mapped files the client has had to read back from disk so far.
std::uint64_t major_faults() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<std::uint64_t>(usage.ru_majflt);
}

void print(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Where the client stands, and the gate's failure message when it shows one.
Place place_of(app::MainState& state, std::string& failure) {
  const ui::ScreenStack& stack = state.client->screen_stack;
  if (stack.size() == 0) return Place::Other;
  const ui::Screen& root = stack.at(0);
  if (root.type_id() == ui::ScreenKind::Game) return Place::Game;
  const auto* gate = dynamic_cast<const screens::LoadingGateScreen*>(&root);
  if (gate == nullptr) return Place::Other;
  if (gate->phase().kind != screens::LoadingPhaseKind::Failed) return Place::Gate;
  failure = gate->phase().failure.message;
  return gate->phase().failure.retryable ? Place::GateFailed : Place::Other;
}

gfx::Task<void> soak(gfx::Window& window, const Options& options, SoakMeter& meter, Ending& ending) {
  std::vector<std::string> argv{"ferrow-client"};
  argv.insert(argv.end(), options.client_options.begin(), options.client_options.end());
  app::EarlyStart early =
      app::run_early_start_up(app::client_start_up_steps(std::move(argv), app::process_environment()));
  std::unique_ptr<app::MainState> state = app::build_main_state(std::move(early), app::MainOptions{});
  app::use_world_renderers(*state, window.canvas());

  const auto frame_period =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / options.fps));
  const Clock::time_point start = Clock::now();
  const double end_seconds = options.minutes * 60.0;
  Clock::time_point previous_start = start;
  double previous_cpu_ms = process_cpu_ms();
  std::uint64_t previous_faults = major_faults();
  Clock::time_point due = start;
  Clock::time_point woke = start;
  double present_ms = 0.0;  // presenting the last frame, measured after its wait
  std::uint64_t script_frame = 0;
  double next_retry = 0.0;
  bool scripted = false;
  for (std::uint64_t frame = 1;; ++frame) {
    const Clock::time_point began = Clock::now();
    const double cpu_ms = process_cpu_ms();
    const std::uint64_t faults = major_faults();
    const double seconds = std::chrono::duration<double>(began - start).count();
    present_ms = frame == 1 ? 0.0 : ms_between(woke, began);

    std::string failure;
    const Place place = place_of(*state, failure);
    gfx::InputState& input = window.input();
    if (place == Place::Game) {
      const gfx::Point size = window.canvas().surface_size();
      apply_script(input, script_frame++, size.x, size.y);
      scripted = true;
    } else if (scripted) {
      release_script(input);
      scripted = false;
    }
    if (place == Place::GateFailed && seconds >= next_retry) {
      input.press_key(gfx::Key::Return);
      next_retry = seconds + options.retry_every_s;
    }
    std::array<double, kStages> stage_ms{};
    Clock::time_point stage_began = began;
    state->stage_done = [&](app::FrameStage stage) {
      const Clock::time_point now = Clock::now();
      stage_ms[static_cast<std::size_t>(stage)] = ms_between(stage_began, now);
      stage_began = now;
    };
    const bool go_on = app::client_frame(*state, window);
    state->stage_done = nullptr;
    if (input.key_down(gfx::Key::Return)) input.release_key(gfx::Key::Return);

    FrameSample sample;
    sample.seconds = seconds;
    sample.interval_ms = frame == 1 ? 0.0 : ms_between(previous_start, began);
    previous_start = began;
    sample.interval_cpu_ms = frame == 1 ? 0.0 : cpu_ms - previous_cpu_ms;
    previous_cpu_ms = cpu_ms;
    sample.interval_major_faults = faults - previous_faults;
    previous_faults = faults;
    sample.place = place;
    sample.failure = std::move(failure);
    sample.connects = state->session->connect_count();
    if (const session::GameSession* held = state->session->session()) sample.session = held->stats();
    const Clock::time_point drawn = Clock::now();
    sample.work_ms = ms_between(began, drawn);
    sample.stage_ms = stage_ms;
    sample.present_ms = present_ms;
    const std::size_t rows_before = meter.rows().size();
    print(meter.add(sample));
    if (meter.rows().size() != rows_before) print({frame_walks_line(*state, meter.rows().back().minute)});
    if (!go_on || seconds >= end_seconds) break;

    due = std::max(due + frame_period, drawn);
    std::this_thread::sleep_until(due);
    woke = Clock::now();
    co_await window.next_frame();
  }
  print(meter.finish(std::chrono::duration<double>(Clock::now() - start).count()));
  print(table(meter.rows()));
  std::printf("soak: %llu snapshots applied, %llu prediction corrections, %llu snaps in all\n",
              static_cast<unsigned long long>(meter.total_snapshots()),
              static_cast<unsigned long long>(meter.total_corrections()),
              static_cast<unsigned long long>(meter.total_snaps()));
  const Verdict result = verdict(meter.rows(), meter.losses(), options.thresholds);
  print({result.line});
  ending.status = status_of(result.outcome);
  state.reset();
}

}  // namespace
}  // namespace ferrow::tools::soak

int main(int argc, char** argv) {
  namespace soak = ferrow::tools::soak;
  ferrow::cli::Parser app{
      "Plays the client against a game server for a long time and reports memory and frame times"};
  soak::Options options;
  app.add_option("--minutes", options.minutes, "How long to play").show_default().positive();
  app.add_option("--report-every-s", options.report_every_s, "Seconds between two report lines")
      .show_default()
      .positive();
  app.add_option("--fps", options.fps, "Frames a second").show_default().in_range(1.0, 1000.0);
  app.add_option("--size", options.size, "The window's size, WxH").show_default();
  app.add_option("--baseline-minute", options.thresholds.baseline_minute,
                 "The verdict judges the trend of the periods from the one holding this minute on")
      .show_default();
  app.add_option("--min-periods", options.thresholds.min_periods,
                 "Report periods from the baseline minute on that a trend needs to be judged")
      .show_default();
  app.add_option("--memory-limit-percent", options.thresholds.memory_percent,
                 "Resident memory growth allowed by its trend over the judged periods")
      .show_default();
  app.add_option("--heap-limit-percent", options.thresholds.heap_percent,
                 "Heap growth allowed by its trend over the judged periods")
      .show_default();
  app.add_option("--p99-limit-percent", options.thresholds.p99_percent,
                 "Frame time p99 growth allowed by its trend over the judged periods")
      .show_default();
  app.add_option("--max-stall-ms", options.thresholds.max_stall_ms, "Longest time allowed between two frames")
      .show_default();
  app.add_option("client-options", options.client_options, "The client's options (after --)");
  if (const std::optional<int> status = app.parse_or_report(argc, argv)) return *status;
  const std::optional<ferrow::gfx::PixelSize> size = ferrow::gfx::parse_pixel_size(options.size);
  if (!size) {
    std::fprintf(stderr, "--size wants WxH, for example 1280x720\n");
    return soak::kStatusBadOption;
  }
  ferrow::gfx::WindowConfig config = ferrow::app::client_window_config();
  config.width = size->width;
  config.height = size->height;
  config.resizable = false;
  soak::SoakMeter meter(options.report_every_s);
  soak::Ending ending;
  const ferrow::gfx::WindowEnd end = ferrow::gfx::run_window(
      config, [&](ferrow::gfx::Window& window) { return soak::soak(window, options, meter, ending); });
  if (end.display_lost) {
    std::printf("soak: the display was lost (%s): no verdict\n", end.display_lost->c_str());
    return soak::kStatusFail;
  }
  return ending.status;
}
