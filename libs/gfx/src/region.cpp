/*
 * Maps region kinds to fixed lower-case names.
 */
#include "ferrow/gfx/region.hpp"

namespace ferrow::gfx {

std::string_view region_kind_name(RegionKind kind) {
  switch (kind) {
    case RegionKind::Panel: return "panel";
    case RegionKind::Dialog: return "dialog";
    case RegionKind::Tooltip: return "tooltip";
    case RegionKind::Button: return "button";
    case RegionKind::Field: return "field";
    case RegionKind::Tab: return "tab";
    case RegionKind::List: return "list";
    case RegionKind::ListRow: return "list row";
    case RegionKind::Cue: return "cue";
    case RegionKind::Screen: return "screen";
    case RegionKind::Scene: return "scene";
    case RegionKind::Pointer: return "pointer";
  }
  // Reached only by a value outside the cases above. Without a default label, compilers can warn
  // when a new kind is left out of the switch.
  return "region";
}

}  // namespace ferrow::gfx
