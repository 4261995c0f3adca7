/*
 * Paints six icons by handing the pixel span, stride and cell position straight to one shared
 * placeholder painter. The six calls pass the same 64x64 size and the same Throwable category, so
 * the only thing that sets one result apart from another is the cell it lands in. No state is kept
 * between calls, and they can run in whatever order the caller likes.
 */
#include "ferrow/renderer/icons/armor_consumable_icons.hpp"

#include "icons/unfinished_icon.hpp"

// Stand-ins until these pictures are painted: each marks its cell as unfinished.
namespace ferrow::render::icons {

void paint_grenade_frag_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                             std::uint64_t cell_y) {
  // Size and category are fixed here rather than passed in, so a caller has to reserve a 64x64
  // cell at this position.
  paint_unfinished_icon(pixels, stride, cell_x, cell_y, 64, 64, IconCategory::Throwable);
}

void paint_grenade_smoke_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                              std::uint64_t cell_y) {
  paint_unfinished_icon(pixels, stride, cell_x, cell_y, 64, 64, IconCategory::Throwable);
}

void paint_proxy_mine_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                           std::uint64_t cell_y) {
  paint_unfinished_icon(pixels, stride, cell_x, cell_y, 64, 64, IconCategory::Throwable);
}

void paint_grenade_flare_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                              std::uint64_t cell_y) {
  paint_unfinished_icon(pixels, stride, cell_x, cell_y, 64, 64, IconCategory::Throwable);
}

void paint_grenade_hunter_seeker_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                      std::uint64_t cell_y) {
  paint_unfinished_icon(pixels, stride, cell_x, cell_y, 64, 64, IconCategory::Throwable);
}

void paint_grenade_incendiary_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                   std::uint64_t cell_y) {
  paint_unfinished_icon(pixels, stride, cell_x, cell_y, 64, 64, IconCategory::Throwable);
}

}  // namespace ferrow::render::icons
