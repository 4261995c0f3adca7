// One frame of the overlay fixture over the outpost map, drawn by ferrow-world-view
// --overlays fixture run as a child process through the real GL canvas and the
// embedded sheets. Set FERROW_OVERLAY_PICTURE to a file path to keep the frame.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/image.hpp"
#include "ferrow/renderer/world/sheet_textures.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/test_support/drawing_test.hpp"
#include "ferrow/test_support/paths.hpp"
#include "ferrow/test_support/temp_dir.hpp"
#include "ferrow/test_support/tool_runner.hpp"

#include "overlay_fixture.hpp"

namespace ferrow::render {
namespace {

constexpr std::uint32_t kWidth = 1280;
constexpr std::uint32_t kHeight = 720;

gfx::Image overlay_frame(const std::filesystem::path& out) {
  gfx::testing::use_one_raster_thread();
  const std::filesystem::path map =
      test::support_dir() / ".." / ".." / "tools" / "ferrow-maplight" / "maps" / "outpost.txt";
  const std::string at =
      std::to_string(scenes::kOverlayFocus.x) + "," + std::to_string(scenes::kOverlayFocus.y);
  const auto run = test::run_tool(
      FERROW_WORLD_VIEW,
      {"--map", map.string(), "--at", at, "--size", std::to_string(kWidth) + "x" + std::to_string(kHeight),
       "--overlays", "fixture", "--screenshot", out.string()},
      "");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::ifstream file(out, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
  auto image = gfx::decode_png(bytes);
  EXPECT_TRUE(image.ok());
  return image.ok() ? std::move(image).value() : gfx::Image{};
}

TEST(OverlayPicture, WorldOverlaysBarsAndMineShowTheirColours) {
  const test::TempDir dir;
  const char* keep = std::getenv("FERROW_OVERLAY_PICTURE");
  const gfx::Image image =
      overlay_frame(keep != nullptr ? std::filesystem::path(keep) : dir.path() / "overlays.png");
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);
  WorldCamera camera;
  camera.focus_x = scenes::kOverlayFocus.x;
  camera.focus_y = scenes::kOverlayFocus.y;
  camera.viewport_w = static_cast<float>(kWidth);
  camera.viewport_h = static_cast<float>(kHeight);

  // The first enemy's bars, k = 1: health fill red at (sx - 16 + 1, sy - 2.5 + 1), the
  // shield bar (full) blue 6 pixels above the anchor.
  const gfx::Point bar = camera.project({scenes::kFixtureEnemy.x, scenes::kFixtureEnemy.y - 0.6f});
  const auto bx = static_cast<std::uint32_t>(bar.x - 16.0f + 1.0f);
  const auto health_y = static_cast<std::uint32_t>(bar.y - 2.5f + 1.0f);
  const auto shield_y = static_cast<std::uint32_t>(bar.y - 6.0f + 1.0f);
  EXPECT_TRUE(gfx::testing::rgb_near(image, bx, health_y, 255, 64, 64));
  EXPECT_TRUE(gfx::testing::rgb_near(image, bx, shield_y, 77, 128, 255));
  // Past the health fill (60 %) lies the dark background of the bar.
  EXPECT_TRUE(gfx::testing::rgb_near(image, bx + 26, health_y, 89, 26, 26));

  // The armed mine: its sheet texel tinted (0.4, 0.4, 0.5) at light 1 and full pulse.
  auto sheet = gfx::decode_png(embedded_sheet_bytes(SheetSlot::Characters));
  ASSERT_TRUE(sheet.ok());
  const gfx::Point mine = camera.project({scenes::kFixtureMine.x, scenes::kFixtureMine.y});
  const gfx::testing::Rgba texel = gfx::testing::at(sheet.value(), 128 + 32, 1344 + 32);
  ASSERT_EQ(texel.a, 255);
  EXPECT_TRUE(
      gfx::testing::rgb_near(image, static_cast<std::uint32_t>(mine.x), static_cast<std::uint32_t>(mine.y),
                             static_cast<int>(texel.r * 0.4f + 0.5f), static_cast<int>(texel.g * 0.4f + 0.5f),
                             static_cast<int>(texel.b * 0.5f + 0.5f)));
}

}  // namespace
}  // namespace ferrow::render
