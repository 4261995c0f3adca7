#pragma once

#include <cstdint>
#include <string_view>

#include "ferrow/gfx/types.hpp"

namespace ferrow::gfx {

// What a part of a frame is, as the widget that draws it declares it. A canvas
// that draws to the screen ignores these notes; a recording canvas keeps them, so
// a check over a recorded frame knows a panel from a button without guessing from
// shapes.
enum class RegionKind : std::uint8_t {
  // A top-level box that holds what is drawn after it: open until the next panel
  // begins in the same enclosing region, or until that region ends. An
  // end_region never ends a panel; it ends the innermost other region and the
  // panels begun inside it.
  Panel,
  Dialog,   // a modal box drawn over what came before
  Tooltip,  // a box that floats over what came before
  Button,
  Field,    // a text entry
  Tab,
  List,     // rows or cells that may hold more than they show (see Region::hidden)
  ListRow,  // one row or cell of a list
  Cue,      // a scroll bar, an "N more" line, arrows or a "..." row: tells that a list hides entries
  Screen,   // what one screen of the stack draws
  // A picture under the interface (the world view, the backdrop): it runs under
  // the window's edges by design, and what it holds is not checked.
  Scene,
  // A mark the screen draws at the pointer (a cross): it floats over everything
  // and follows the pointer past the window's edges; what it holds is not checked.
  Pointer,
};

[[nodiscard]] std::string_view region_kind_name(RegionKind kind);

// What the player clicks or types into: a button, a field, a tab or a list row.
[[nodiscard]] constexpr bool is_control_region(RegionKind kind) {
  return kind == RegionKind::Button || kind == RegionKind::Field || kind == RegionKind::Tab ||
         kind == RegionKind::ListRow;
}

struct Region {
  RegionKind kind = RegionKind::Panel;
  Rect rect;
  // List: how many entries it holds that it does not show.
  std::uint32_t hidden = 0;
  // List: one that must show every entry (an item grid whose cells scale to
  // its pane): any hidden entry is a fault, cue or not.
  bool whole = false;

  friend constexpr bool operator==(const Region&, const Region&) = default;
};

}  // namespace ferrow::gfx
