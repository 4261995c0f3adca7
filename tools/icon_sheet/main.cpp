// Paints the item icon sheet exactly as the client does at start-up and writes it as a PNG, so
// that the pictures can be looked at; --list prints every cell.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "ferrow/cli/command_line.hpp"
#include "ferrow/renderer/icons/icon_sheet.hpp"
#include "ferrow/renderer/icons/sheet_builder.hpp"

// The PNG writer, compiled privately into this tool.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace ferrow::tools {
namespace {

using render::icons::GenericIcon;
using render::icons::IconRect;
using render::icons::ItemIconSheet;

// Red, green, blue and alpha, one byte each, as the PNG writer expects for four components.
constexpr int kBytesPerPixel = 4;

void print_rect(std::string_view name, const IconRect& rect) {
  fmt::print("{:<28} {:>5} {:>5} {:>4} x {:<4} category {}\n", name, rect.x, rect.y, rect.w, rect.h,
             static_cast<int>(rect.category));
}

// Lists the item kinds, then the generic icons, then the wear overlays, one line per cell, and the
// sheet's size last.
void print_cells(const ItemIconSheet& sheet) {
  for (std::size_t k = 0; k < kItemKindCount; ++k) {
    const auto kind = static_cast<ItemKindTag>(k);
    // A kind without a cell of its own is left out of the list.
    if (const auto rect = sheet.kind_rects.find(kind)) print_rect(item_kind_name(kind), *rect);
  }
  // Indexed by the value of GenericIcon, so the names must stand in the order of its enumerators,
  // and there must be at least kGenericIconCount of them.
  constexpr std::string_view kGenericNames[] = {"(generic) WeaponBlueprint",   "(generic) ArmorBlueprint",
                                                "(generic) SupplyBlueprint",   "(generic) SpecialBlueprint",
                                                "(generic) EncryptedLocation", "(generic) MapKey"};
  for (std::size_t g = 0; g < render::icons::kGenericIconCount; ++g) {
    if (const auto rect = sheet.generic_rects.find(static_cast<GenericIcon>(g)))
      print_rect(kGenericNames[g], *rect);
  }
  constexpr std::string_view kOverlayNames[] = {"(overlay) Scratched", "(overlay) Dented",
                                                "(overlay) Cracked"};
  for (std::size_t i = 0; i < render::icons::kWearOverlayCount; ++i) {
    // Only the corner of a wear overlay is taken from the sheet; the 64 x 64 size and the category
    // are filled in here so that print_rect can serve for it too.
    const auto& origin = sheet.wear_overlays[i];
    print_rect(kOverlayNames[i], IconRect{origin.x, origin.y, 64, 64, render::icons::IconCategory::Other});
  }
  fmt::print("sheet {} x {}\n", sheet.width, sheet.height);
}

// Returns 1 when the sheet cannot be built or written, and the parser's own status when parsing
// ends the run.
int run(int argc, char** argv) {
  cli::Parser app{"Paints the item icon sheet and writes it as a PNG"};
  std::string output = "item_icon_sheet.png";
  bool list = false;
  app.add_option("-o,--output", output, "PNG file to write").show_default();
  app.add_flag("--list", list, "Print every cell: kind, x, y, width, height and category");
  if (const std::optional<int> status = app.parse_or_report(argc, argv)) return *status;

  auto sheet = render::icons::build_item_icon_sheet();
  if (!sheet.ok()) {
    fmt::print(stderr, "Failed to build the item icon sheet: {}\n", sheet.error().message());
    return 1;
  }
  // The list comes before the write, so it is printed even when the PNG cannot be written.
  if (list) print_cells(*sheet);

  const int width = static_cast<int>(sheet->width);
  const int height = static_cast<int>(sheet->height);
  // The last argument is the distance in bytes from one row to the next: rows are packed, so a
  // sheet 512 wide would give 2048. The writer returns 0 on failure.
  if (stbi_write_png(output.c_str(), width, height, kBytesPerPixel, sheet->pixels.data(),
                     width * kBytesPerPixel) == 0) {
    fmt::print(stderr, "Failed to write {}\n", output);
    return 1;
  }
  fmt::print("Wrote {} ({} x {})\n", output, width, height);
  return 0;
}

}  // namespace
}  // namespace ferrow::tools

int main(int argc, char** argv) {
  return ferrow::tools::run(argc, argv);
}
