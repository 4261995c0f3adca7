// ferrow-world-view run as a child process on the outpost map; its screenshots are
// read back pixel by pixel against the art of the embedded sheets.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/image.hpp"
#include "ferrow/renderer/world/sheet_textures.hpp"
#include "ferrow/renderer/world/sprite_registry.hpp"
#include "ferrow/test_support/drawing_test.hpp"
#include "ferrow/test_support/paths.hpp"
#include "ferrow/test_support/temp_dir.hpp"
#include "ferrow/test_support/tool_runner.hpp"

namespace ferrow::render {
namespace {

constexpr int kTolerance = 3;
constexpr float kByte = 255.0f;

std::filesystem::path outpost_map() {
  return ferrow::test::support_dir() / ".." / ".." / "tools" / "ferrow-maplight" / "maps" / "outpost.txt";
}

gfx::Image sheet(SheetSlot slot) {
  return gfx::decode_png(embedded_sheet_bytes(slot)).value();
}

// Runs the viewer and reads its screenshot.
gfx::Image view(const std::string& at, const std::filesystem::path& out) {
  gfx::testing::use_one_raster_thread();
  const auto run = ferrow::test::run_tool(
      FERROW_WORLD_VIEW,
      {"--map", outpost_map().string(), "--at", at, "--explored", "all", "--screenshot", out.string()}, "");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::ifstream file(out, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
  auto image = gfx::decode_png(bytes);
  EXPECT_TRUE(image.ok());
  return image.ok() ? std::move(image).value() : gfx::Image{};
}

// The largest difference between the screen's cell at (sx, sy) (clipped to the image)
// and a sprite's opaque art multiplied by `color`; -1 when no opaque texel was compared.
int art_error(const gfx::Image& screen, std::uint32_t sx, std::uint32_t sy, const gfx::Image& art,
              const SpriteEntry& entry, const gfx::Color& color) {
  int worst = -1;
  const float factors[3] = {color.r, color.g, color.b};
  for (std::uint32_t v = 0; v < entry.h && sy + v < screen.height; ++v) {
    for (std::uint32_t u = 0; u < entry.w && sx + u < screen.width; ++u) {
      const auto texel = gfx::testing::at(art, entry.x + u, entry.y + v);
      if (texel.a != 255) continue;
      const auto pixel = gfx::testing::at(screen, sx + u, sy + v);
      const int art_rgb[3] = {texel.r, texel.g, texel.b};
      const int screen_rgb[3] = {pixel.r, pixel.g, pixel.b};
      for (int c = 0; c < 3; ++c) {
        const int expect = static_cast<int>(std::lround(static_cast<float>(art_rgb[c]) * factors[c]));
        worst = std::max(worst, std::abs(expect - screen_rgb[c]));
      }
    }
  }
  return worst;
}

TEST(WorldView, OutpostShowsWallAndDoorArtAndNoMissingSprite) {
  const ferrow::test::TempDir dir;
  const gfx::Image screen = view("10,5", dir.path() / "outpost.png");
  ASSERT_EQ(screen.width, 1280u);
  ASSERT_EQ(screen.height, 720u);
  for (std::uint32_t y = 0; y < screen.height; ++y) {
    for (std::uint32_t x = 0; x < screen.width; ++x) {
      const auto p = gfx::testing::at(screen, x, y);
      ASSERT_FALSE(p.r >= 250 && p.g <= 5 && p.b >= 250) << "missing art at (" << x << ", " << y << ")";
    }
  }
  const SpriteRegistry registry = build_sprite_registry();
  const gfx::Image walls = sheet(SheetSlot::Walls);
  const gfx::Image props = sheet(SheetSlot::Props);
  // The view centre (10, 5) is at pixel (640, 360); a cell is 64 pixels.
  // Wall (8, 1) joins east and west: sprite 37 + 10, art x grey 180.
  const int wall =
      art_error(screen, 512, 104, walls, *registry.get(47), gfx::Color::from_rgba8(180, 180, 180));
  EXPECT_GE(wall, 0);
  EXPECT_LE(wall, kTolerance);
  // The closed door (6, 6) shows 585, the open door (15, 4) 584; the two pictures differ.
  const int closed = art_error(screen, 384, 424, props, *registry.get(585), gfx::kWhite);
  const int open = art_error(screen, 960, 296, props, *registry.get(584), gfx::kWhite);
  EXPECT_GE(closed, 0);
  EXPECT_LE(closed, kTolerance);
  EXPECT_GE(open, 0);
  EXPECT_LE(open, kTolerance);
  // The open door's cell lacks the closed leaf.
  EXPECT_GT(art_error(screen, 960, 296, props, *registry.get(585), gfx::kWhite), kTolerance);
}

TEST(WorldView, RoofedCellBelowTheViewerIsPavedBy236) {
  const ferrow::test::TempDir dir;
  // The viewer on the level-2 cell (13, 11); the roofed floor (23, 10) at level 0 is
  // paved with (23 xor 10) mod 3 = 2, sprite 236. Its left half is on screen at (1248, 264).
  const gfx::Image screen = view("13.5,11.5", dir.path() / "hill.png");
  const SpriteRegistry registry = build_sprite_registry();
  const gfx::Image overlays = sheet(SheetSlot::Overlays);
  const gfx::Color cover = gfx::Color::from_rgba8(55, 50, 45);
  SpriteId best = 0;
  int best_error = 1 << 20;
  for (const SpriteId paving : {231u, 235u, 236u}) {
    for (const float step : {6.0f, 16.0f}) {  // lit as explored (0.35) or as seen (1.0)
      const float s = step / 16.0f;
      const int error = art_error(screen, 1248, 264, overlays, *registry.get(paving),
                                  {cover.r * s, cover.g * s, cover.b * s, 1.0f});
      if (error >= 0 && error < best_error) {
        best_error = error;
        best = paving;
      }
    }
  }
  EXPECT_EQ(best, 236u);
  EXPECT_LE(best_error, kTolerance);
}

}  // namespace
}  // namespace ferrow::render
