// ferrow-world-view run as a child process on the outpost map; its screenshots are
// read back pixel by pixel against the art of the embedded sheets.

#include <utility>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/image.hpp"
#include "ferrow/renderer/world/sheet_textures.hpp"
#include "ferrow/renderer/world/sprite_registry.hpp"
#include "ferrow/test_support/child_process.hpp"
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

// Runs the viewer with `args` and reads the screenshot it writes to `out`.
gfx::Image screenshot(std::vector<std::string> args, const std::filesystem::path& out) {
  gfx::testing::use_one_raster_thread();
  args.insert(args.end(), {"--screenshot", out.string()});
  const auto run = ferrow::test::run_tool(FERROW_WORLD_VIEW, args, "");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::ifstream file(out, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
  auto image = gfx::decode_png(bytes);
  EXPECT_TRUE(image.ok());
  return image.ok() ? std::move(image).value() : gfx::Image{};
}

// The outpost map seen from `at`, every cell explored.
gfx::Image view(const std::string& at, const std::filesystem::path& out) {
  return screenshot({"--map", outpost_map().string(), "--at", at, "--explored", "all"}, out);
}

// The first pixel in the missing-sprite colour, if any.
std::optional<std::pair<std::uint32_t, std::uint32_t>> missing_art(const gfx::Image& screen) {
  for (std::uint32_t y = 0; y < screen.height; ++y) {
    for (std::uint32_t x = 0; x < screen.width; ++x) {
      const auto p = gfx::testing::at(screen, x, y);
      if (p.r >= 250 && p.g <= 5 && p.b >= 250) return std::pair{x, y};
    }
  }
  return std::nullopt;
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
  const auto missing = missing_art(screen);
  ASSERT_FALSE(missing) << "missing art at (" << missing->first << ", " << missing->second << ")";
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

#ifdef FERROW_TEST_SERVER
// The raid world's player stands still at its spawn (14.5, 20.5); the viewer at zoom 2
// centres it on the 1280x720 screen with 32 pixels a cell.
constexpr float kSpawnX = 14.5f;
constexpr float kSpawnY = 20.5f;
constexpr float kRaidCell = 32.0f;
constexpr float kCentreX = 640.0f;
constexpr float kCentreY = 360.0f;
constexpr auto kServerLine = std::chrono::milliseconds(20000);

// A block of screen pixels, [x0, x1) x [y0, y1).
struct PixelBox {
  std::uint32_t x0, y0, x1, y1;
};

// The screen pixels of cell (x, y), shrunk by `inset` on each side.
PixelBox raid_cell(int x, int y, std::uint32_t inset = 0) {
  const auto left = static_cast<std::uint32_t>(kCentreX + (static_cast<float>(x) - kSpawnX) * kRaidCell);
  const auto top = static_cast<std::uint32_t>(kCentreY + (static_cast<float>(y) - kSpawnY) * kRaidCell);
  const auto side = static_cast<std::uint32_t>(kRaidCell);
  return {left + inset, top + inset, left + side - inset, top + side - inset};
}

// The mean of r + g + b over a block.
float mean_brightness(const gfx::Image& screen, const PixelBox& box) {
  float sum = 0.0f;
  for (std::uint32_t y = box.y0; y < box.y1; ++y) {
    for (std::uint32_t x = box.x0; x < box.x1; ++x) {
      const auto p = gfx::testing::at(screen, x, y);
      sum += static_cast<float>(p.r + p.g + p.b);
    }
  }
  return sum / static_cast<float>((box.x1 - box.x0) * (box.y1 - box.y0));
}

// The brightest channel in a block.
int brightest(const gfx::Image& screen, const PixelBox& box) {
  int most = 0;
  for (std::uint32_t y = box.y0; y < box.y1; ++y) {
    for (std::uint32_t x = box.x0; x < box.x1; ++x) {
      const auto p = gfx::testing::at(screen, x, y);
      most = std::max({most, int{p.r}, int{p.g}, int{p.b}});
    }
  }
  return most;
}

// The raid served by the test server, joined by the viewer for 90 frames: the player's
// cell is lit, cells far out of sight stay black, an uncovered wall is shaded along its
// foot, and no sprite is missing.
TEST(WorldView, RaidShowsTheLitPlayerTheDarkUnknownAndShadedWallFeet) {
  auto server = ferrow::test::ChildProcess::start({FERROW_TEST_SERVER, "--port", "0", "--scenario", "raid"});
  ASSERT_TRUE(server.ok()) << server.error().message();
  const auto line = server.value().read_line(kServerLine);
  ASSERT_TRUE(line.ok()) << line.error().message();
  const std::string prefix = "ferrow-test-server: listening on ";
  ASSERT_TRUE(line.value().starts_with(prefix)) << line.value();
  const ferrow::test::TempDir dir;
  const gfx::Image screen = screenshot(
      {"--server-addr", line.value().substr(prefix.size()), "--token", "t", "--zoom", "2", "--frames", "90"},
      dir.path() / "raid.png");
  ASSERT_EQ(screen.width, 1280u);
  ASSERT_EQ(screen.height, 720u);

  const auto missing = missing_art(screen);
  EXPECT_FALSE(missing) << "missing art at (" << missing->first << ", " << missing->second << ")";

  // The player's own cell, lit in full (its floor is a mid grey).
  constexpr float kLitFloor = 150.0f;
  EXPECT_GT(mean_brightness(screen, raid_cell(14, 20)), kLitFloor);

  // Cells (0, 10)-(1, 11) near the screen's top-left corner, some 15 cells from the player,
  // were never in sight: plain black.
  constexpr int kBlackest = 2;
  for (const auto& [x, y] : {std::pair{0, 10}, std::pair{1, 10}, std::pair{0, 11}, std::pair{1, 11}}) {
    EXPECT_LE(brightest(screen, raid_cell(x, y)), kBlackest) << "cell (" << x << ", " << y << ")";
  }

  // Walls (10, 12) and (15, 12) of the first room's south side face the player, their
  // feet uncovered: the lower 31.25 % (10 of 32 rows) is drawn darker than the face above.
  // The raid's moving things (tracers, thrown items, glows) can pass over one foot in the
  // captured frame, so the shading must show on at least one of the two.
  constexpr std::uint32_t kFootRows = 10;
  constexpr std::uint32_t kEdge = 4;  // past the outline drawn round the face
  constexpr float kShade = 0.8f;
  constexpr float kLitWall = 120.0f;  // the brown face, lit
  float darkest_foot = std::numeric_limits<float>::infinity();
  for (const int x : {10, 15}) {
    const PixelBox cell = raid_cell(x, 12);
    const PixelBox face{cell.x0 + kEdge, cell.y0 + kEdge, cell.x1 - kEdge, cell.y1 - kFootRows};
    const PixelBox foot{cell.x0 + kEdge, cell.y1 - kFootRows + 1, cell.x1 - kEdge, cell.y1 - 1};
    const float upper = mean_brightness(screen, face);
    EXPECT_GT(upper, kLitWall) << "wall " << x;
    darkest_foot = std::min(darkest_foot, mean_brightness(screen, foot) / upper);
  }
  EXPECT_LT(darkest_foot, kShade) << "no wall foot is shaded";
}
#endif

}  // namespace
}  // namespace ferrow::render
