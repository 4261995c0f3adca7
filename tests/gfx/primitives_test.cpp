/*
 * Draws shapes on a cleared canvas and checks single pixels just inside and just outside their
 * edges, which pins down position, thickness, direction of y and direction of angles. Further
 * tests cover blending, the order of clears among draws, and how many draw calls a run of shapes
 * costs. The pixel tests end in a snapshot, while the draw call test flushes by hand and reads the
 * canvas counters.
 */
#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/test_support/drawing_test.hpp"

namespace ferrow::gfx::testing {
namespace {

// A pixel position and the colour expected there; alpha is not part of the check.
struct Probe {
  std::uint32_t x, y;
  int r, g, b;
};

// Takes one finished image for all its probes, and carries on after a mismatch so that one run
// reports every wrong pixel.
void expect_probes(const Image& image, const std::vector<Probe>& probes) {
  for (const Probe& p : probes) EXPECT_TRUE(rgb_near(image, p.x, p.y, p.r, p.g, p.b));
}

using PrimitivesTest = DrawingTest;

// A start of 10 and a width of 30 cover columns 10 to 39, and rows run from 20 to 59 in the same
// way. The far edge is exclusive, so column 40 and row 60 stay black.
TEST_F(PrimitivesTest, FilledRectangleCoversExactlyItsPixelsYDown) {
  canvas().clear(kBlack);
  canvas().draw_rect({10, 20, 30, 40}, {1, 0, 0, 1});
  expect_probes(snapshot(), {
                                {10, 20, 255, 0, 0},  // top-left pixel
                                {39, 59, 255, 0, 0},  // bottom-right pixel
                                {25, 21, 255, 0, 0},  // near the top: y grows downwards
                                {9, 20, 0, 0, 0},
                                {40, 20, 0, 0, 0},
                                {10, 19, 0, 0, 0},
                                {10, 60, 0, 0, 0},
                                {25, 230, 0, 0, 0},  // the mirrored place if y ran upwards
                            });
}

// The box covers columns 50 to 89 and rows 50 to 79. A thickness of 3 taken inwards fills columns
// 50 to 52 and 87 to 89, and rows 50 to 52 and 77 to 79.
TEST_F(PrimitivesTest, RectangleOutlineLiesInsideWithItsThickness) {
  canvas().clear(kBlack);
  canvas().draw_rect_outline({50, 50, 40, 30}, 3, {0, 1, 0, 1});
  expect_probes(snapshot(), {
                                {50, 50, 0, 255, 0},
                                {52, 65, 0, 255, 0},  // left edge, third column
                                {53, 65, 0, 0, 0},    // just inside
                                {70, 52, 0, 255, 0},  // top edge, third row
                                {70, 53, 0, 0, 0},
                                {87, 65, 0, 255, 0},  // right edge
                                {86, 65, 0, 0, 0},
                                {70, 77, 0, 255, 0},  // bottom edge
                                {70, 76, 0, 0, 0},
                                {89, 79, 0, 255, 0},
                                {90, 80, 0, 0, 0},  // outside
                                {49, 50, 0, 0, 0},
                            });
}

TEST_F(PrimitivesTest, LinesTrianglesPolygonsAndArcs) {
  canvas().clear(kBlack);
  const Color white = kWhite;
  // A thickness of 4 centred on y = 150 spans 148 to 152, so row 149 is lit and row 146 is not.
  canvas().draw_line({10, 150}, {100, 150}, 4, white);
  // The long side runs from (260, 150) to (200, 200). A point is inside while (x - 200) / 60 + (y
  // - 150) / 50 is below 1: about 0.37 for (210, 160), but 1.63 for (250, 190).
  canvas().draw_triangle({200, 150}, {260, 150}, {200, 200}, white);
  canvas().draw_polygon({60, 200}, 20, 20, 0, white);
  canvas().draw_ring({160, 200}, 20, 30, 4, white);
  // The four arc probes sit on the four axes at nearly the same distance from the centre, 18.5 to
  // 19.5 pixels, so it is the angle that decides which are lit. With y downwards, angles grow
  // clockwise on screen.
  canvas().draw_arc({260, 60}, 20, 8, 0, 90, 4, white);
  expect_probes(snapshot(), {
                                {50, 149, 255, 255, 255},   // line body
                                {50, 146, 0, 0, 0},         // beyond half the thickness
                                {105, 150, 0, 0, 0},        // past its end
                                {210, 160, 255, 255, 255},  // triangle inside
                                {250, 190, 0, 0, 0},        // beyond its hypotenuse
                                {60, 200, 255, 255, 255},   // polygon centre
                                {75, 200, 255, 255, 255},
                                {84, 200, 0, 0, 0},
                                {179, 200, 255, 255, 255},  // ring at 0 degrees
                                {160, 180, 255, 255, 255},  // ring at 270 degrees (up)
                                {160, 200, 0, 0, 0},        // hollow centre
                                {279, 60, 255, 255, 255},   // arc start (+x)
                                {260, 79, 255, 255, 255},   // arc end: 90 degrees is down
                                {241, 60, 0, 0, 0},         // 180 degrees: not swept
                                {260, 41, 0, 0, 0},         // 270 degrees: not swept
                            });
}

// Half red over blue gives 127.5 in both channels, which no byte can hold, so the comparison has
// to be a near one.
TEST_F(PrimitivesTest, HalfTransparentColourBlendsHalfway) {
  canvas().clear({0, 0, 1, 1});
  canvas().draw_rect({0, 0, 50, 50}, {1, 0, 0, 0.5f});
  canvas().draw_rect({60, 0, 50, 50}, {1, 1, 1, 0.0f});
  const Image image = snapshot();
  EXPECT_TRUE(rgb_near(image, 25, 25, 128, 0, 127));
  EXPECT_TRUE(rgb_near(image, 85, 25, 0, 0, 255));  // fully transparent draws nothing
}

// A clear moved ahead of the waiting draws would leave the first rectangle visible, and (25, 25)
// would read red instead of green.
TEST_F(PrimitivesTest, ClearIsDrawnInCallOrder) {
  canvas().draw_rect({0, 0, 50, 50}, {1, 0, 0, 1});
  canvas().clear({0, 1, 0, 1});
  canvas().draw_rect({0, 0, 10, 10}, {0, 0, 1, 1});
  const Image image = snapshot();
  EXPECT_TRUE(rgb_near(image, 25, 25, 0, 255, 0));
  EXPECT_TRUE(rgb_near(image, 5, 5, 0, 0, 255));
}

TEST_F(PrimitivesTest, ConsecutiveDrawsOfOneTextureAreOneDrawCall) {
  // Both textures hold the same bytes, so the last part shows that batches split on which texture
  // is used, not on its contents.
  const std::array<std::uint8_t, 4> white = {255, 255, 255, 255};
  auto a = canvas().create_texture(1, 1, white);
  auto b = canvas().create_texture(1, 1, white);
  ASSERT_TRUE(a.ok() && b.ok());
  canvas().clear(kBlack);
  // Flushing here keeps the clear and earlier work out of the count. The baseline is taken once,
  // so the later totals add up: 1, then 1 + 1 = 2, then 2 + 10 = 12.
  canvas().flush();
  const auto before = canvas().stats().draw_calls;
  // One call for all 5000 quads means a batch must have room for at least that many. The remainder
  // only keeps x between 0 and 299.
  for (int i = 0; i < 5000; ++i) canvas().draw_texture(*a, {static_cast<float>(i % 300), 10, 4, 4});
  canvas().flush();
  EXPECT_EQ(canvas().stats().draw_calls - before, 1U);

  // Solid shapes and text share the glyph atlas: a panel with its label is one call.
  for (int i = 0; i < 100; ++i) {
    canvas().draw_rect({0, 0, 100, 20}, {0.1f, 0.1f, 0.1f, 1});
    canvas().draw_text("Label", {4, 16}, Font::ui(), 16, kWhite);
    canvas().draw_line({0, 0}, {10, 10}, 1, kWhite);
  }
  canvas().flush();
  EXPECT_EQ(canvas().stats().draw_calls - before, 2U);

  // Alternating textures cannot batch.
  for (int i = 0; i < 10; ++i) canvas().draw_texture(i % 2 == 0 ? *a : *b, {0, 0, 4, 4});
  canvas().flush();
  EXPECT_EQ(canvas().stats().draw_calls - before, 12U);
}

}  // namespace
}  // namespace ferrow::gfx::testing
