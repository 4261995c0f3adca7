/*
 * Draws a planet with scrolling terrain, set between two rings of drifting debris over a star
 * field. Updating turns elapsed time into one scroll distance that moves the terrain in strips and
 * the rings in pixels. Drawing first fits the stars and rings to the window size, then paints from
 * back to front, so the order of the canvas calls decides what covers what.
 */
#include "ferrow/renderer/world/planet/renderer.hpp"

#include <array>
#include <cmath>

namespace ferrow::render::planet {
namespace {

constexpr float kStartWidth = 1280.0f;
constexpr float kStartHeight = 720.0f;
constexpr gfx::Color kSky{0.02f, 0.02f, 0.05f, 1.0f};
constexpr gfx::Color kPlanetBase{0.1f, 0.15f, 0.2f, 1.0f};
constexpr gfx::Color kHighlight{1.0f, 1.0f, 1.0f, 0.05f};
constexpr std::uint16_t kStarTextSize = 16;
constexpr std::uint16_t kDebrisTextSize = 20;
constexpr std::uint32_t kFarBodies = 30;
constexpr std::uint32_t kNearBodies = 50;
constexpr std::uint64_t kNearSeedOffset = 999;
constexpr float kRadiusFraction = 0.35f;
constexpr float kCentreDrop = 0.3f;
constexpr int kHaloRings = 50;
constexpr float kHaloReach = 35.0f;
constexpr float kHaloMaxAlpha = 0.17f;
constexpr std::uint32_t kHaloSegments = 30;
constexpr std::uint32_t kDiscSides = 20;
constexpr float kCellPixels = 16.0f;
constexpr float kHighlightRadius = 0.15f;
constexpr float kHighlightShift = 0.3f;
constexpr std::uint64_t kVariationStride = 177;
constexpr std::uint64_t kVariationRow = 47;
// The resize threshold: a change of this many pixels or less keeps the field.
constexpr float kResizeSlack = 1.0f;

// The terrain class's cell sprite for variation byte v.
SpriteId class_sprite(std::uint8_t terrain, std::uint8_t v) {
  switch (terrain) {
    case 0:
    case 1: return 17;
    case 2:
    case 3: return 163;
    case 4:
    // v only picks among neighbouring sprites: v = 7 gives 11 here and 13 for class 6.
    case 5: return 8 + v % 4;
    case 6: return 12 + v % 3;
    case 7: return 208;
    default: return 53;
  }
}

}  // namespace

PlanetRenderer::PlanetRenderer(const PlanetConfig& config, TerrainBuffer terrain)
    : config_(config),
      terrain_(std::move(terrain)),
      stars_(make_stars(config.seed, kStartWidth, kStartHeight)),
      far_(DebrisRing::create({"O", "o", "0"}, {0.3f, 0.3f, 0.3f, 0.6f}, 0.2f, kFarBodies, config.seed)),
      near_(DebrisRing::create({"*", "+", ".", "&"}, {0.5f, 0.5f, 0.5f, 0.8f}, 0.5f, kNearBodies,
                               config.seed + kNearSeedOffset)),
      sprites_(build_sprite_registry()),
      font_(gfx::Font::ui()) {}

PlanetRenderer PlanetRenderer::create(const PlanetConfig& config) {
  return PlanetRenderer(config, TerrainBuffer(config.seed, config.strip_count, config.strip_length));
}

// Scrolls everything by one distance, with each ring taking its own share of it. At scroll_speed
// 2, dt 0.5 and cell_scale 1, x is -1 strip and d is -16 pixels, so the far ring moves right by
// 3.2 and the near one by 8.
void PlanetRenderer::update(float dt) {
  if (!std::isfinite(dt)) return;
  const float x = -config_.scroll_speed * dt;
  terrain_.advance(x);
  const float d = x * config_.cell_scale * kCellPixels;
  far_.drift(d);
  near_.drift(d);
}

void PlanetRenderer::resize(float width, float height) {
  // The negated comparisons make a NaN difference count as no change. The last sizes are stored
  // only on a real resize, so small changes add up: 1280 to 1280.6 is ignored, but a further step
  // to 1281.2 rebuilds the field.
  if (!(std::fabs(width - last_width_) > kResizeSlack) && !(std::fabs(height - last_height_) > kResizeSlack))
    return;
  stars_ = make_stars(config_.seed, width, height);
  far_.rescale(width, height);
  near_.rescale(width, height);
  last_width_ = width;
  last_height_ = height;
}

void PlanetRenderer::draw_ring(gfx::Canvas& canvas, const DebrisRing& ring) const {
  for (const DebrisBody& body : ring.bodies) {
    // Also covers a ring with an empty glyph list, whose bodies carry index 0.
    if (body.glyph >= ring.glyphs.size()) continue;
    canvas.draw_text(ring.glyphs[body.glyph], {body.x, body.y}, font_, kDebrisTextSize, ring.tint);
  }
}

void PlanetRenderer::draw_surface(gfx::Canvas& canvas, gfx::Point centre, float radius) const {
  const float s = config_.cell_scale * kCellPixels;
  // Written as negations so that NaN is rejected too, before s and the squared radius are used as
  // divisors.
  if (!(s > 0.0f) || !(radius > 0.0f)) return;
  const float p = terrain_.offset() * s;
  // Covers the diameter plus spare cells for the sideways shift p: radius 252 and s 16 give 32 + 2
  // = 34.
  const auto n = static_cast<std::uint64_t>(std::ceil(2.0f * radius / s)) + 2;
  const std::uint64_t count = terrain_.strip_count();
  const std::uint64_t length = terrain_.strip_length();
  const float r2 = radius * radius;
  // The number of the strip in slot head(), which is drawn as column 0 while the offset is below
  // 1.
  const std::uint64_t first = terrain_.next_strip() - count;
  for (std::uint64_t j = 0; j < n; ++j) {
    const float corner_y = centre.y - radius + static_cast<float>(j) * s;
    const float dy = corner_y + s / 2.0f - centre.y;
    for (std::uint64_t i = 0; i < n; ++i) {
      const float corner_x = centre.x - radius + static_cast<float>(i) * s - p;
      const float dx = corner_x + s / 2.0f - centre.x;
      const float d2 = dx * dx + dy * dy;
      // A cell is kept or dropped whole by its centre, so the edge of the surface is stepped.
      if (d2 > r2) continue;
      const auto column = static_cast<std::uint64_t>(std::floor(static_cast<float>(i) + p / s));
      // Columns count from the lowest strip held. When the planet is wider than the ring, the
      // modulo repeats the strips.
      const std::uint64_t slot = (column % count + terrain_.head()) % count;
      const std::uint8_t terrain = terrain_.strip(slot)[j % length];
      // Keyed on the strip number rather than the screen column, so a cell keeps its variation as
      // its strip moves across the planet.
      const auto v = static_cast<std::uint8_t>((first + i) * kVariationStride + kVariationRow * j);
      const SpriteEntry* entry = sprites_.get(class_sprite(terrain, v));
      // A cell without a colour is left out, and the base disc shows through.
      if (entry == nullptr || !entry->minimap_color) continue;
      const gfx::Color c = *entry->minimap_color;
      // Darkens from full brightness at the centre to half at the rim.
      const float shade = 1.0f - 0.5f * (d2 / r2);
      canvas.draw_rect({corner_x, corner_y, s, s}, {c.r * shade, c.g * shade, c.b * shade, c.a});
    }
  }
}

void PlanetRenderer::draw(gfx::Canvas& canvas, float width, float height) {
  resize(width, height);
  // Stars and rings run under the window's edges by design.
  const gfx::RegionScope scene(canvas, {gfx::RegionKind::Scene, {0.0f, 0.0f, width, height}});
  canvas.clear(kSky);
  for (const Star& star : stars_) {
    const float b = star.brightness;
    canvas.draw_text(star_glyph(star.glyph), {star.x, star.y}, font_, kStarTextSize, {b, b, 1.1f * b, 1.0f});
  }
  draw_ring(canvas, far_);
  const float radius = kRadiusFraction * height;
  const gfx::Point centre{0.5f * width, 0.5f * height + kCentreDrop * radius};
  // Goes from the faint outer ring inwards. At k = 25, t is 0.5, so the ring lies 19.5 pixels
  // outside the disc with alpha 0.0425; at k = 0 the alpha is the full 0.17.
  for (int k = kHaloRings - 1; k >= 0; --k) {
    const float t = static_cast<float>(k) / static_cast<float>(kHaloRings);
    const float fade = 1.0f - t;
    canvas.draw_ring(centre, radius + 2.0f + kHaloReach * t, kHaloSegments, 2.0f,
                     {0.5f, 0.85f, 1.0f, kHaloMaxAlpha * fade * fade});
  }
  canvas.draw_polygon(centre, kDiscSides, radius, 0.0f, kPlanetBase);
  draw_surface(canvas, centre, radius);
  canvas.draw_polygon({centre.x - kHighlightShift * radius, centre.y - kHighlightShift * radius}, kDiscSides,
                      kHighlightRadius * radius, 0.0f, kHighlight);
  // Drawn last so that these bodies pass in front of the planet.
  draw_ring(canvas, near_);
}

}  // namespace ferrow::render::planet
