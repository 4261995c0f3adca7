// Writes the painted world sprite sheet as PNG so that a person can look at
// exact pixels: the whole sheet, the cells of one painting step, or one cell
// zoomed. Every picture is written twice: as painted, and with alpha forced to
// 255 so that colours under transparent pixels show too.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ferrow/cli/command_line.hpp"
#include "ferrow/gfx/image.hpp"
#include "ferrow/renderer/world_sheet/cells.hpp"
#include "ferrow/renderer/world_sheet/painting_order.hpp"
#include "ferrow/renderer/world_sheet/world_sprite_sheet.hpp"

namespace ferrow::tools {
namespace {

namespace ws = ferrow::render::world_sheet;

// Bounds the output size as well as the look: at 32 each source pixel becomes 32 x 32 = 1024
// output pixels.
constexpr std::uint32_t kMaxZoom = 32;
// Offset of alpha within a pixel's bytes. force_opaque starts here and steps by whole pixels, so
// it never touches a colour byte.
constexpr std::size_t kAlphaByte = 3;

using gfx::Image;

// The pixels of `area` of a whole-sheet buffer.
Image crop(const std::vector<std::uint8_t>& sheet, const ws::SheetCell& area) {
  // The buffer gets its full size first because copy_n below writes into existing elements. `area`
  // is not checked here, so it must lie inside the sheet.
  Image out{area.w, area.h, std::vector<std::uint8_t>(std::size_t{area.w} * area.h * ws::kBytesPerPixel)};
  const std::size_t row_bytes = std::size_t{area.w} * ws::kBytesPerPixel;
  for (std::uint32_t j = 0; j < area.h; ++j) {
    // Skips whole sheet rows, then pixels within the row. For an area at x 10, y 20, row j = 1
    // starts 21 sheet rows plus 10 pixels into the buffer.
    const std::size_t from =
        (std::size_t{area.y} + j) * ws::kSheetRowBytes + std::size_t{area.x} * ws::kBytesPerPixel;
    std::copy_n(sheet.begin() + static_cast<std::ptrdiff_t>(from), row_bytes,
                out.rgba.begin() + static_cast<std::ptrdiff_t>(j * row_bytes));
  }
  return out;
}

// Each pixel as a factor x factor square.
Image zoom(const Image& in, std::uint32_t factor) {
  // `factor` must be at least 1, since the loops divide by it; the range on --zoom ensures that.
  Image out{in.width * factor, in.height * factor, {}};
  out.rgba.resize(std::size_t{out.width} * out.height * ws::kBytesPerPixel);
  for (std::uint32_t y = 0; y < out.height; ++y) {
    for (std::uint32_t x = 0; x < out.width; ++x) {
      // Integer division picks the source pixel: with factor 8, output columns 0 to 7 read source
      // column 0 and columns 8 to 15 read column 1. Nothing is blended, so the colours stay exact.
      const std::size_t from = (std::size_t{y / factor} * in.width + x / factor) * ws::kBytesPerPixel;
      const std::size_t to = (std::size_t{y} * out.width + x) * ws::kBytesPerPixel;
      std::copy_n(in.rgba.begin() + static_cast<std::ptrdiff_t>(from), ws::kBytesPerPixel,
                  out.rgba.begin() + static_cast<std::ptrdiff_t>(to));
    }
  }
  return out;
}

// Takes the image by value, so the caller's painted picture keeps its own alpha.
Image force_opaque(Image image) {
  for (std::size_t i = kAlphaByte; i < image.rgba.size(); i += ws::kBytesPerPixel) image.rgba[i] = 0xff;
  return image;
}

bool write_png(const std::filesystem::path& path, const Image& image) {
  if (const Status written = gfx::write_png_file(path, image); !written.ok()) {
    std::fprintf(stderr, "%s\n", written.error().message().c_str());
    return false;
  }
  std::printf("%s (%ux%u)\n", path.c_str(), image.width, image.height);
  return true;
}

// Writes `name`.png and `name`-opaque.png into `dir`.
bool write_pair(const std::filesystem::path& dir, const std::string& name, const Image& image) {
  // The && skips the opaque copy when the first file fails. When only the second fails, the first
  // stays on disk and the result is still false.
  return write_png(dir / (name + ".png"), image) &&
         write_png(dir / (name + "-opaque.png"), force_opaque(image));
}

// The smallest rectangle around every cell of a step's pictures.
std::optional<ws::SheetCell> step_bounds(const ws::PaintingStep& step) {
  // The bounds start inside out, so the first matching cell sets all four sides. Cells (0, 0, 32,
  // 32) and (64, 32, 32, 32) give left 0, top 0, right 96, bottom 64, a 96 x 64 rectangle that
  // also spans the gap between them.
  std::uint32_t left = ws::kSheetWidth, top = ws::kSheetHeight, right = 0, bottom = 0;
  for (const ws::PictureJob& job : step.pictures) {
    for (const ws::CatalogueCell& entry : ws::sheet_catalogue()) {
      // The search goes on after a match, because one picture can have several catalogue entries,
      // such as the frames of an animated sprite.
      if (!(entry.picture == job.picture)) continue;
      left = std::min<std::uint32_t>(left, entry.cell.x);
      top = std::min<std::uint32_t>(top, entry.cell.y);
      right = std::max<std::uint32_t>(right, entry.cell.x + entry.cell.w);
      bottom = std::max<std::uint32_t>(bottom, entry.cell.y + entry.cell.h);
    }
  }
  // With no matching cell the bounds are still inside out, and the subtraction below would wrap
  // around.
  if (right <= left || bottom <= top) return std::nullopt;
  return ws::SheetCell{static_cast<std::uint16_t>(left), static_cast<std::uint16_t>(top),
                       static_cast<std::uint16_t>(right - left), static_cast<std::uint16_t>(bottom - top)};
}

// The form decides how the id is read: a sprite number for a strip, otherwise a PropKind value.
std::string picture_text(const ws::CatalogueCell& entry) {
  const ws::SheetPicture& p = entry.picture;
  if (p.form == ws::PictureForm::Strip) {
    return "animated sprite " + std::to_string(p.id) + ", frame " + std::to_string(entry.frame);
  }
  std::string name(prop_kind_name(static_cast<PropKind>(p.id)));
  if (p.form == ws::PictureForm::Variant1) name += ", variant 1";
  if (p.form == ws::PictureForm::Variants23) name += ", variants 2 and 3";
  return name;
}

void list_cells() {
  const auto cells = ws::sheet_catalogue();
  // The printed index is the number --cell takes, so both must walk the catalogue in the same
  // order.
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const ws::SheetCell& c = cells[i].cell;
    std::printf("%3zu  (%4u, %4u, %3u, %3u)  %s\n", i, c.x, c.y, c.w, c.h, picture_text(cells[i]).c_str());
  }
}

// When several modes are given, --list wins over --step and --step over --cell. The exit code is 1
// when a picture can't be written or a step has no cells.
int run(int argc, char** argv) {
  cli::Parser app{
      "Paints the world sprite sheet and writes it as PNG (each picture also as an -opaque copy)."};
  std::filesystem::path out_dir = ".";
  std::optional<std::uint32_t> step;
  std::optional<std::uint32_t> cell_index;
  std::uint32_t zoom_factor = 8;
  bool list = false;
  app.add_option("-o,--out", out_dir, "Directory the PNG files go to").existing_directory();
  app.add_option("--step", step, "Paint only this step (1-67) and write the area of its cells")
      .in_range(1u, static_cast<std::uint32_t>(ws::kPaintingStepCount));
  app.add_option("--cell", cell_index, "Write one cell of the catalogue (see --list), zoomed")
      .in_range(0u, static_cast<std::uint32_t>(ws::sheet_catalogue().size() - 1));
  app.add_option("--zoom", zoom_factor, "Zoom factor of --cell").in_range(1u, kMaxZoom);
  app.add_flag("--list", list, "List the catalogue's cells and exit");
  if (const std::optional<int> status = app.parse_or_report(argc, argv)) return *status;

  if (list) {
    list_cells();
    return 0;
  }
  if (step) {
    // Steps count from 1 on the command line and from 0 in the painting order, so --step 1 reads
    // entry 0. The option's range keeps the index in bounds.
    const ws::PaintingStep& chosen = ws::painting_order()[*step - 1];
    // Starts zero-filled and receives this step alone, so pixels the step leaves alone are
    // transparent, and black in the opaque copy.
    std::vector<std::uint8_t> sheet(ws::kSheetBytes);
    ws::paint_step(*ws::SheetCanvas::over(sheet), chosen);
    const auto bounds = step_bounds(chosen);
    if (!bounds) return 1;
    return write_pair(out_dir, "world-sheet-step-" + std::to_string(*step), crop(sheet, *bounds)) ? 0 : 1;
  }
  // The full painting waits until here because --list and --step return without needing it.
  const ws::WorldSpriteSheet painted = ws::paint_world_sprite_sheet();
  if (cell_index) {
    const ws::SheetCell& cell = ws::sheet_catalogue()[*cell_index].cell;
    // Files are named by the cell's position, not its index: a cell at x 64, y 32 becomes
    // world-sheet-cell-64-32.png.
    const std::string name = "world-sheet-cell-" + std::to_string(cell.x) + "-" + std::to_string(cell.y);
    return write_pair(out_dir, name, zoom(crop(painted.pixels, cell), zoom_factor)) ? 0 : 1;
  }
  // The whole sheet goes through crop as one large cell, which turns the raw buffer into an Image
  // with its dimensions.
  const ws::SheetCell whole{0, 0, static_cast<std::uint16_t>(ws::kSheetWidth),
                            static_cast<std::uint16_t>(ws::kSheetHeight)};
  return write_pair(out_dir, "world-sheet", crop(painted.pixels, whole)) ? 0 : 1;
}

}  // namespace
}  // namespace ferrow::tools

int main(int argc, char** argv) {
  return ferrow::tools::run(argc, argv);
}
