// ferrow-screen-gallery: shows one screen or widget page of the client in a
// real window, optionally writing a frame to a PNG file.
#include <utility>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/cli/command_line.hpp"
#include "ferrow/gfx/frame_input.hpp"
#include "ferrow/gfx/image.hpp"
#include "ferrow/gfx/pixel_size_text.hpp"
#include "ferrow/gfx/window.hpp"
#include "ferrow/gfx/window_icon.hpp"

#include "client_main.hpp"
#include "entry_view.hpp"
#include "gallery_entries.hpp"
#include "layout_check_run.hpp"

namespace ferrow::tools::gallery {
namespace {

// The command line's values. They live in main for the whole run, because the coroutines and the
// client's after_frame hook hold them by reference. When several modes are given, the first of
// list, check, client and all_dir wins, and a single entry is shown when none is set.
struct Options {
  std::string screen;
  std::optional<std::string> fixture;
  // Kept as text and parsed in main only after --list and --check have returned, so those two
  // modes ignore it.
  std::string size = "1280x720";
  int frames = 1;
  std::optional<std::string> screenshot;
  std::optional<std::string> all_dir;
  bool list = false;
  // Runs the layout check over every entry, fixture and size instead.
  bool check = false;
  std::string pending;  // comma-separated entries whose findings do not fail the check
  // Runs the client's own main body with these options instead of an entry.
  bool client = false;
  std::vector<std::string> client_options;
  // With --client: keys pressed in given frames, "FRAME:KEY".
  std::vector<std::string> presses;
};

// A key the client is given in one frame, as if the player pressed it.
struct KeyPress {
  // Compared for equality with the frame number that the client's hooks receive.
  std::uint64_t frame = 0;
  gfx::Key key = gfx::Key::Unknown;
};

// "FRAME:KEY" with the key's X11 name ("m", "Escape", "Return", "F3").
std::optional<KeyPress> parse_press(const std::string& text) {
  // A colon at index 0 leaves no digits for the frame, so ":m" is refused like a text with no
  // colon.
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  std::uint64_t frame = 0;
  for (std::size_t i = 0; i < colon; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    frame = frame * 10 + static_cast<std::uint64_t>(text[i] - '0');
    // Tested after every digit, so the value before each multiplication is at most 1,000,000 and a
    // long run of digits cannot overflow. "1000000:m" passes and "1000001:m" does not.
    if (frame > 1'000'000) return std::nullopt;
  }
  const std::string_view name = std::string_view(text).substr(colon + 1);
  // Value 0 is left out of the search, and a name must match exactly, case included.
  for (std::size_t k = 1; k < gfx::kKeyCount; ++k) {
    const auto key = static_cast<gfx::Key>(k);
    if (gfx::key_name(key) == name) return KeyPress{frame, key};
  }
  return std::nullopt;
}

// The coroutines give back no value, so they report through this object, which main owns and reads
// after run_window returns. The status is only ever raised from 0 to 1, so a later success does
// not hide an earlier failure.
struct RunResult {
  int status = 0;
};

// Reads the picture back from the window, so show and show_all call it after drawing a frame and
// before awaiting the next one. Either failure is printed here, and the caller only has to turn
// false into the exit status.
bool write_frame(gfx::Window& window, const std::filesystem::path& path) {
  auto image = window.read_pixels();
  if (!image.ok()) {
    std::fprintf(stderr, "%s\n", image.error().message().c_str());
    return false;
  }
  const auto written = gfx::write_png_file(path, *image);
  if (!written.ok()) {
    std::fprintf(stderr, "%s\n", written.error().message().c_str());
    return false;
  }
  std::printf("Wrote %s (%ux%u)\n", path.c_str(), image->width, image->height);
  return true;
}

// The step for frames that have no measured time to use: the first frame in show and each entry's
// single frame in show_all.
constexpr float kNominalFrame = 1.0f / 60.0f;

// One frame of `view` with the window's input.
bool window_frame(gfx::Window& window, EntryView& view, gfx::TextInput& text, float dt) {
  // The caller's text input is refreshed in place and the snapshot is made new, both from the same
  // window input, so the view sees one consistent frame.
  gfx::sample_input(window.input(), text);
  return view.frame(window.canvas(), text, gfx::make_input_snapshot(window.input()), dt);
}

// Shows one entry: N frames then the screenshot, or until Escape / closing
// the window when no screenshot is asked for.
gfx::Task<void> show(gfx::Window& window, const GalleryEntry& entry, const Options& options,
                     RunResult& result) {
  // The string is a local of the coroutine, so it stays valid across the waits between frames for
  // the error message below.
  const std::string fixture = options.fixture.value_or(std::string(entry.fixture));
  std::optional<EntryView> view = EntryView::make(entry, fixture);
  gfx::TextInput text;
  if (!view) {
    std::fprintf(stderr, "%.*s cannot show fixture \"%s\"\n", static_cast<int>(entry.name.size()),
                 entry.name.data(), fixture.c_str());
    result.status = 1;
    co_return;
  }
  for (int frame = 1;; ++frame) {
    // The first frame takes the nominal step, as there is no earlier frame of this view to measure
    // from; later ones take the window's own frame time.
    if (!window_frame(window, *view, text, frame == 1 ? kNominalFrame : window.input().frame_time())) {
      std::fprintf(stderr, "%s has no fixture \"%s\"\n", std::string(entry.name).c_str(), fixture.c_str());
      result.status = 1;
      co_return;
    }
    // Frames count from 1, so --frames 3 writes the third frame drawn. The picture is taken before
    // the wait below, while that frame is the latest one.
    if (options.screenshot && frame >= options.frames) {
      if (!write_frame(window, *options.screenshot)) result.status = 1;
      co_return;
    }
    if (window.input().key_pressed(gfx::Key::Escape)) co_return;
    co_await window.next_frame();
  }
}

// Every entry with its own fixture, one frame each, written to DIR/NAME.png.
// The directory is taken by value: the coroutine outlives the caller's argument.
gfx::Task<void> show_all(gfx::Window& window, std::filesystem::path dir, RunResult& result) {
  for (const GalleryEntry& entry : gallery_entries()) {
    std::optional<EntryView> view = EntryView::make(entry, entry.fixture);
    gfx::TextInput text;
    // A failing entry is reported and passed over, so the rest are still written and the status
    // keeps the failure.
    if (!view || !window_frame(window, *view, text, kNominalFrame)) {
      std::fprintf(stderr, "%s failed to build\n", std::string(entry.name).c_str());
      result.status = 1;
      continue;
    }
    if (!write_frame(window, dir / (std::string(entry.name) + ".png"))) result.status = 1;
    co_await window.next_frame();
  }
}

// The client's main body, update gate included, with the options after
// "--"; writes frame N when a screenshot is asked for.
gfx::Task<void> show_client(gfx::Window& window, const Options& options, std::vector<KeyPress> presses,
                            RunResult& result) {
  app::MainBodyOptions body;
  // Stands where argv holds the program's name, ahead of the options.
  body.argv.emplace_back("ferrow-client");
  body.argv.insert(body.argv.end(), options.client_options.begin(), options.client_options.end());
  // The parser keeps the count within 1 to 100000, so the cast to unsigned cannot wrap a negative
  // number.
  const auto frames = static_cast<std::uint64_t>(options.frames);
  // Keys go down before the frame they name and are released in after_frame of that same frame, so
  // "900:m" holds m during frame 900 alone. Each hook owns a copy of the presses, since body is
  // moved away below.
  body.before_frame = [presses](gfx::Window& shown, std::uint64_t frame) {
    for (const KeyPress& press : presses) {
      if (press.frame == frame) shown.input().press_key(press.key);
    }
  };
  // Holds the options and the result by reference, which works because both live in main until
  // run_window has returned. The hook returns true to go on and false to end the run.
  body.after_frame = [&options, &result, frames, presses](gfx::Window& shown, std::uint64_t frame) {
    for (const KeyPress& press : presses) {
      if (press.frame == frame) shown.input().release_key(press.key);
    }
    // Escape ends a run that shows no picture, unless the run itself presses it.
    const bool own_escape = std::ranges::any_of(presses, [frame](const KeyPress& press) {
      return press.frame == frame && press.key == gfx::Key::Escape;
    });
    // While no picture is due, the run goes on unless Escape is pressed and this frame's script
    // did not press it. With --frames 600 and a screenshot, frame 599 still takes this branch, and
    // frame 600 falls through to the write and ends the run.
    if (!options.screenshot || frame < frames)
      return own_escape || !shown.input().key_pressed(gfx::Key::Escape);
    if (!write_frame(shown, *options.screenshot)) result.status = 1;
    return false;
  };
  co_await app::async_main(window, std::move(body));
}

}  // namespace
}  // namespace ferrow::tools::gallery

// Deals with the modes that need no window first, then checks the size, the entry and the key
// presses, and opens the window last. A refused size, entry or press returns 2, while a failure
// during the run returns 1 through the result.
int main(int argc, char** argv) {
  namespace gallery = ferrow::tools::gallery;
  ferrow::cli::Parser app{"Shows one screen of the Ferrow client in a window"};
  gallery::Options options;
  app.add_option("--screen", options.screen, "The entry to show");
  app.add_option("--fixture", options.fixture, "The entry's starting state");
  app.add_option("--size", options.size, "Window size WxH").show_default();
  app.add_option("--frames", options.frames, "Frames to run before the screenshot").in_range(1, 100000);
  app.add_option("--screenshot", options.screenshot, "Write the last frame to this PNG file and exit");
  app.add_option("--all", options.all_dir, "Write one frame of every entry to DIR/NAME.png and exit");
  app.add_flag("--list", options.list, "Print the entry names");
  app.add_flag(
      "--check", options.check,
      "Check the layout of every entry (or --screen's) in each of its fixtures at 1024x600, 1280x720 "
      "and 1920x1080 without a window; prints one line per finding and a total, exit status 1 "
      "when there are findings");
  app.add_option("--pending", options.pending,
                 "With --check: ENTRY,ENTRY,... whose findings are printed and counted but do not fail the "
                 "check (screens that await their layout fixes)");
  app.add_flag("--client", options.client,
               "Run the client itself (update gate included) with the options after --, e.g. "
               "--client --frames 600 --screenshot client.png -- --direct --server-addr ADDR");
  app.add_option(
      "--press", options.presses,
      "With --client: press a key in a frame, FRAME:KEY with the key's X11 name (900:m, 1000:Escape); "
      "may be repeated");
  app.add_option("client-options", options.client_options, "The client's options (after --)");
  if (const std::optional<int> status = app.parse_or_report(argc, argv)) return *status;

  if (options.list) {
    for (const auto& entry : gallery::gallery_entries()) {
      std::printf("%.*s\n", static_cast<int>(entry.name.size()), entry.name.data());
    }
    return 0;
  }
  if (options.check) {
    gallery::CheckOptions check;
    // An empty screen name means that none was given. Copied over as it is, it would be looked up
    // as an entry and refused.
    if (!options.screen.empty()) check.entry = options.screen;
    check.fixture = options.fixture;
    check.pending = gallery::split_names(options.pending);
    return gallery::run_layout_check(check);
  }
  const auto size = ferrow::gfx::parse_pixel_size(options.size);
  if (!size) {
    std::fprintf(stderr, "--size wants WxH, for example 1280x720\n");
    return 2;
  }
  // Stays null with --all or --client, whose coroutines do not take it; the lambda below reaches
  // the dereference only when both are absent.
  const gallery::GalleryEntry* entry = nullptr;
  if (!options.all_dir && !options.client) {
    entry = gallery::find_gallery_entry(options.screen);
    if (entry == nullptr) {
      std::fprintf(stderr, "no entry \"%s\" (--list shows them)\n", options.screen.c_str());
      return 2;
    }
  }

  ferrow::gfx::WindowConfig config;
  config.title = "Ferrow screen gallery";
  config.width = size->width;
  config.height = size->height;
  config.resizable = false;
  config.icons = ferrow::gfx::window_icons();
  std::vector<gallery::KeyPress> presses;
  // Presses are parsed in every mode that opens a window, so a malformed one is refused even
  // without --client.
  for (const std::string& text : options.presses) {
    const auto press = gallery::parse_press(text);
    if (!press) {
      std::fprintf(stderr, "--press wants FRAME:KEY, for example 900:m (got \"%s\")\n", text.c_str());
      return 2;
    }
    presses.push_back(*press);
  }
  gallery::RunResult result;
  // The lambda is no coroutine itself: it starts one and returns its task. What the tasks refer to
  // are the window and main's own locals, not the captures of the lambda. --client is tested
  // before --all, so it wins when both are given.
  ferrow::gfx::run_window(config, [&](ferrow::gfx::Window& window) {
    if (options.client) return gallery::show_client(window, options, presses, result);
    if (options.all_dir) return gallery::show_all(window, *options.all_dir, result);
    return gallery::show(window, *entry, options, result);
  });
  return result.status;
}
