/*
 * Checks the text EntityRenderer puts on a canvas: each test creates a renderer, most then send
 * glyphs, labels or name tags through a WorldCamera, and the canvas is read back. CountingCanvas
 * serves the tests about how often text is measured, RecordingCanvas those about position, size
 * and colour. Creation has to come first because it fills the glyph cache that later draws read.
 * The default overlay camera puts world (10, 10) at pixel (640, 360) with 64 pixels to a world
 * unit, and the expected coordinates follow from that.
 */
#include "ferrow/renderer/world/entity_renderer.hpp"

#include <gtest/gtest.h>

#include "ferrow/gfx/counting_canvas.hpp"
#include "ferrow/gfx/recording_canvas.hpp"

#include "overlay_test_support.hpp"
#include "ferrow/renderer/world/world_camera.hpp"

namespace ferrow::render {
namespace {

using gfx::RecordingCanvas;
using testing::near;
using testing::overlay_camera;

struct TierCase {
  float k;
  TextSizeTier tier;
  std::uint16_t glyph_size;
};

TEST(EntityRenderer, TierFollowsThePixelScaleAndSetsTheFontSize) {
  // A bound belongs to the larger tier: 1.2 is already Large while 1.19 is Normal, and 0.6 is
  // Small while 0.59 is Smaller.
  const TierCase cases[] = {
      {1.2f, TextSizeTier::Large, 85}, {1.19f, TextSizeTier::Normal, 64},  {0.9f, TextSizeTier::Normal, 64},
      {0.6f, TextSizeTier::Small, 48}, {0.59f, TextSizeTier::Smaller, 32}, {0.1f, TextSizeTier::Smaller, 32},
  };
  gfx::CountingCanvas canvas;
  const EntityRenderer renderer = EntityRenderer::create(canvas, gfx::Font::ui());
  for (const TierCase& c : cases) {
    EXPECT_EQ(text_size_tier(c.k), c.tier) << c.k;
    EXPECT_EQ(renderer.tier_font_size(c.tier), c.glyph_size) << c.k;
  }
}

TEST(EntityRenderer, ConstructionMeasuresEveryPrewarmGlyphAtEveryTier) {
  gfx::CountingCanvas canvas;
  const EntityRenderer renderer = EntityRenderer::create(canvas, gfx::Font::ui());
  // 99 glyphs at four tiers make 396 measurements, but the cache ends with 4 * 84 = 336 entries. A
  // glyph that occurs again in the list is measured again and lands on the entry it already has.
  EXPECT_EQ(gfx::decode_utf8(kPrewarmGlyphs).size(), 99u);
  EXPECT_EQ(canvas.counts().measures, 4u * 99u);
  EXPECT_EQ(renderer.glyph_cache_size(), 4u * 84u);
  EXPECT_EQ(renderer.palette()[3], (gfx::Color{1.0f, 1.0f, 0.0f, 1.0f}));
  EXPECT_EQ(renderer.palette()[4], (gfx::Color{1.0f, 0.8f, 0.0f, 1.0f}));
}

TEST(EntityRenderer, PrewarmedGlyphsDrawWithoutMeasuringAndAMissIsMeasuredOnce) {
  gfx::CountingCanvas canvas;
  EntityRenderer renderer = EntityRenderer::create(canvas, gfx::Font::ui());
  // Creation has already counted its own measurements, so without this reset the zero expected
  // below could not hold.
  canvas.reset_counts();
  for (const float zoom : {0.8f, 1.0f, 1.5f, 2.0f}) {
    const WorldCamera camera = overlay_camera(zoom);
    for (const char32_t c : {U'?', U'!', U'v', U'V', U's', U'X', U'.', U'<', U'>'}) {
      renderer.draw_glyph(canvas, c, gfx::kWhite, camera, 10.5f, 10.5f);
    }
  }
  EXPECT_EQ(canvas.counts().measures, 0u);
  EXPECT_EQ(canvas.counts().texts, 4u * 9u);

  const WorldCamera camera = overlay_camera();
  // '%' is not among the prewarmed glyphs. The first draw measures it and stores the result, and
  // the second, at another point but the same scale, finds it there. Drawing can therefore grow
  // the cache, which is why the renderer is not const here.
  renderer.draw_glyph(canvas, U'%', gfx::kWhite, camera, 10.5f, 10.5f);
  renderer.draw_glyph(canvas, U'%', gfx::kWhite, camera, 11.5f, 10.5f);
  EXPECT_EQ(canvas.counts().measures, 1u);
  EXPECT_EQ(renderer.glyph_cache_size(), 4u * 84u + 1u);
}

TEST(EntityRenderer, GlyphIsCentredOnItsPointAndSkippedAtTheFarEdge) {
  RecordingCanvas canvas;
  EntityRenderer renderer = EntityRenderer::create(canvas, gfx::Font::ui());
  const WorldCamera camera = overlay_camera();
  renderer.draw_glyph(canvas, U'X', gfx::kWhite, camera, 11.0f, 9.0f);  // (704, 296)
  // Ten units right of the centre is 640 + 10 * 64 = 1280, one past the last column. The point
  // alone decides, so the glyph is dropped although its left half would still reach the screen.
  renderer.draw_glyph(canvas, U'X', gfx::kWhite, camera, 20.0f, 9.0f);  // sx = 1280: off screen
  const auto texts = canvas.all<RecordingCanvas::Text>();
  ASSERT_EQ(texts.size(), 1u);
  const gfx::TextMetrics m = gfx::measure_text("X", gfx::Font::ui(), 64);
  EXPECT_EQ(texts[0].text, "X");
  EXPECT_EQ(texts[0].size, 64);
  EXPECT_FLOAT_EQ(texts[0].baseline.x, 704.0f - 0.5f * m.width);
  // Half the height above the point is the top of the text box; offset_y leads from there down to
  // the baseline.
  EXPECT_FLOAT_EQ(texts[0].baseline.y, 296.0f - 0.5f * m.height + m.offset_y);
}

struct TextSizeCase {
  float zoom;
  std::uint16_t label_size;
  std::uint16_t tag_size;
};

TEST(EntityRenderer, LabelAndTagSizesComeFromTheTruncatedTierSize) {
  // At zoom 1.0 a label is 24 of the 64-pixel tier, a ratio of 0.375. The smaller zoom 0.8
  // enlarges the text: 85 * 0.375 = 31.875, which must be cut to 31 and not rounded to 32.
  const TextSizeCase cases[] = {{1.0f, 24, 20}, {0.8f, 31, 27}};
  for (const TextSizeCase& c : cases) {
    RecordingCanvas canvas;
    EntityRenderer renderer = EntityRenderer::create(canvas, gfx::Font::ui());
    const WorldCamera camera = overlay_camera(c.zoom);
    const WorldLabel label{"12", 10.0f, 10.0f, gfx::kWhite};
    renderer.draw_world_labels(canvas, std::span(&label, 1), camera);
    renderer.draw_name_tags(canvas, std::span(&label, 1), camera);
    const auto texts = canvas.all<RecordingCanvas::Text>();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].size, c.label_size) << c.zoom;
    EXPECT_EQ(texts[1].size, c.tag_size) << c.zoom;
  }
}

TEST(EntityRenderer, LabelsAreCentredAndOffScreenOnesSkipped) {
  RecordingCanvas canvas;
  EntityRenderer renderer = EntityRenderer::create(canvas, gfx::Font::ui());
  const WorldLabel labels[] = {{"-25", 10.0f, 10.0f, {1.0f, 0.0f, 0.0f, 1.0f}},
                               {"far", -30.0f, 10.0f, gfx::kWhite}};
  // The second label projects to 640 - 40 * 64 = -1920, far left of the view, so one text is left.
  renderer.draw_world_labels(canvas, labels, overlay_camera());
  const auto texts = canvas.all<RecordingCanvas::Text>();
  ASSERT_EQ(texts.size(), 1u);
  const gfx::TextMetrics m = gfx::measure_text("-25", gfx::Font::ui(), 24);
  EXPECT_FLOAT_EQ(texts[0].baseline.x, 640.0f - 0.5f * m.width);
  EXPECT_FLOAT_EQ(texts[0].baseline.y, 360.0f - 0.5f * m.height + m.offset_y);
  EXPECT_EQ(texts[0].color, (gfx::Color{1.0f, 0.0f, 0.0f, 1.0f}));
}

TEST(EntityRenderer, NameTagBoxStandsOnItsPointEvenForAnEmptyText) {
  RecordingCanvas canvas;
  EntityRenderer renderer = EntityRenderer::create(canvas, gfx::Font::ui());
  const WorldLabel tags[] = {{"", 10.0f, 10.0f, {1.0f, 1.0f, 1.0f, 0.5f}}, {"Hi", 11.0f, 10.0f, gfx::kWhite}};
  renderer.draw_name_tags(canvas, tags, overlay_camera());
  const auto boxes = canvas.all<RecordingCanvas::FillRect>();
  const auto texts = canvas.all<RecordingCanvas::Text>();
  ASSERT_EQ(boxes.size(), 2u);
  ASSERT_EQ(texts.size(), 2u);
  // With no text the box is pure padding: 6 pixels on either side and 4 above and below give 12 by
  // 8. It is centred on x = 640 and its bottom edge, 352 + 8, rests on the point at y = 360.
  EXPECT_EQ(boxes[0].rect, (gfx::Rect{634.0f, 352.0f, 12.0f, 8.0f}));
  // The box is black at 0.55 opacity times the alpha of the tag's own colour: 0.55 * 0.5 = 0.275.
  EXPECT_TRUE(near(boxes[0].color, {0.0f, 0.0f, 0.0f, 0.275f}));

  const gfx::TextMetrics m = gfx::measure_text("Hi", gfx::Font::ui(), 20);
  const float left = 704.0f - (m.width + 12.0f) / 2.0f;
  const float top = 360.0f - (m.height + 8.0f);
  EXPECT_EQ(boxes[1].rect, (gfx::Rect{left, top, m.width + 12.0f, m.height + 8.0f}));
  EXPECT_TRUE(near(boxes[1].color, {0.0f, 0.0f, 0.0f, 0.55f}));
  EXPECT_FLOAT_EQ(texts[1].baseline.x, left + 6.0f);
  EXPECT_FLOAT_EQ(texts[1].baseline.y, top + 4.0f + m.offset_y);
}

TEST(EntityRenderer, AnInvalidCameraDrawsNothing) {
  RecordingCanvas canvas;
  EntityRenderer renderer = EntityRenderer::create(canvas, gfx::Font::ui());
  // A zoom of zero makes the camera invalid, and the three draw calls must each notice it before
  // they issue a command.
  WorldCamera camera = overlay_camera(0.0f);
  const WorldLabel label{"x", 10.0f, 10.0f, gfx::kWhite};
  renderer.draw_glyph(canvas, U'X', gfx::kWhite, camera, 10.0f, 10.0f);
  renderer.draw_world_labels(canvas, std::span(&label, 1), camera);
  renderer.draw_name_tags(canvas, std::span(&label, 1), camera);
  EXPECT_TRUE(canvas.commands().empty());
}

}  // namespace
}  // namespace ferrow::render
