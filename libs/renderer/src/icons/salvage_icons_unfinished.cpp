#include "ferrow/renderer/icons/salvage_icons.hpp"

#include "icons/unfinished_icon.hpp"

// Stand-ins until these pictures are painted: each marks its cell as unfinished.
namespace ferrow::render::icons {

void paint_salvage_rusted_fasteners_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                         std::uint64_t cell_y) {
  paint_unfinished_icon(pixels, stride, cell_x, cell_y, 64, 64, IconCategory::Salvage);
}

void paint_salvage_scrap_metal_bits_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                         std::uint64_t cell_y) {
  paint_unfinished_icon(pixels, stride, cell_x, cell_y, 64, 64, IconCategory::Salvage);
}

void paint_salvage_fuel_sludge_canister_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                             std::uint64_t cell_y) {
  paint_unfinished_icon(pixels, stride, cell_x, cell_y, 64, 64, IconCategory::Salvage);
}

void paint_salvage_cracked_solar_cell_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                           std::uint64_t cell_y) {
  paint_unfinished_icon(pixels, stride, cell_x, cell_y, 64, 64, IconCategory::Salvage);
}

void paint_salvage_damaged_data_slate_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                           std::uint64_t cell_y) {
  paint_unfinished_icon(pixels, stride, cell_x, cell_y, 64, 64, IconCategory::Salvage);
}

void paint_salvage_broken_circuit_board_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                             std::uint64_t cell_y) {
  // The sizes are 64 and 128 here, where the other five pass 64 and 64, so this call can't be
  // copied from a neighbour without changing the second size.
  paint_unfinished_icon(pixels, stride, cell_x, cell_y, 64, 128, IconCategory::Salvage);
}

}  // namespace ferrow::render::icons
