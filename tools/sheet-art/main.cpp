// Writes the stand-in art of the seven embedded sprite sheets as PNG; with --opaque
// also a copy of each with alpha forced to 255, so the masks under alpha 0 show.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "ferrow/cli/command_line.hpp"
#include "ferrow/gfx/image.hpp"
#include "ferrow/sheet_art/sheet_art.hpp"

namespace {

constexpr std::size_t kBytesPerPixel = 4;
constexpr std::size_t kAlphaByte = 3;

bool write(const std::filesystem::path& path, const ferrow::gfx::Image& image) {
  if (const ferrow::Status written = ferrow::gfx::write_png_file(path, image); !written.ok()) {
    std::fprintf(stderr, "ferrow-sheet-art: %s\n", written.error().message().c_str());
    return false;
  }
  std::printf("%s (%ux%u)\n", path.c_str(), image.width, image.height);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ferrow::cli::Parser app{"Paints the stand-in art of the embedded sprite sheets"};
  std::filesystem::path out;
  bool opaque = false;
  app.add_option("--out", out, "Directory to write the PNGs into").required();
  app.add_flag("--opaque", opaque, "Also write <sheet>-opaque.png with alpha forced to 255");
  if (const std::optional<int> status = app.parse_or_report(argc, argv)) return *status;

  std::error_code error;
  std::filesystem::create_directories(out, error);
  if (error) {
    std::fprintf(stderr, "ferrow-sheet-art: cannot create %s: %s\n", out.c_str(), error.message().c_str());
    return 1;
  }
  for (const ferrow::render::SheetSlot slot : ferrow::sheet_art::kEmbeddedSlots) {
    ferrow::gfx::Image image = ferrow::sheet_art::paint_sheet_image(slot);
    const std::string name(ferrow::sheet_art::sheet_file_name(slot));
    if (!write(out / name, image)) return 1;
    if (opaque) {
      for (std::size_t i = kAlphaByte; i < image.rgba.size(); i += kBytesPerPixel) image.rgba[i] = 0xFF;
      const std::string stem = name.substr(0, name.size() - std::string(".png").size());
      if (!write(out / (stem + "-opaque.png"), image)) return 1;
    }
  }
  return 0;
}
