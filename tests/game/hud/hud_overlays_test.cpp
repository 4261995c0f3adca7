/*
 * Checks the HUD overlays one by one: edge vignettes, the focus band, the crosshair, the progress
 * panel, prompts and pulse rings. Each test calls one draw function on a recording canvas and
 * reads the commands back by type and index, so the order of the draw calls is part of what is
 * tested. Most expectations are pixel positions on the 1280 x 720 screen of the fixtures. The
 * crosshair also carries something over from one frame to the next, so its pulse test draws
 * several frames through the same UiRenderer.
 */
#include "ferrow/game/hud/hud_overlays.hpp"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "hud_fixtures.hpp"
#include "ferrow/ui/ui_renderer.hpp"
#include "ferrow/renderer/world/world_camera.hpp"

namespace ferrow::game {
namespace {

using namespace hud_test;

// Each edge has ten bands that together reach a quarter of the screen inwards: 600 / 4 / 10 = 15
// pixels high at top and bottom, 800 / 4 / 10 = 20 wide at the sides. The indices run top 0 to 9,
// bottom 10 to 19, left 20 to 29, right 30 to 39.
TEST(EdgeVignette, FortyBandsAlongTheEdgesOfAnEightHundredBySixHundredScreen) {
  Canvas canvas{{800.0f, 600.0f}};
  const ui::UiRenderer ui = screen_ui(800.0f, 600.0f);
  draw_edge_vignette(canvas, ui, {0.8f, 0.0f, 0.0f, 0.5f});
  const auto rects = canvas.all<Canvas::FillRect>();
  ASSERT_EQ(rects.size(), 40u);
  EXPECT_EQ(rects[0].rect, (gfx::Rect{0.0f, 0.0f, 800.0f, 15.0f}));
  EXPECT_EQ(rects[0].color, (gfx::Color{0.8f, 0.0f, 0.0f, 0.5f}));
  EXPECT_EQ(rects[9].rect, (gfx::Rect{0.0f, 135.0f, 800.0f, 15.0f}));
  // The alpha falls by a tenth of the full strength per band: band 9 keeps 0.5 * 0.1 = 0.05.
  EXPECT_FLOAT_EQ(rects[9].color.a, 0.5f * (1.0f - 9.0f / 10.0f));
  // Bottom: the band at the edge (k = 0) lies lowest.
  EXPECT_EQ(rects[10].rect, (gfx::Rect{0.0f, 585.0f, 800.0f, 15.0f}));
  // Sides: 20 wide, 300 high from y 150.
  EXPECT_EQ(rects[20].rect, (gfx::Rect{0.0f, 150.0f, 20.0f, 300.0f}));
  // The right side counts inwards from the edge: band 0 starts at 800 - 20 = 780, band 9 at 800 -
  // 200 = 600.
  EXPECT_EQ(rects[30].rect, (gfx::Rect{780.0f, 150.0f, 20.0f, 300.0f}));
  EXPECT_EQ(rects[39].rect, (gfx::Rect{600.0f, 150.0f, 20.0f, 300.0f}));
}

TEST(StatusVignettes, OneVignettePerStrengthAboveZeroInItsColour) {
  Canvas canvas;
  const ui::UiRenderer ui = screen_ui();
  StatusVignettes strengths;
  strengths.shield_hit = 0.5f;
  strengths.low_health_pulse = -1.0f;
  strengths.jam = 0.25f;
  // A NaN strength must draw nothing, just like the negative pulse. A test of the form "skip if at
  // most 0" would let it through, since that comparison is false for NaN.
  strengths.armor_hit = std::numeric_limits<float>::quiet_NaN();
  draw_status_vignettes(canvas, ui, strengths);
  const auto rects = canvas.all<Canvas::FillRect>();
  // Two strengths are above zero, with 40 bands each: the shield hit fills indices 0 to 39, the
  // jam 40 to 79.
  ASSERT_EQ(rects.size(), 80u);
  EXPECT_EQ(rects[0].color, (gfx::Color{0.2f, 0.4f, 1.0f, 0.5f}));
  EXPECT_EQ(rects[40].color, (gfx::Color{0.6f, 0.15f, 0.15f, 0.25f}));
}

TEST(FocusBand, PointerAtTheTopLeftCornerMasksOnlyWhatIsOnScreen) {
  Canvas canvas;
  const ui::UiRenderer ui = screen_ui();
  draw_focus_band(canvas, ui, {0.0f, 0.0f});
  // The disc's radius is an eighth of the screen height: 720 / 8 = 90 pixels.
  const float r = kHeight / 8.0f;
  const auto rects = canvas.all<Canvas::FillRect>();
  ASSERT_EQ(rects.size(), 2u);  // below, and right of the band; nothing above or left
  EXPECT_EQ(rects[0].rect, (gfx::Rect{0.0f, r, kWidth, kHeight - r}));
  EXPECT_EQ(rects[1].rect, (gfx::Rect{r, 0.0f, kWidth - r, r}));
  const auto triangles = canvas.all<Canvas::Triangle>();
  ASSERT_EQ(triangles.size(), 64u);
  // The first triangle (angles 0 to pi/32) closes on the lower right corner.
  EXPECT_EQ(triangles[0].c, (gfx::Point{r, r}));
  // Triangle 40 starts at 40 * pi / 32, which is 225 degrees; with y pointing down that is the
  // upper left. Its corner stays at (-90, -90): the rectangles are cut to the screen, the
  // triangles are not.
  EXPECT_EQ(triangles[40].c, (gfx::Point{-r, -r}));
  const auto rings = canvas.all<Canvas::Arc>();
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(rings[0].radius, r);
  EXPECT_EQ(canvas.all<Canvas::Line>().size(), 4u);
  EXPECT_EQ(canvas.all<Canvas::Polygon>().at(0).color, (gfx::Color{1.0f, 0.2f, 0.2f, 0.9f}));
}

// The disc's box runs from 550 to 730 across and from 270 to 450 down. The masks above and below
// take the full width, so the two at the sides cover just the 180 rows between them and no pixel
// is masked twice.
TEST(FocusBand, PointerInTheMiddleFramesTheDiscWithFourMasks) {
  Canvas canvas;
  const ui::UiRenderer ui = screen_ui();
  draw_focus_band(canvas, ui, {640.0f, 360.0f});
  const auto rects = canvas.all<Canvas::FillRect>();
  ASSERT_EQ(rects.size(), 4u);
  EXPECT_EQ(rects[0].rect, (gfx::Rect{0.0f, 0.0f, kWidth, 270.0f}));
  EXPECT_EQ(rects[1].rect, (gfx::Rect{0.0f, 450.0f, kWidth, 270.0f}));
  EXPECT_EQ(rects[2].rect, (gfx::Rect{0.0f, 270.0f, 550.0f, 180.0f}));
  EXPECT_EQ(rects[3].rect, (gfx::Rect{730.0f, 270.0f, 550.0f, 180.0f}));
}

// A camera centred on (10, 10) at 64 pixels per unit over the whole screen.
render::WorldCamera camera_on(float x, float y) {
  render::WorldCamera camera;
  camera.focus_x = x;
  camera.focus_y = y;
  camera.viewport_w = kWidth;
  camera.viewport_h = kHeight;
  return camera;
}

struct Ticks {
  float gap = 0.0f;  // from the centre to the inner end of the left tick
  gfx::Point center;
  gfx::Color color;
};
Ticks ticks_of(const Canvas& canvas) {
  const auto lines = canvas.all<Canvas::Line>();
  // A crosshair that was not drawn gives a gap of 0, below the 4 pixel floor, so the caller's
  // comparison fails instead of an index running out of range.
  if (lines.size() < 4) return {};
  const auto dot = canvas.all<Canvas::Polygon>().at(0);
  return {dot.center.x - lines[0].b.x, dot.center, lines[0].color};
}

TEST(Crosshair, PointerOnThePlayerKeepsTheSmallestGap) {
  Canvas canvas;
  ui::UiRenderer ui = screen_ui();
  CrosshairInput input;
  input.player = {10.0f, 10.0f};
  input.pointer = {640.0f, 360.0f};
  // The pointer lies on the player, at distance 0, but the spread is taken at a distance of at
  // least 1.
  input.spread = 0.01f;  // 0.64 px at distance 1: below the 4 px floor
  draw_crosshair(canvas, ui, camera_on(10.0f, 10.0f), input);
  const Ticks ticks = ticks_of(canvas);
  EXPECT_EQ(ticks.center, (gfx::Point{640.0f, 360.0f}));
  EXPECT_EQ(ticks.gap, 4.0f);
  EXPECT_EQ(ticks.color, (gfx::Color{0.0f, 1.0f, 0.0f, 0.8f}));
  const auto lines = canvas.all<Canvas::Line>();
  ASSERT_EQ(lines.size(), 4u);
  // The ticks are 10 pixels long: the left one starts at 640 - 4 - 10 = 626, and the last one ends
  // at 360 + 4 + 10 = 374.
  EXPECT_EQ(lines[0].a, (gfx::Point{626.0f, 360.0f}));
  EXPECT_EQ(lines[3].b, (gfx::Point{640.0f, 374.0f}));
}

TEST(Crosshair, GapAndColourFollowTheSpreadAtTheAimDistance) {
  // The gap is distance times spread times pixels per unit: 3 * 0.1 * 64 = 19.2 pixels for yellow
  // and 3 * 0.3 * 64 = 57.6 for red.
  const struct {
    float spread;
    float gap;
    gfx::Color color;
  } cases[] = {{0.1f, 3.0f * 0.1f * 64.0f, {1.0f, 1.0f, 0.0f, 0.8f}},
               {0.3f, 3.0f * 0.3f * 64.0f, {1.0f, 0.0f, 0.0f, 0.8f}}};
  for (const auto& c : cases) {
    Canvas canvas;
    ui::UiRenderer ui = screen_ui();
    CrosshairInput input;
    input.player = {10.0f, 10.0f};
    input.pointer = {640.0f + 3.0f * 64.0f, 360.0f};  // three units right
    input.spread = c.spread;
    draw_crosshair(canvas, ui, camera_on(10.0f, 10.0f), input);
    const Ticks ticks = ticks_of(canvas);
    EXPECT_NEAR(ticks.center.x, 640.0f + 192.0f, 1e-3f);
    EXPECT_NEAR(ticks.gap, c.gap, 1e-3f);
    EXPECT_EQ(ticks.color, c.color);
  }
}

TEST(Crosshair, EndOfACyclePulsesForEightyMilliseconds) {
  Canvas canvas;
  ui::UiRenderer ui = screen_ui();
  const render::WorldCamera camera = camera_on(10.0f, 10.0f);
  CrosshairInput input;
  input.player = {10.0f, 10.0f};
  input.pointer = {640.0f, 360.0f};
  // With 0.25 of 1.0 left, three quarters of the cycle have run, which is 36 ring segments after
  // the four ticks.
  input.weapon_cycle = proto::ReticleTimer{{}, 0.25f, 1.0f};
  input.now = 1.0;
  draw_crosshair(canvas, ui, camera, input);
  // While cycling: grey, with three quarters of the ring at max(4 + 10, 14) + 6.
  EXPECT_EQ(ticks_of(canvas).color, (gfx::Color{0.471f, 0.471f, 0.565f, 1.0f}));
  const auto lines = canvas.all<Canvas::Line>();
  ASSERT_EQ(lines.size(), 4u + 36u);
  EXPECT_NEAR(lines[4].a.y, 360.0f - 20.0f, 1e-3f);

  // Draws one frame without a cycle at time t. The calls below must go forward in time: the first
  // one after the cycling frame is what starts the pulse, and the later ones measure from it.
  const auto gap_at = [&](double t) {
    canvas.clear_commands();
    input.weapon_cycle.reset();
    input.now = t;
    draw_crosshair(canvas, ui, camera, input);
    return ticks_of(canvas).gap;
  };
  EXPECT_FLOAT_EQ(gap_at(2.0), 4.0f);      // the pulse starts
  // Halfway through the 80 ms the gap is 4 * 1.15 = 4.6 pixels.
  EXPECT_NEAR(gap_at(2.04), 4.6f, 1e-4f);  // +15 % at its height
  EXPECT_FLOAT_EQ(gap_at(2.08), 4.0f);     // over
  EXPECT_FLOAT_EQ(gap_at(2.1), 4.0f);
}

TEST(Crosshair, UnusableCameraOrSpreadDrawsNothingOutOfPlace) {
  Canvas canvas;
  ui::UiRenderer ui = screen_ui();
  CrosshairInput input;
  input.player = {10.0f, 10.0f};
  input.pointer = {700.0f, 300.0f};
  render::WorldCamera broken = camera_on(10.0f, 10.0f);
  // At zoom 0 a unit has no size on screen and a pointer position cannot be turned into a world
  // position, so the whole crosshair is left out.
  broken.zoom = 0.0f;
  draw_crosshair(canvas, ui, broken, input);
  EXPECT_TRUE(canvas.commands().empty());

  // A NaN spread is handled differently from a broken camera: the crosshair is still drawn, with
  // the smallest gap.
  input.spread = std::numeric_limits<float>::quiet_NaN();
  draw_crosshair(canvas, ui, camera_on(10.0f, 10.0f), input);
  const Ticks ticks = ticks_of(canvas);
  EXPECT_EQ(ticks.gap, 4.0f);
  EXPECT_TRUE(std::isfinite(ticks.center.x));
}

TEST(ActionProgress, PanelBarAndPercentage) {
  Canvas canvas;
  const ui::UiRenderer ui = screen_ui();
  const gfx::Color amber{1.0f, 0.8f, 0.0f, 1.0f};
  draw_action_progress(canvas, ui, "Reloading", amber, 0.5f);
  // The bar is 300 wide and centred, from x = 490; the panel reaches 20 pixels further on both
  // sides. Half progress fills 150 of the 300.
  const float bx = (kWidth - 300.0f) / 2.0f;
  const float top = kHeight - 170.0f;
  const auto rects = canvas.all<Canvas::FillRect>();
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[0].rect, (gfx::Rect{bx - 20.0f, top, 340.0f, 70.0f}));
  EXPECT_EQ(rects[2].rect, (gfx::Rect{bx, top + 35.0f, 150.0f, 20.0f}));
  EXPECT_EQ(rects[2].color, (gfx::Color{1.0f, 0.8f, 0.0f, 0.8f}));
  const auto name = text(canvas, "Reloading");
  ASSERT_TRUE(name);
  EXPECT_FLOAT_EQ(name->baseline.x, bx + (300.0f - width_of("Reloading", 18)) / 2.0f);
  ASSERT_TRUE(text(canvas, "50%"));

  canvas.clear_commands();
  // NaN counts as no progress. The fill is still recorded, with width 0, so it keeps index 2.
  draw_action_progress(canvas, ui, "Reloading", amber, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(canvas.all<Canvas::FillRect>()[2].rect.w, 0.0f);
  EXPECT_TRUE(text(canvas, "0%"));
}

TEST(HudPrompts, UnjamBoxIsCentredAboveTheBottom) {
  Canvas canvas;
  const ui::UiRenderer ui = screen_ui();
  draw_unjam_prompt(canvas, ui);
  const auto box = canvas.all<Canvas::FillRect>().at(0);
  // Centred across the screen: (1280 - 220) / 2 = 530.
  EXPECT_EQ(box.rect, (gfx::Rect{530.0f, kHeight - 228.0f, 220.0f, 28.0f}));
  const auto label = text(canvas, "[R] Unjam");
  ASSERT_TRUE(label);
  EXPECT_FLOAT_EQ(label->baseline.x, 530.0f + (220.0f - width_of("[R] Unjam", 18)) / 2.0f);
  EXPECT_EQ(label->size, 18);
}

TEST(PadStatus, PadWarningsShowAsTheyAreAndOtherTextsAsPrompts) {
  // The choice depends on the text. "Pad in use by Mira" is a warning and is shown unchanged,
  // while the bare "Pad in use" gets the [E] prefix and the prompt colours.
  const struct {
    std::string status;
    std::string shown;
    gfx::Color border;
    gfx::Color text;
  } cases[] = {
      {"Pad reloading\u2026",
       "Pad reloading\u2026",
       {0.902f, 0.784f, 0.196f, 0.5f},
       {0.784f, 0.784f, 0.831f, 0.5f}},
      {"Pad in use by Mira",
       "Pad in use by Mira",
       {0.902f, 0.784f, 0.196f, 0.5f},
       {0.784f, 0.784f, 0.831f, 0.5f}},
      {"Pad in use", "[E] Pad in use", {0.392f, 0.627f, 1.0f, 0.5f}, {1.0f, 1.0f, 1.0f, 0.5f}},
      {"Launch", "[E] Launch", {0.392f, 0.627f, 1.0f, 0.5f}, {1.0f, 1.0f, 1.0f, 0.5f}},
  };
  for (const auto& c : cases) {
    Canvas canvas;
    const ui::UiRenderer ui = screen_ui();
    draw_pad_status(canvas, ui, c.status, 0.5f, 500.0f);
    const auto label = text(canvas, c.shown);
    ASSERT_TRUE(label) << c.status;
    EXPECT_EQ(label->color, c.text) << c.status;
    EXPECT_EQ(canvas.all<Canvas::RectOutline>().at(0).color, c.border) << c.status;
    const gfx::TextMetrics m = gfx::measure_text(c.shown, gfx::Font::ui(), 22);
    const auto box = canvas.all<Canvas::FillRect>().at(0);
    // The box is the text plus 16 pixels left and right and 8 above and below, and its lower edge
    // ends 8 pixels above the given y, here at 492.
    EXPECT_EQ(box.rect, (gfx::Rect{(kWidth - (m.width + 32.0f)) / 2.0f, 500.0f - (m.height + 16.0f) - 8.0f,
                                   m.width + 32.0f, m.height + 16.0f}));
    // The opacity passed in multiplies the box's own 0.6, giving 0.3.
    EXPECT_FLOAT_EQ(box.color.a, 0.6f * 0.5f);
    EXPECT_FLOAT_EQ(label->baseline.y, box.rect.y + 8.0f + 0.8f * m.height);
  }
}

// The inner ring has 0.6 of the radius, the outer one 0.6 of the alpha, and a ring needs a radius
// above 1 and an alpha above 0.01. At alpha 0.015 the outer ring falls to 0.009 and drops out; at
// radius 1.5 the inner one falls to 0.9 and drops out.
TEST(HudPulseRings, RingsShowWhileBrightAndLargeEnough) {
  const struct {
    float radius;
    float alpha;
    std::size_t rings;
  } cases[] = {{20.0f, 0.5f, 2}, {20.0f, 0.015f, 1}, {20.0f, 0.01f, 0}, {1.5f, 0.5f, 1}, {1.0f, 0.5f, 0}};
  for (const auto& c : cases) {
    Canvas canvas;
    const PulseRing ring{100.0f, 200.0f, c.radius, c.alpha, 1, 1.0f};
    draw_pulse_rings(canvas, std::span(&ring, 1));
    EXPECT_EQ(canvas.all<Canvas::Arc>().size(), c.rings) << c.radius << " " << c.alpha;
  }
  Canvas canvas;
  // The last value scales the radius: 10 * 2 = 20 for the outer ring and 0.6 * 20 = 12 for the
  // inner one.
  const PulseRing ring{100.0f, 200.0f, 10.0f, 0.5f, 0, 2.0f};
  draw_pulse_rings(canvas, std::span(&ring, 1));
  const auto arcs = canvas.all<Canvas::Arc>();
  ASSERT_EQ(arcs.size(), 2u);
  EXPECT_EQ(arcs[0].radius, 12.0f);
  EXPECT_EQ(arcs[0].thickness, 1.5f);
  EXPECT_EQ(arcs[0].color, (gfx::Color{0.9f, 0.2f, 0.2f, 0.5f}));
  EXPECT_EQ(arcs[1].radius, 20.0f);
  EXPECT_FLOAT_EQ(arcs[1].color.a, 0.3f);
}

}  // namespace
}  // namespace ferrow::game
