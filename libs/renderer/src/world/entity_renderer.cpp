/*
 * Draws glyphs, labels, boxed name tags and an ellipsis over the world. The world-space calls
 * project a point through the camera, drop it if it is off screen, and take a font size from one
 * of four tiers chosen by the camera's pixel scale. Glyph and ellipsis metrics are cached per
 * tier, while label and tag text is measured on every draw. The caches rely on the font and base
 * text size staying the same once they are filled.
 */
#include "ferrow/renderer/world/entity_renderer.hpp"
#include <utility>

#include "ferrow/shared/saturating.hpp"

namespace ferrow::render {

namespace {

// Pixel scales at or above which each tier is chosen, tested from the top.
constexpr float kLargeTierFrom = 1.2f;
constexpr float kNormalTierFrom = 0.9f;
constexpr float kSmallTierFrom = 0.6f;

// Indexed by the numeric value of the tier, so the order must match the enum: Normal, Small,
// Smaller, Large.
constexpr std::array<float, kTextSizeTierCount> kTierScales = {1.0f, 0.75f, 0.5f, 1.3333334f};
constexpr std::array<TextSizeTier, kTextSizeTierCount> kTierOrder = {
    TextSizeTier::Normal, TextSizeTier::Small, TextSizeTier::Smaller, TextSizeTier::Large};

constexpr float kLabelSizeFactor = 0.375f;
constexpr float kTagSizeFactor = 0.32f;
constexpr float kTagPadX = 6.0f;  // each side
constexpr float kTagPadY = 4.0f;
constexpr float kTagBoxAlpha = 0.55f;
constexpr float kHalf = 0.5f;

constexpr std::array<gfx::Color, EntityRenderer::kPaletteSize> kPalette = {{
    {1.0f, 1.0f, 1.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},
    {1.0f, 1.0f, 0.0f, 1.0f},
    {1.0f, 0.8f, 0.0f, 1.0f},
    {0.0f, 1.0f, 1.0f, 1.0f},
    {0.8f, 0.8f, 0.8f, 1.0f},
    {0.6f, 0.6f, 0.6f, 1.0f},
}};

std::uint64_t glyph_key(char32_t codepoint, TextSizeTier tier) {
  // The low 8 bits hold the tier and the codepoint sits above them, so keys stay distinct while
  // tier values are below 256; 'A' (0x41) with tier value 1 gives 0x4101.
  return (static_cast<std::uint64_t>(codepoint) << 8) | static_cast<std::uint64_t>(tier);
}

}  // namespace

TextSizeTier text_size_tier(float k) {
  if (k >= kLargeTierFrom) return TextSizeTier::Large;
  if (k >= kNormalTierFrom) return TextSizeTier::Normal;
  if (k >= kSmallTierFrom) return TextSizeTier::Small;
  // Anything below 0.6 lands here, and so does NaN, since it fails every comparison above.
  return TextSizeTier::Smaller;
}

TextSizeTier text_size_tier(const WorldCamera& camera) {
  return text_size_tier(camera.pixel_scale());
}

float tier_scale(TextSizeTier tier) {
  // The remainder keeps the index inside the table even for a value outside the enum.
  return kTierScales[static_cast<std::size_t>(tier) % kTextSizeTierCount];
}

std::uint16_t scaled_text_size(float size, float factor) {
  return saturating_cast<std::uint16_t>(size * factor);
}

EntityRenderer::EntityRenderer(gfx::Font font) : font_(std::move(font)), palette_(kPalette) {}

EntityRenderer EntityRenderer::create(gfx::Canvas& canvas, gfx::Font font) {
  EntityRenderer renderer(std::move(font));
  // Measuring needs a canvas, which the constructor does not have; an instance built without this
  // step still works, as glyph_metrics fills the cache on demand.
  renderer.prewarm_glyphs(canvas);
  return renderer;
}

void EntityRenderer::prewarm_glyphs(gfx::Canvas& canvas) {
  const std::vector<char32_t> glyphs = gfx::decode_utf8(kPrewarmGlyphs);
  for (const TextSizeTier tier : kTierOrder) {
    const std::uint16_t size = tier_font_size(tier);
    for (const char32_t c : glyphs) {
      // Must measure at the same size as glyph_metrics and draw_glyph use, or cached glyphs would
      // be drawn off centre.
      const gfx::TextMetrics m = canvas.measure_text(gfx::encode_utf8(c), font_, size);
      glyph_cache_[glyph_key(c, tier)] = {m.width, m.height, m.offset_y};
    }
  }
}

GlyphMetrics EntityRenderer::glyph_metrics(gfx::Canvas& canvas, char32_t codepoint, TextSizeTier tier) {
  // The key carries no font or pixel size, so code that changes either must also clear the cache.
  const std::uint64_t key = glyph_key(codepoint, tier);
  if (const auto it = glyph_cache_.find(key); it != glyph_cache_.end()) return it->second;
  const gfx::TextMetrics m = canvas.measure_text(gfx::encode_utf8(codepoint), font_, tier_font_size(tier));
  const GlyphMetrics metrics{m.width, m.height, m.offset_y};
  glyph_cache_.emplace(key, metrics);
  return metrics;
}

std::uint16_t EntityRenderer::tier_font_size(TextSizeTier tier) const {
  return scaled_text_size(base_text_size_, tier_scale(tier));
}

void EntityRenderer::draw_glyph(gfx::Canvas& canvas, char32_t codepoint, gfx::Color color,
                                const WorldCamera& camera, float x, float y) {
  if (!camera.valid()) return;
  const gfx::Point s = camera.project({x, y});
  // Culling comes before the metrics lookup, so off-screen glyphs cost no measuring and add no
  // cache entries.
  if (!camera.on_screen(s)) return;
  const TextSizeTier tier = text_size_tier(camera);
  const GlyphMetrics m = glyph_metrics(canvas, codepoint, tier);
  // Half the size is subtracted to centre the glyph, then offset_y moves from its top to the
  // drawing origin: at y = 50 with height 12 and offset_y 9, the text is drawn at y = 53.
  canvas.draw_text(gfx::encode_utf8(codepoint), {s.x - kHalf * m.width, s.y - kHalf * m.height + m.offset_y},
                   font_, tier_font_size(tier), color);
}

void EntityRenderer::draw_centred_text(gfx::Canvas& canvas, std::string_view text, gfx::Point at,
                                       std::uint16_t size, gfx::Color color) const {
  const gfx::TextMetrics m = canvas.measure_text(text, font_, size);
  canvas.draw_text(text, {at.x - kHalf * m.width, at.y - kHalf * m.height + m.offset_y}, font_, size, color);
}

void EntityRenderer::draw_boxed_text(gfx::Canvas& canvas, std::string_view text, gfx::Point anchor,
                                     std::uint16_t size, float box_alpha, gfx::Color text_color) const {
  const gfx::TextMetrics m = canvas.measure_text(text, font_, size);
  const float box_w = m.width + 2.0f * kTagPadX;
  const float box_h = m.height + 2.0f * kTagPadY;
  // The anchor is the middle of the box's bottom edge, so the box grows upwards. Text 40 by 10 at
  // (100, 200) gives a 52 by 18 box with its corner at (74, 182).
  const float left = anchor.x - box_w / 2.0f;
  const float top = anchor.y - box_h;
  canvas.draw_rect({left, top, box_w, box_h}, {0.0f, 0.0f, 0.0f, box_alpha});
  canvas.draw_text(text, {left + kTagPadX, top + kTagPadY + m.offset_y}, font_, size, text_color);
}

void EntityRenderer::draw_world_labels(gfx::Canvas& canvas, std::span<const WorldLabel> labels,
                                       const WorldCamera& camera) {
  if (!camera.valid()) return;
  // The label size derives from the already converted tier size, so it changes in steps with the
  // tier rather than smoothly with zoom; a tier size of 32 gives 12.
  const std::uint16_t size =
      scaled_text_size(static_cast<float>(tier_font_size(text_size_tier(camera))), kLabelSizeFactor);
  for (const WorldLabel& label : labels) {
    const gfx::Point s = camera.project({label.x, label.y});
    if (!camera.on_screen(s)) continue;
    draw_centred_text(canvas, label.text, s, size, label.color);
  }
}

void EntityRenderer::draw_name_tags(gfx::Canvas& canvas, std::span<const WorldLabel> tags,
                                    const WorldCamera& camera) {
  if (!camera.valid()) return;
  const std::uint16_t size =
      scaled_text_size(static_cast<float>(tier_font_size(text_size_tier(camera))), kTagSizeFactor);
  for (const WorldLabel& tag : tags) {
    const gfx::Point s = camera.project({tag.x, tag.y});
    // Only the projected anchor is tested, not the extent of the box.
    if (!camera.on_screen(s)) continue;
    // The box fades along with its text: a tag alpha of 0.5 gives a box alpha of 0.275.
    draw_boxed_text(canvas, tag.text, s, size, kTagBoxAlpha * tag.color.a, tag.color);
  }
}

// Takes a screen position and a tier directly, so projection, culling and the choice of tier are
// up to the caller.
void EntityRenderer::draw_ellipsis(gfx::Canvas& canvas, gfx::Point at, TextSizeTier tier, gfx::Color color) {
  static constexpr std::string_view kEllipsis = "...";
  const std::uint16_t size = tier_font_size(tier);
  auto& cached = ellipsis_metrics_[static_cast<std::size_t>(tier) % kTextSizeTierCount];
  // Measured once per tier on first use, then reused for later draws.
  if (!cached) cached = canvas.measure_text(kEllipsis, font_, size);
  canvas.draw_text(kEllipsis, {at.x - cached->width / 2.0f, at.y - cached->height / 2.0f + cached->offset_y},
                   font_, size, color);
}

}  // namespace ferrow::render
