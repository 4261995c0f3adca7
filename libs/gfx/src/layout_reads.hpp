#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/gfx/layout_check.hpp"
#include "ferrow/gfx/region.hpp"
#include "ferrow/gfx/types.hpp"

// The layout check's rules on how a frame reads: lists that stop short of
// their room or end on a heading alone, and key hints broken inside a
// "key: word" pair. They see the frame as the check has read it.
namespace ferrow::gfx::layout_reads {

inline constexpr std::size_t kNoRegion = std::numeric_limits<std::size_t>::max();

// A region as the check read it: its innermost enclosing region and whether
// what it covers is seen in the finished frame.
struct RegionView {
  Region region;
  std::size_t parent = kNoRegion;
  bool seen = false;
};

// A text as drawn: its ink box, the region it was drawn in and whether it is seen.
struct TextView {
  std::string_view text;
  Rect ink;
  Point baseline;
  std::uint16_t size = 0;
  Color color;
  std::size_t region = kNoRegion;
  bool seen = false;
};

// Lists that hide entries while their rows leave room for one more of them
// (ShortList), or that end on one line of their own below the last row, a
// section's heading without its entries (LoneHeading).
[[nodiscard]] std::vector<LayoutFinding> list_findings(std::span<const RegionView> regions,
                                                       std::span<const TextView> texts);

// Key hints ("Up/Down: Item | Enter: Recycle") set on several lines, where a
// line break falls inside a "key: word" pair (SplitHint): a line that ends on
// its key, or a line that begins with the word of the pair above it.
[[nodiscard]] std::vector<LayoutFinding> hint_findings(std::span<const TextView> texts);

// How a finding names a text: `text "..."`, cut to 32 characters.
[[nodiscard]] std::string text_name(std::string_view text);
// A box drawn over what came before it: a panel, a dialog or a tooltip.
[[nodiscard]] bool is_layer(RegionKind kind);

}  // namespace ferrow::gfx::layout_reads
