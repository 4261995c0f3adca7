/*
 * Draws gallery entries without a window into recording canvases and turns the layout findings
 * into printed lines and an exit status. run_layout_check refuses unknown entry names first, then
 * walks entry, fixture and window size in nested loops and asks record_frame for a frame each
 * time. Findings are printed as they are met and also summed per entry, since whether they fail
 * the run depends on the pending list and is judged after the walk. A frame that cannot be built
 * fails the run whether or not its entry is pending, and the walk goes on.
 */
#include "layout_check_run.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/layout_check.hpp"
#include "ferrow/gfx/recording_canvas.hpp"

#include "entry_view.hpp"
#include "gallery_entries.hpp"
#include "page_style.hpp"

namespace ferrow::tools::gallery {
namespace {

// The window sizes the check draws every entry at.
constexpr std::array<gfx::Point, 3> kCheckSizes{{{1024.0f, 600.0f}, {1280.0f, 720.0f}, {1920.0f, 1080.0f}}};
// The pointer rests outside the window, so nothing is hovered.
constexpr gfx::Point kNoPointer{-1.0f, -1.0f};

// The first frame of `entry` in `fixture` at `size`; none when it cannot be built.
std::optional<gfx::RecordingCanvas> record_frame(const GalleryEntry& entry, std::string_view fixture,
                                                 gfx::Point size) {
  // The view is made anew for each call, so no state of it carries over from one window size to
  // the next.
  std::optional<EntryView> view = EntryView::make(entry, fixture);
  if (!view) return std::nullopt;
  // The view takes its input in two forms, and both get the same size and pointer so that they
  // describe one frame.
  gfx::TextInput input;
  input.screen_w = size.x;
  input.screen_h = size.y;
  input.pointer_x = kNoPointer.x;
  input.pointer_y = kNoPointer.y;
  gfx::InputSnapshot snapshot;
  snapshot.screen_w = size.x;
  snapshot.screen_h = size.y;
  snapshot.pointer_x = kNoPointer.x;
  snapshot.pointer_y = kNoPointer.y;
  gfx::RecordingCanvas canvas(size);
  if (!view->frame(canvas, input, snapshot, kFrameTimeF)) return std::nullopt;
  return canvas;
}

// The name is a view, so the gallery entries must outlive the counts.
struct EntryCount {
  std::string_view name;
  std::size_t findings = 0;
  bool pending = false;
};

}  // namespace

std::vector<std::string> split_names(std::string_view list) {
  std::vector<std::string> names;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    // Without a comma the position is npos and substr takes the whole rest, so the last name needs
    // no case of its own. In "a,b,,c" the third pass finds a comma at 0 and skips the empty name.
    const std::string_view name = list.substr(0, comma);
    if (!name.empty()) names.emplace_back(name);
    // Going on with npos would wrap npos + 1 to 0, remove nothing and loop forever.
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return names;
}

int run_layout_check(const CheckOptions& options) {
  if (options.entry && find_gallery_entry(*options.entry) == nullptr) {
    std::fprintf(stderr, "no entry \"%s\" (--list shows them)\n", options.entry->c_str());
    return 2;
  }
  for (const std::string& name : options.pending) {
    if (find_gallery_entry(name) == nullptr) {
      std::fprintf(stderr, "--pending names no entry \"%s\"\n", name.c_str());
      return 2;
    }
  }
  const std::array fonts{gfx::Font::ui(), gfx::Font::builtin()};
  std::vector<EntryCount> counts;
  std::size_t frames = 0;
  std::size_t faulty_frames = 0;
  bool failed = false;
  for (const GalleryEntry& entry : gallery_entries()) {
    if (options.entry && entry.name != *options.entry) continue;
    EntryCount count{entry.name, 0,
                     std::find(options.pending.begin(), options.pending.end(), entry.name) != options.pending.end()};
    for (const std::string_view fixture : entry.fixtures) {
      if (options.fixture && fixture != *options.fixture) continue;
      for (const gfx::Point size : kCheckSizes) {
        const std::string where = std::string(entry.name) + " [" + std::string(fixture) + "] " +
                                  std::to_string(static_cast<int>(size.x)) + "x" +
                                  std::to_string(static_cast<int>(size.y));
        const std::optional<gfx::RecordingCanvas> frame = record_frame(entry, fixture, size);
        // The other sizes are still tried, and this one is left out of the frame count.
        if (!frame) {
          std::printf("%s: cannot be built\n", where.c_str());
          failed = true;
          continue;
        }
        ++frames;
        const std::vector<gfx::LayoutFinding> findings =
            gfx::check_layout(*frame, size, fonts, {.regions_required = true});
        for (const gfx::LayoutFinding& finding : findings)
          std::printf("%s: %s\n", where.c_str(), gfx::describe(finding).c_str());
        count.findings += findings.size();
        // A frame counts once here, however many findings it has.
        if (!findings.empty()) ++faulty_frames;
      }
    }
    counts.push_back(count);
  }

  std::size_t total = 0;
  std::size_t pending_total = 0;
  for (const EntryCount& count : counts) {
    total += count.findings;
    if (count.pending) {
      pending_total += count.findings;
      if (count.findings == 0)
        std::printf("%.*s: no findings; take it off the pending list\n", static_cast<int>(count.name.size()),
                    count.name.data());
    } else if (count.findings > 0) {
      failed = true;
    }
  }
  std::printf("Findings per entry:\n");
  for (const EntryCount& count : counts) {
    std::printf("  %-30.*s %5zu%s\n", static_cast<int>(count.name.size()), count.name.data(), count.findings,
                count.pending ? " (pending)" : "");
  }
  // The total includes pending findings: with 7 findings, 5 of them pending, it prints 7 and 5,
  // and the other 2 have already failed the run.
  std::printf("Total: %zu findings in %zu of %zu frames (%zu in pending entries)\n", total, faulty_frames, frames,
              pending_total);
  return failed ? 1 : 0;
}

}  // namespace ferrow::tools::gallery
