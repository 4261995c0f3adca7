/*
 * Draws projectiles, ability telegraphs and throwables from snapshots onto a canvas. Each pass
 * stops on an invalid camera, skips entries with non-finite fields and draws nothing for a
 * position where the light sampling yields no level. Positions and most lengths are in tiles and
 * become pixels through the camera. The telegraph pass works out its time-based pulses once and
 * hands them to a helper chosen by the telegraph's kind, while progress drives the size, colour
 * and alpha of each effect.
 */
#include "ferrow/renderer/world/projectiles.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "ferrow/renderer/world/entity_renderer.hpp"

#include "world/draw_basics.hpp"

namespace ferrow::render {

namespace {

// ---- projectiles ----
constexpr gfx::Color kKineticTracer = gfx::Color::from_rgba8(255, 230, 150);
constexpr gfx::Color kSabotTracer = gfx::Color::from_rgba8(150, 200, 255);
// Both ends of this range of ammo indices are inclusive.
constexpr std::uint8_t kFirstSabot = 3;
constexpr std::uint8_t kLastSabot = 5;
constexpr float kTracerGrowth = 18.0f;  // tiles of flight until full length
constexpr float kTracerMaxLength = 5.0f;
constexpr std::array<float, 6> kTracerStops = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
// One entry per segment between two stops, so this array must stay one shorter than kTracerStops:
// the drawing loop reads points[i + 1].
constexpr std::array<float, 5> kTracerAlphas = {0.8f, 0.6f, 0.4f, 0.2f, 0.0f};
constexpr float kTracerWidth = 2.0f;

// ---- telegraphs ----
constexpr float kTilePixels = 64.0f;  // design pixels per tile
constexpr std::uint32_t kDiscSegments = 20;
// In tiles, like the charge distance and reach and the callout lift below; the callout padding is
// in pixels.
constexpr float kMinTrailLength = 0.1f;
constexpr float kMinChargeDistance = 0.01f;
constexpr float kChargeReach = 0.6f;
constexpr float kCalloutLift = 1.5f;
constexpr float kCalloutSizeFactor = 0.32f;
constexpr float kCalloutFade = 0.15f;
constexpr float kCalloutPadX = 6.0f;
constexpr float kCalloutPadY = 4.0f;
constexpr float kCalloutBoxAlpha = 0.65f;

// ---- throwables ----
constexpr std::array<float, 6> kArcFactors = {-6.0f, -8.0f, -4.0f, -12.0f, -2.0f, -6.0f};
// Indexed by throwable type, in step with kArcFactors and kThrowableCellX. A new type needs an
// entry in all three, since the index is reduced modulo the size of this array and then used for
// the cell as well.
constexpr std::array<gfx::Color, 6> kThrowableTints = {{
    {0.5f, 0.6f, 0.3f, 1.0f},
    {0.6f, 0.6f, 0.7f, 1.0f},
    {0.4f, 0.4f, 0.5f, 1.0f},
    {1.0f, 0.8f, 0.2f, 1.0f},
    {0.3f, 0.5f, 0.9f, 1.0f},
    {1.0f, 0.4f, 0.1f, 1.0f},
}};
// The last two cells are not in ascending order: type 4 reads x = 320 and type 5 reads x = 256.
constexpr std::array<float, 6> kThrowableCellX = {0.0f, 64.0f, 128.0f, 192.0f, 320.0f, 256.0f};
constexpr float kThrowableCellY = 1344.0f;
constexpr float kThrowableCell = 64.0f;
constexpr float kShadowFromHeight = 0.1f;
constexpr gfx::Color kGroundShadow{0.0f, 0.0f, 0.0f, 0.3f};

bool finite(Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

// The optional target and radius are checked only when present, so a telegraph without them still
// passes.
bool finite(const proto::AbilityTelegraphSnapshot& t) {
  return finite(t.position) && std::isfinite(t.progress) && (!t.target || finite(*t.target)) &&
         (!t.radius || std::isfinite(*t.radius));
}

gfx::Point add(gfx::Point a, gfx::Point b) {
  return {a.x + b.x, a.y + b.y};
}

}  // namespace

TelegraphPulses telegraph_pulses(float t) {
  TelegraphPulses p;
  p.p6 = 0.9f + 0.1f * std::sin(6.0f * t);
  p.p10 = 0.9f + 0.1f * std::sin(10.0f * t);
  p.p20 = 0.9f + 0.1f * std::sin(20.0f * t);
  p.q12a = 0.7f + 0.3f * std::sin(12.0f * t);
  p.q12b = 0.8f + 0.2f * std::sin(12.0f * t);
  p.w8 = 0.1f * std::sin(8.0f * t);
  p.j40 = std::sin(40.0f * t);
  p.j35 = std::cos(35.0f * t);
  return p;
}

// Gives two dots per tile, rounded up: length 3.2 gives 7. NaN and lengths of zero or less give 0.
// The limit is compared as a float before the cast, because converting a float too large for the
// integer type is undefined.
std::uint32_t trail_dot_count(float length) {
  const float n = std::ceil(2.0f * length);
  if (!(n > 0.0f)) return 0;
  return n >= static_cast<float>(kMaxTrailDots) ? kMaxTrailDots : static_cast<std::uint32_t>(n);
}

// Indices 0 to 2 and a missing ammo type get the kinetic colour, 3 to 5 the sabot colour, and
// anything higher is white.
gfx::Color tracer_color(std::optional<ItemKind> ammo) {
  if (!ammo) return kKineticTracer;
  const std::uint8_t i = ammo->index();
  if (i < kFirstSabot) return kKineticTracer;
  if (i <= kLastSabot) return kSabotTracer;
  return gfx::kWhite;
}

// Grows linearly and then holds: 9 tiles of flight give length 2.5, and 18 or more give 5.
float tracer_length(float distance_traveled) {
  return std::min(distance_traveled / kTracerGrowth, 1.0f) * kTracerMaxLength;
}

// A parabola that is zero at both ends of the flight. The factors are negative and so is progress
// - 1, which makes the height positive; it peaks halfway at a quarter of the factor's size, so -8
// gives 2 tiles at 0.5. NaN or finished progress gives 0.
float throwable_height(proto::ThrowableType type, float progress) {
  if (!(progress < 1.0f)) return 0.0f;
  const float k = kArcFactors[static_cast<std::size_t>(type) % kArcFactors.size()];
  return k * progress * (progress - 1.0f);
}

// ---------------------------------------------------------------------------------
// Projectiles

void EntityRenderer::draw_projectiles(gfx::Canvas& canvas,
                                      std::span<const proto::ProjectileSnapshot> projectiles,
                                      const LightField& light, const WorldCamera& camera,
                                      std::span<const std::optional<float>> levels) const {
  if (!camera.valid()) return;
  // The levels are used only when there is exactly one per projectile. Otherwise each projectile
  // samples the light field itself, so a list of the wrong length is never indexed.
  const bool sampled = levels.size() == projectiles.size();
  // World lengths to pixels; the tail points follow from the projected head.
  const float px_x = camera.scale_x / camera.divisor();
  const float px_y = camera.scale_y / camera.divisor();
  for (std::size_t i = 0; i < projectiles.size(); ++i) {
    const proto::ProjectileSnapshot& p = projectiles[i];
    // Non-finite fields would give NaN tracer points past the tested head.
    if (!finite(p.position) || !std::isfinite(p.rotation) || !std::isfinite(p.distance_traveled)) continue;
    const float x = p.position.x;
    const float y = p.position.y;
    const gfx::Point head = camera.project({x, y});
    // The head alone decides visibility; a tracer whose head is off screen is dropped even if its
    // tail would show.
    if (!camera.on_screen(head)) continue;
    const std::optional<float> level = sampled ? levels[i] : sample_light(light, kSampleVisibleOnly, x, y);
    if (!level) continue;
    const float l = *level;
    const gfx::Color base = tracer_color(p.ammo_type);
    const float length = tracer_length(p.distance_traveled);
    const float c = std::cos(p.rotation) * length * px_x;
    const float s = std::sin(p.rotation) * length * px_y;
    std::array<gfx::Point, kTracerStops.size()> points{};
    // This i shadows the projectile index. The points run backwards from the head: with length 5,
    // rotation 0 and 32 pixels per tile, they lie 0, 32, 64, 96, 128 and 160 pixels behind it.
    for (std::size_t i = 0; i < kTracerStops.size(); ++i) {
      const float f = kTracerStops[i];
      points[i] = {head.x - f * c, head.y - f * s};
    }
    for (std::size_t i = 0; i < kTracerAlphas.size(); ++i) {
      // Light dims the colour but not the alpha, which falls from 0.8 at the head to 0 on the last
      // segment.
      canvas.draw_line(points[i], points[i + 1], kTracerWidth,
                       {l * base.r, l * base.g, l * base.b, kTracerAlphas[i]});
    }
  }
}

// ---------------------------------------------------------------------------------
// Telegraphs

void EntityRenderer::draw_telegraphs(gfx::Canvas& canvas,
                                     std::span<const proto::AbilityTelegraphSnapshot> telegraphs,
                                     const LightField& light, const WorldCamera& camera, float time) {
  if (!camera.valid()) return;
  const TelegraphPulses pulses = telegraph_pulses(time);
  for (const proto::AbilityTelegraphSnapshot& t : telegraphs) {
    if (!finite(t)) continue;
    if (t.kind == proto::TelegraphKind::Hidden) continue;
    // Used only as a visibility test: the level is dropped and telegraphs are not dimmed. The
    // target's position is not sampled.
    if (!sample_light(light, kSampleVisibleOnly, t.position.x, t.position.y)) continue;
    draw_telegraph(canvas, t, camera, pulses, time);
  }
}

// Draws one telegraph by kind. Kinds that reach towards a target or draw away from their position
// make their own screen test; the others rely on at_on_screen. The caller has already rejected
// non-finite fields.
void EntityRenderer::draw_telegraph(gfx::Canvas& canvas, const proto::AbilityTelegraphSnapshot& t,
                                    const WorldCamera& camera, const TelegraphPulses& pulses, float time) {
  const float k = camera.pixel_scale();
  const float p = t.progress;
  const gfx::Point at = camera.project({t.position.x, t.position.y});
  const bool at_on_screen = camera.on_screen(at);
  switch (t.kind) {
    case proto::TelegraphKind::Line: {
      if (!t.target) return;
      const gfx::Point target = camera.project({t.target->x, t.target->y});
      // Skipped only when both ends are off screen, so a line with one visible end is still drawn.
      if (!at_on_screen && !camera.on_screen(target)) return;
      // The clamp stops the pulse from pushing alpha past 1 near full progress and from dimming
      // the line below 0.15 at the start.
      const float a = std::clamp(0.8f * p + 0.2f + pulses.w8, 0.15f, 1.0f);
      const gfx::Color red{1.0f, 0.0f, 0.0f, a};
      canvas.draw_line(at, target, 3.0f * p * p + 1.0f, red);
      canvas.draw_polygon(target, kDiscSegments, 3.0f * p * p + 2.0f, 0.0f, red);
      return;
    }
    case proto::TelegraphKind::Chevron:
      if (at_on_screen) draw_rising_glyph(canvas, t, camera, time);
      return;
    case proto::TelegraphKind::Ring: {
      if (!at_on_screen) return;
      // The radius is in tiles. Without one the ring grows with progress up to 5 tiles: at p = 0.4
      // it is 2 tiles, or 128 design pixels before scaling by k.
      const float r = t.radius.value_or(5.0f * p) * kTilePixels * k;
      const float b = 0.8f * (1.0f - 0.7f * p);
      canvas.draw_ring(at, r, kRingSegments, 2.0f, {0.3f, 0.6f, 1.0f, pulses.p10 * b});
      if (r > 10.0f) canvas.draw_ring(at, r / 2.0f, kRingSegments, 1.0f, {0.3f, 0.6f, 1.0f, b / 2.0f});
      return;
    }
    case proto::TelegraphKind::Trail: draw_dotted_trail(canvas, t, camera); return;
    case proto::TelegraphKind::Circles: {
      if (!at_on_screen) return;
      const float r = (8.0f * p + 4.0f) * k;
      canvas.draw_polygon(at, kDiscSegments, r, 0.0f, {1.0f, 0.6f, 0.2f, pulses.q12b * p});
      canvas.draw_polygon(at, kDiscSegments, 1.5f * r, 0.0f, {1.0f, 0.4f, 0.0f, 0.4f * pulses.q12b * p});
      return;
    }
    case proto::TelegraphKind::Flash: draw_charge(canvas, t, camera, pulses); return;
    case proto::TelegraphKind::Label:
      // The label check belongs here because draw_callout reads the label without testing it.
      // Finished telegraphs show no callout.
      if (at_on_screen && p < 1.0f && t.label) draw_callout(canvas, t, camera, pulses);
      return;
    case proto::TelegraphKind::Hidden:
    default: return;
  }
}

void EntityRenderer::draw_rising_glyph(gfx::Canvas& canvas, const proto::AbilityTelegraphSnapshot& t,
                                       const WorldCamera& camera, float time) {
  const float p = t.progress;
  const float x = t.position.x;
  // y grows downwards, so subtracting lifts the glyph, from 0.6 tiles above the position at the
  // start to 1 tile at full progress.
  const float gy = t.position.y - (0.4f * p + 0.6f);
  // The flicker speeds up from 4 to 12 radians per second as progress goes from 0 to 1.
  const float n = 0.85f + 0.15f * std::sin((8.0f * p + 4.0f) * time);
  const gfx::Color color{1.0f, 1.0f - 0.7f * p, 0.2f - 0.2f * p, (0.6f * p + 0.4f) * n};
  const char32_t glyph = p < 0.33f ? U'.' : (p < 0.66f ? U'v' : U'V');
  draw_glyph(canvas, glyph, color, camera, x, gy);
  if (p > 0.5f) {
    // Starts from alpha 0 at the threshold, so the side glyphs fade in rather than pop up. The
    // target line below does the same from 0.75.
    const gfx::Color side{color.r, color.g, color.b, (p - 0.5f) * 2.0f * n * 0.7f};
    draw_glyph(canvas, U'<', side, camera, x - 0.5f, gy);
    draw_glyph(canvas, U'>', side, camera, x + 0.5f, gy);
  }
  if (p > 0.75f && t.target) {
    // Starts at the ground position, not at the lifted glyph.
    canvas.draw_line(camera.project({x, t.position.y}), camera.project({t.target->x, t.target->y}), 1.0f,
                     {1.0f, 0.3f, 0.1f, (p - 0.75f) * 4.0f * n * 0.5f});
  }
}

void EntityRenderer::draw_dotted_trail(gfx::Canvas& canvas, const proto::AbilityTelegraphSnapshot& t,
                                       const WorldCamera& camera) {
  if (!t.target) return;
  const gfx::Point at = camera.project({t.position.x, t.position.y});
  const gfx::Point target = camera.project({t.target->x, t.target->y});
  if (!camera.on_screen(at) && !camera.on_screen(target)) return;
  const float dx = t.target->x - t.position.x;
  const float dy = t.target->y - t.position.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // The negated test also stops on NaN. Returning here leaves out the target's X as well as the
  // dots.
  if (!(length >= kMinTrailLength)) return;
  const float p = t.progress;
  const float a = 0.4f * p + 0.2f;
  // Two dots per tile, at most kMaxTrailDots: a server-given length cannot stall the frame.
  const std::uint32_t n = trail_dot_count(length);
  for (std::uint32_t i = 0; i < n; ++i) {
    // Dots sit in the middle of equal parts, so none lands on either end: four dots fall at 0.125,
    // 0.375, 0.625 and 0.875.
    const float f = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
    // Alpha falls along the trail towards half of its starting value, while the X at the target
    // keeps the full value.
    draw_glyph(canvas, U's', {0.5f, 0.9f, 1.0f, (1.0f - 0.5f * f) * a}, camera, t.position.x + dx * f,
               t.position.y + dy * f);
  }
  draw_glyph(canvas, U'X', {0.5f, 0.9f, 1.0f, a}, camera, t.target->x, t.target->y);
}

void EntityRenderer::draw_charge(gfx::Canvas& canvas, const proto::AbilityTelegraphSnapshot& t,
                                 const WorldCamera& camera, const TelegraphPulses& pulses) const {
  // The charge points from the target towards the position. Without a target both points are the
  // same, and the branch below picks straight up.
  const Vec2 from = t.target.value_or(t.position);
  float dx = t.position.x - from.x;
  float dy = t.position.y - from.y;
  const float dist = std::sqrt(dx * dx + dy * dy);
  // Avoids dividing by a distance of zero or nearly zero, which has no usable direction.
  if (dist < kMinChargeDistance) {
    dx = 0.0f;
    dy = -1.0f;
  } else {
    dx /= dist;
    dy /= dist;
  }
  // The effect sits ahead of the position: from (2, 5) to (6, 5) the direction is (1, 0) and the
  // head is at (6.6, 5).
  const float hx = t.position.x + kChargeReach * dx;
  const float hy = t.position.y + kChargeReach * dy;
  const gfx::Point head = camera.project({hx, hy});
  if (!camera.on_screen(head)) return;
  const float k = camera.pixel_scale();
  const float p = t.progress;
  if (p < 1.0f) {
    const float m = 0.7f * p + 0.3f;
    // The shake shrinks from 0.15 tiles to nothing as progress nears 1, so the charge settles on
    // the head just as the full flash takes over. The sine and cosine run at different rates,
    // which keeps the motion off a straight line.
    const float jitter = (1.0f - p) * 0.15f * kTilePixels * k;
    const gfx::Point centre = add(head, {pulses.j40 * jitter, pulses.j35 * jitter});
    canvas.draw_polygon(centre, kDiscSegments, 4.0f * m * k, 0.0f, {1.0f, 0.5f, 0.0f, pulses.q12a * m});
    canvas.draw_polygon(centre, kDiscSegments, 8.0f * m * k, 0.0f,
                        {1.0f, 0.2f, 0.0f, pulses.q12a * m / 2.0f});
    return;
  }
  canvas.draw_polygon(head, kDiscSegments, 3.0f * k, 0.0f, {1.0f, 1.0f, 0.8f, pulses.p20});
  canvas.draw_polygon(head, kDiscSegments, 6.0f * k, 0.0f, {1.0f, 0.6f, 0.0f, pulses.p20});
  canvas.draw_polygon(head, kDiscSegments, 10.0f * k, 0.0f, {1.0f, 0.2f, 0.0f, 0.6f * pulses.p20});
  constexpr std::array<float, 3> kSparkAt = {0.3f, 0.6f, 0.9f};
  constexpr std::array<float, 3> kSparkRadius = {4.0f, 3.0f, 2.0f};
  constexpr std::array<float, 3> kSparkAlpha = {0.3f, 0.2f, 0.1f};
  for (std::size_t i = 0; i < kSparkAt.size(); ++i) {
    // Sparks continue past the head in the same direction, each one farther, smaller and fainter.
    const gfx::Point spark = camera.project({hx + kSparkAt[i] * dx, hy + kSparkAt[i] * dy});
    canvas.draw_polygon(spark, kDiscSegments, kSparkRadius[i] * k, 0.0f,
                        {1.0f, 0.3f, 0.0f, kSparkAlpha[i] * pulses.p20});
  }
}

void EntityRenderer::draw_callout(gfx::Canvas& canvas, const proto::AbilityTelegraphSnapshot& t,
                                  const WorldCamera& camera, const TelegraphPulses& pulses) const {
  const float p = t.progress;
  float fade = 1.0f;
  // Fades in over the first 15 percent of progress and out over the last: p = 0.06 and p = 0.94
  // both give 0.4.
  if (p < kCalloutFade) {
    fade = p / kCalloutFade;
  } else if (p > 1.0f - kCalloutFade) {
    fade = (1.0f - p) / kCalloutFade;
  }
  const std::uint16_t size =
      scaled_text_size(static_cast<float>(tier_font_size(text_size_tier(camera))), kCalloutSizeFactor);
  const gfx::Point anchor = camera.project({t.position.x, t.position.y - kCalloutLift});
  const std::string_view text = *t.label;
  const gfx::TextMetrics m = canvas.measure_text(text, font(), size);
  const float box_w = m.width + 2.0f * kCalloutPadX;
  const float box_h = m.height + 2.0f * kCalloutPadY;
  // The box is centred on the anchor and rests its bottom edge there, so taller text grows
  // upwards, away from the entity.
  const float left = anchor.x - box_w / 2.0f;
  const float top = anchor.y - box_h;
  canvas.draw_rect({left, top, box_w, box_h}, {0.0f, 0.0f, 0.0f, kCalloutBoxAlpha * fade});
  // Only the text pulses; the box behind it follows the fade alone.
  canvas.draw_text(text, {left + kCalloutPadX, top + kCalloutPadY + m.offset_y}, font(), size,
                   {1.0f, 0.7f, 0.2f, fade * pulses.p6});
}

// ---------------------------------------------------------------------------------
// Throwables

void EntityRenderer::draw_throwables(gfx::Canvas& canvas,
                                     std::span<const proto::ThrowableSnapshot> throwables,
                                     const LightField& light, const WorldCamera& camera,
                                     const gfx::Texture& characters) {
  if (!camera.valid()) return;
  const float side = kThrowableCell * camera.pixel_scale();
  for (const proto::ThrowableSnapshot& item : throwables) {
    // A NaN rotation or progress would reach the drawn sprite past the tested ground point.
    if (!finite(item.position) || !std::isfinite(item.rotation) || !std::isfinite(item.progress) ||
        !std::isfinite(item.fuse_remaining)) {
      continue;
    }
    const float x = item.position.x;
    const float y = item.position.y;
    // Tests the ground point rather than the raised sprite, so the height of the arc does not
    // affect whether an item is drawn.
    if (!camera.on_screen(camera.project({x, y}))) continue;
    const auto level = sample_light(light, kSampleVisibleOnly, x, y);
    if (!level) continue;
    const std::size_t type = static_cast<std::size_t>(item.throwable_type) % kThrowableTints.size();
    const float h = throwable_height(item.throwable_type, item.progress);
    // Drawn before the sprite, so the sprite covers it where they overlap. Low or landed items get
    // no shadow.
    if (h > kShadowFromHeight) draw_glyph(canvas, U'.', kGroundShadow, camera, x, y);
    float brightness = *level;
    // In the last second the item blinks between half and full brightness; at 0 seconds the sine
    // is 0 and brightness is halved. Longer fuses stay steady.
    if (item.fuse_remaining < 1.0f)
      brightness *= std::fabs(std::sin(10.0f * item.fuse_remaining)) * 0.5f + 0.5f;
    const gfx::Color tint = kThrowableTints[type];
    // Raises the sprite by moving its centre up in world space, while the shadow stays at y.
    const gfx::Point c = camera.project({x, y - h});
    gfx::TextureDraw draw;
    draw.source = gfx::Rect{kThrowableCellX[type], kThrowableCellY, kThrowableCell, kThrowableCell};
    draw.tint = {tint.r * brightness, tint.g * brightness, tint.b * brightness, 1.0f};
    draw.rotation = item.rotation;
    // The rectangle is given by its top left corner, so half a side is taken off to centre the
    // sprite on c.
    canvas.draw_texture(characters, {c.x - side / 2.0f, c.y - side / 2.0f, side, side}, draw);
  }
}

}  // namespace ferrow::render
