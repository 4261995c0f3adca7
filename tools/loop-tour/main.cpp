// ferrow-loop-tour: plays the whole loop in a window against the loopback
// world, as the loop tests do, and writes a screenshot at each stop:
//
//   ferrow-loop-tour --game-server build/release/tools/test-server/ferrow-test-server
//       --screenshots /tmp/tour
//       [--tour extraction|death|party|raid|tracker|accelerated|sign-in-again|party-drop|belongings|loot|
//               leave-raid|full-hideout]
//       [--size 1280x720]
//
// It starts tools/loopback/ferrow-loopback itself (--loopback names another
// launcher), signs in as a new guest and prints each step as it is done;
// the exit status is 0 when the tour reached its end. The full-hideout tour
// starts the world with every new player's hideout full (--full-hideout) and
// prints what it counted after each raid.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ferrow/cli/command_line.hpp"
#include "ferrow/gfx/image.hpp"
#include "ferrow/gfx/pixel_size_text.hpp"
#include "ferrow/gfx/window.hpp"
#include "ferrow/gfx/window_icon.hpp"
#include "ferrow/tools/loop_tour.hpp"

namespace ferrow::tools::tour {
namespace {

// Values as the command line gives them, still unparsed: `size` becomes numbers later in main, and
// an empty `screenshots` means that no picture is written.
struct Options {
  std::string loopback;
  std::string game_server;
  std::string screenshots;
  // The --tour option is declared without a default value, so this initialiser is what picks the
  // tour when the flag is left out.
  std::string tour = "extraction";
  std::string size = "1280x720";
  std::string log;
};

// Starts as a failure, so a run that ends before `play` gets past its loop leaves exit status 1.
// `play` returns no value through the window, so it reports by writing here.
struct Outcome {
  int status = 1;
};

// Reads back the window's pixels and saves them as a PNG. Either step failing prints its message
// and gives false; `play` drops that result, so a lost picture does not stop the tour.
bool write_frame(gfx::Window& window, const std::filesystem::path& path) {
  auto image = window.read_pixels();
  if (!image.ok()) {
    std::fprintf(stderr, "%s\n", image.error().message().c_str());
    return false;
  }
  const Status written = gfx::write_png_file(path, *image);
  if (!written.ok()) {
    std::fprintf(stderr, "%s\n", written.error().message().c_str());
    return false;
  }
  std::printf("ferrow-loop-tour: wrote %s\n", path.c_str());
  return true;
}

// Any name without a branch falls through to the extraction tour, "extraction" itself included. A
// new tour needs a branch here and an entry in main's list of accepted names: without the branch,
// its name would quietly play extraction.
std::vector<TourStep> tour_named(const std::string& name) {
  if (name == "death") return death_tour();
  if (name == "party") return party_tour();
  if (name == "raid") return raid_tour();
  if (name == "tracker") return tracker_tour();
  if (name == "sign-in-again") return sign_in_again_tour();
  if (name == "party-drop") return party_drop_tour();
  if (name == "accelerated") return accelerated_tour();
  if (name == "belongings") return belongings_tour();
  if (name == "loot") return loot_tour();
  if (name == "leave-raid") return leave_raid_tour();
  if (name == "full-hideout") return full_hideout_tour();
  return extraction_tour();
}

// The loopback world's options the tour needs.
std::vector<std::string> world_options_for(const std::string& name) {
  // Chosen by the tour's name and not by a step, because main has to pass it when it starts the
  // world, before the first step exists.
  if (name == "full-hideout") return {std::string(kFullHideoutOption)};
  return {};
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A coroutine that suspends at the end of each frame. `window`, `options` and `outcome` are
// references, so their owners must outlive the whole run; `argv` is taken by value and lives in
// the coroutine itself.
gfx::Task<void> play(gfx::Window& window, const Options& options, std::vector<std::string> argv,
                     Outcome& outcome) {
  // The early start-up's result is moved into the main state, so `early` must not be used after
  // that. The renderers are attached to the window's canvas before the first frame is drawn.
  app::EarlyStart early =
      app::run_early_start_up(app::client_start_up_steps(argv, app::process_environment()));
  std::unique_ptr<app::MainState> state = app::build_main_state(std::move(early), app::MainOptions{});
  app::use_world_renderers(*state, window.canvas());
  TourRunner runner(tour_named(options.tour));
  const auto start = std::chrono::steady_clock::now();
  std::size_t photos = 0;
  // `reported` and `noted` mark how far the runner's growing lists have been printed. If one frame
  // takes the finished steps from 2 to 4, the loop below prints entries 2 and 3 and leaves the
  // mark at 4, so no line comes twice.
  std::size_t reported = 0;
  std::size_t noted = 0;
  for (;;) {
    // The order within a frame matters: the runner gets at the window's input before the client's
    // frame uses it, and looks at the state again once that frame has run.
    runner.before_frame(*state, window.input(), seconds_since(start));
    if (!app::client_frame(*state, window)) break;
    const std::optional<std::string> photo = runner.after_frame(*state, window.input(), seconds_since(start));
    for (; reported < runner.done_steps().size(); ++reported) {
      std::printf("ferrow-loop-tour: done: %s\n", runner.done_steps()[reported].c_str());
    }
    for (; noted < runner.notes().size(); ++noted) {
      std::printf("ferrow-loop-tour: %s\n", runner.notes()[noted].c_str());
    }
    // Output to a pipe or file is buffered in blocks; flushing here lets a reader follow the tour
    // while it runs.
    std::fflush(stdout);
    // Taken before the wait for the next frame, so the pixels are those of the frame the runner
    // asked for.
    if (photo && !options.screenshots.empty()) {
      // Counted before writing, so a failed picture still uses up its number. A third photo named
      // "vault" becomes 03-vault.png, and the files sort in tour order up to 99.
      ++photos;
      (void)write_frame(
          window, std::filesystem::path(options.screenshots) / fmt::format("{:02}-{}.png", photos, *photo));
    }
    // Checked after the printing and the photo, so the last step's lines and picture are not lost.
    if (runner.finished()) break;
    co_await window.next_frame();
  }
  if (runner.failure()) {
    std::fprintf(stderr, "ferrow-loop-tour: %s\n", runner.failure()->c_str());
  } else {
    outcome.status = 0;
  }
}

}  // namespace
}  // namespace ferrow::tools::tour

int main(int argc, char** argv) {
  namespace tour = ferrow::tools::tour;
  ferrow::cli::Parser app{"Plays the whole loop in a window against the loopback world"};
  tour::Options options;
  // The default game server is looked for beside this program's own directory: started from
  // tools/loop-tour, it is tools/test-server/ferrow-test-server.
  const std::filesystem::path here = std::filesystem::absolute(argv[0]).parent_path();
  app.add_option("--game-server", options.game_server, "The ferrow-test-server program")
      .default_value((here.parent_path() / "test-server" / "ferrow-test-server").string());
  app.add_option("--loopback", options.loopback,
                 "The loopback world's launcher (tools/loopback/ferrow-loopback)")
      .default_value(FERROW_LOOPBACK);
  app.add_option("--screenshots", options.screenshots, "Write a PNG at each stop into this directory");
  app.add_option("--tour", options.tour,
                 "Which tour: extraction, death, party, raid, tracker, accelerated, sign-in-again, "
                 "party-drop, belongings, loot, leave-raid or full-hideout")
      .one_of({"extraction", "death", "party", "raid", "tracker", "accelerated", "sign-in-again",
               "party-drop", "belongings", "loot", "leave-raid", "full-hideout"});
  app.add_option("--size", options.size, "The window's size, WxH").default_value("1280x720");
  app.add_option("--log", options.log, "Where the world's own lines go").default_value("/dev/null");
  if (const std::optional<int> status = app.parse_or_report(argc, argv)) return *status;
  const std::optional<ferrow::gfx::PixelSize> size = ferrow::gfx::parse_pixel_size(options.size);
  // Checked before the world is started, so a mistyped size ends the program with status 2 and no
  // process launched.
  if (!size) {
    std::fprintf(stderr, "--size wants WxH, for example 1280x720\n");
    return 2;
  }
  // Makes missing parent directories too and accepts one that already exists.
  if (!options.screenshots.empty()) std::filesystem::create_directories(options.screenshots);

  auto world = tour::WorldProcess::start(options.loopback, options.game_server, options.log,
                                         tour::world_options_for(options.tour));
  if (!world.ok()) {
    std::fprintf(stderr, "ferrow-loop-tour: %s\n", world.error().message().c_str());
    return 1;
  }
  ferrow::gfx::WindowConfig config;
  config.title = "Vexholm Online";
  config.width = size->width;
  config.height = size->height;
  config.resizable = false;
  config.icons = ferrow::gfx::window_icons();
  tour::Outcome outcome;
  // The client's arguments come from the running world, which is why the world is started before
  // the window. `world` stays in scope until main returns, past the end of the window.
  const std::vector<std::string> client_argv = world.value().client_argv();
  ferrow::gfx::run_window(
      config, [&](ferrow::gfx::Window& window) { return tour::play(window, options, client_argv, outcome); });
  return outcome.status;
}
