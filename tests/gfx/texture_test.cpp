/*
 * Draws small textures and a render target onto the fixture's canvas, reads the picture back with
 * snapshot() or read_target() and compares single pixels. The texture tests start from one checker
 * of four different texels, so a pixel's colour tells which texel was sampled. The rest covers
 * refused pixel buffers, updates between two draws and the count of live textures, which is shared
 * by the whole process and so is compared with its value at the start.
 */
#include <array>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/test_support/drawing_test.hpp"

namespace ferrow::gfx::testing {
namespace {

// A 2 x 2 checker: red, green / blue, white.
constexpr std::array<std::uint8_t, 16> kChecker = {255, 0, 0,   255, 0,   255, 0,   255,
                                                   0,   0, 255, 255, 255, 255, 255, 255};

struct RGB {
  int r, g, b;
};
constexpr RGB kRed{255, 0, 0};
constexpr RGB kGreen{0, 255, 0};
constexpr RGB kBlue{0, 0, 255};
constexpr RGB kWhiteRgb{255, 255, 255};

// The colours expected in the four 20 x 20 quarters of the drawn square once the options are
// applied. They are named by place on the screen, not by place in the texture.
struct QuadrantCase {
  std::string name;
  TextureDraw options;
  RGB top_left, top_right, bottom_left, bottom_right;
};

using TextureTest = DrawingTest;

TEST_F(TextureTest, ScaledCheckerSamplesNearestWithFlipsTintAndRotation) {
  auto texture = canvas().create_texture(2, 2, kChecker);
  ASSERT_TRUE(texture.ok()) << texture.error().message();
  // The tint multiplies each channel: green's 255 times 0.5 is 127.5, expected as 128, and blue
  // times 0 is black. The quarter turn brings the bottom left texel (blue) to the top left and red
  // to the top right. A source of the right column spreads green over both upper quarters and
  // white over both lower ones.
  const std::vector<QuadrantCase> cases = {
      {"plain", {}, kRed, kGreen, kBlue, kWhiteRgb},
      {"flip x", {.flip_x = true}, kGreen, kRed, kWhiteRgb, kBlue},
      {"flip y", {.flip_y = true}, kBlue, kWhiteRgb, kRed, kGreen},
      {"tint", {.tint = {1, 0.5f, 0, 1}}, {255, 0, 0}, {0, 128, 0}, {0, 0, 0}, {255, 128, 0}},
      {"quarter turn clockwise", {.rotation = std::numbers::pi_v<float> / 2}, kBlue, kRed, kWhiteRgb, kGreen},
      {"source: right column", {.source = Rect{1, 0, 1, 2}}, kGreen, kGreen, kWhiteRgb, kWhiteRgb},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    canvas().clear(kBlack);
    canvas().draw_texture(*texture, {100, 100, 40, 40}, c.options);
    const Image image = snapshot();
    // The square covers pixels 100 to 139, so the texels meet between 119 and 120. Probing right
    // at that seam shows nearest sampling: smooth filtering would mix the neighbouring colours
    // there.
    EXPECT_TRUE(rgb_near(image, 101, 101, c.top_left.r, c.top_left.g, c.top_left.b));
    EXPECT_TRUE(rgb_near(image, 119, 119, c.top_left.r, c.top_left.g, c.top_left.b));
    EXPECT_TRUE(rgb_near(image, 120, 101, c.top_right.r, c.top_right.g, c.top_right.b));
    EXPECT_TRUE(rgb_near(image, 138, 119, c.top_right.r, c.top_right.g, c.top_right.b));
    EXPECT_TRUE(rgb_near(image, 101, 120, c.bottom_left.r, c.bottom_left.g, c.bottom_left.b));
    EXPECT_TRUE(rgb_near(image, 138, 138, c.bottom_right.r, c.bottom_right.g, c.bottom_right.b));
    // One pixel outside the square at opposite corners keeps the clear colour, so 140 is already
    // past the end.
    EXPECT_TRUE(rgb_near(image, 99, 99, 0, 0, 0));
    EXPECT_TRUE(rgb_near(image, 140, 140, 0, 0, 0));
  }
}

TEST_F(TextureTest, RejectsPixelBuffersOfTheWrongSize) {
  // A 2 x 2 texture of four bytes per texel takes 16 bytes; this is one short.
  const std::vector<std::uint8_t> short_buffer(15, 0);
  EXPECT_FALSE(canvas().create_texture(2, 2, short_buffer).ok());
  // No bytes is the matching length for a width of 0, so it is the empty side itself that must be
  // refused.
  EXPECT_FALSE(canvas().create_texture(0, 2, {}).ok());
  EXPECT_FALSE(canvas().create_texture(kMaxImageSide + 1, 1, {}).ok());
  auto texture = canvas().create_texture(2, 2, kChecker);
  ASSERT_TRUE(texture.ok());
  // An update is held to the size the texture was made with.
  EXPECT_FALSE(canvas().update_texture(*texture, short_buffer).ok());
}

TEST_F(TextureTest, UpdatedTexelsShowInTheNextDraw) {
  auto texture = canvas().create_texture(2, 2, kChecker);
  ASSERT_TRUE(texture.ok());
  canvas().clear(kBlack);
  canvas().draw_texture(*texture, {0, 0, 20, 20});
  std::array<std::uint8_t, 16> all_blue{};
  // Sets the blue and alpha bytes of each texel; red and green stay 0.
  for (std::size_t i = 0; i < 16; i += 4) all_blue[i + 2] = all_blue[i + 3] = 255;
  ASSERT_TRUE(canvas().update_texture(*texture, all_blue).ok());
  // Both draws belong to one picture with no read back between them. If the first were carried out
  // only after the update, its square would turn blue as well.
  canvas().draw_texture(*texture, {40, 0, 20, 20});
  const Image image = snapshot();
  EXPECT_TRUE(rgb_near(image, 2, 2, 255, 0, 0));  // drawn before the update
  EXPECT_TRUE(rgb_near(image, 42, 2, 0, 0, 255));
}

TEST_F(TextureTest, RenderTargetKeepsItsPixelsOneToOneAndDrawsRightWayUp) {
  auto target = canvas().create_render_target(64, 32);
  ASSERT_TRUE(target.ok()) << target.error().message();
  canvas().clear(kBlack);
  canvas().begin_target(*target);
  // Between begin_target() and end_target() the canvas takes the target's size, and afterwards the
  // window's again.
  EXPECT_EQ(canvas().surface_size(), (Point{64, 32}));
  canvas().clear({0, 0, 1, 1});
  canvas().draw_rect({0, 0, 16, 8}, {1, 0, 0, 1});  // top-left corner of the image
  canvas().end_target();
  EXPECT_EQ(canvas().surface_size(), (Point{320, 240}));

  auto pixels = window_->read_target(*target);
  ASSERT_TRUE(pixels.ok());
  // The red rectangle covers columns 0 to 15 and rows 0 to 7, so (15, 7) is its last pixel and
  // (16, 8) lies just past its corner.
  EXPECT_TRUE(rgb_near(*pixels, 0, 0, 255, 0, 0));
  EXPECT_TRUE(rgb_near(*pixels, 15, 7, 255, 0, 0));
  EXPECT_TRUE(rgb_near(*pixels, 16, 8, 0, 0, 255));
  EXPECT_TRUE(rgb_near(*pixels, 63, 31, 0, 0, 255));

  canvas().draw_texture(target->texture(), {200, 100, 64, 32});
  const Image screen = snapshot();
  EXPECT_TRUE(rgb_near(screen, 200, 100, 255, 0, 0));
  EXPECT_TRUE(rgb_near(screen, 215, 107, 255, 0, 0));
  // Were the image upside down, its eight red rows would land on 124 to 131 and this pixel would
  // be red.
  EXPECT_TRUE(rgb_near(screen, 215, 125, 0, 0, 255));  // the bottom rows are not red
  EXPECT_TRUE(rgb_near(screen, 263, 131, 0, 0, 255));
  EXPECT_TRUE(rgb_near(screen, 199, 100, 0, 0, 0));
}

// The live count follows the textures themselves: a copy of a handle is not
// another texture, and the last copy dropped frees it. Render targets count
// with their texture.
TEST_F(TextureTest, TheLiveCountFollowsTheTexturesThatExist) {
  const std::uint64_t before = live_texture_count();
  {
    auto texture = canvas().create_texture(2, 2, kChecker);
    ASSERT_TRUE(texture.ok());
    // The copy shares the texture, so the count rises by one and not by two.
    const Texture copy = *texture;
    EXPECT_EQ(live_texture_count(), before + 1);
    auto target = canvas().create_render_target(8, 8);
    ASSERT_TRUE(target.ok());
    EXPECT_EQ(live_texture_count(), before + 2);
  }
  EXPECT_EQ(live_texture_count(), before);
}

}  // namespace
}  // namespace ferrow::gfx::testing
