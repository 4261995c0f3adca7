#include <array>

#include "ferrow/renderer/icons/salvage_icons.hpp"

#include "icons/salvage/salvage_palette.hpp"

// The rusted fasteners icon, 64x64: covers columns 10-51, rows 10-55.
// A handful of corroded fasteners lies scattered over the cell: five square bolt heads (one of 14
// pixels, one of 10, three of 12), four of them with a dark square socket in the middle, a short rod
// lying flat and a thin pin. Each socket is a 6x6 square centred in its head, so on the 12-pixel heads it
// starts on an odd column and row; the pin's fill starts on an odd row.
namespace ferrow::render::icons {
namespace {

// A bolt head: its top-left pixel relative to the cell and its side.
struct BoltHead {
  std::uint64_t x, y, size;
};

constexpr BoltHead kLargeHead{10, 14, 14};
constexpr auto kLargeHeadSocket = std::to_array<IconFill>({{14, 18, 6, 6, kSalvageOxideDark}});
constexpr BoltHead kSmallHead{28, 10, 10};  // no socket
constexpr BoltHead kRightHead{40, 20, 12};
constexpr auto kRightHeadSocketAndRod = std::to_array<IconFill>({
    {43, 23, 6, 6, kSalvageOxideDark},    // socket
    {10, 30, 18, 8, kSalvageOutline},     // rod
    {12, 32, 14, 4, kSalvageOxide},       // its fill
    {12, 32, 14, 2, kSalvageOxideLight},  // the fill's upper half lit
});
constexpr BoltHead kMiddleHead{30, 30, 12};
constexpr auto kMiddleHeadSocket = std::to_array<IconFill>({{33, 33, 6, 6, kSalvageOxideDark}});
constexpr BoltHead kLowerHead{14, 44, 12};
constexpr auto kLowerHeadSocketAndPin = std::to_array<IconFill>({
    {17, 47, 6, 6, kSalvageOxideDark},  // socket
    {32, 46, 14, 4, kSalvageOutline},   // pin, no light strip
    {34, 47, 10, 2, kSalvageOxide},     // its fill
});

void paint_head(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y,
                const BoltHead& head) {
  paint_bolt(pixels, stride, saturating_add(cell_x, head.x), saturating_add(cell_y, head.y), head.size);
}

}  // namespace

void paint_salvage_rusted_fasteners_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                         std::uint64_t cell_y) {
  paint_head(pixels, stride, cell_x, cell_y, kLargeHead);
  paint_fills(pixels, stride, cell_x, cell_y, kLargeHeadSocket);
  paint_head(pixels, stride, cell_x, cell_y, kSmallHead);
  paint_head(pixels, stride, cell_x, cell_y, kRightHead);
  paint_fills(pixels, stride, cell_x, cell_y, kRightHeadSocketAndRod);
  paint_head(pixels, stride, cell_x, cell_y, kMiddleHead);
  paint_fills(pixels, stride, cell_x, cell_y, kMiddleHeadSocket);
  paint_head(pixels, stride, cell_x, cell_y, kLowerHead);
  paint_fills(pixels, stride, cell_x, cell_y, kLowerHeadSocketAndPin);
}

}  // namespace ferrow::render::icons
