#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/texture.hpp"
#include "ferrow/renderer/world/sprite_registry.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/shared/light_sampling.hpp"
#include "ferrow/shared/proto/entity_snapshots.hpp"
#include "ferrow/shared/proto/world_records.hpp"
#include "ferrow/shared/vec2.hpp"

namespace ferrow::render {

// The text size step of a frame, chosen from the camera's pixel scale. Each tier has
// its own scale of the base text size, so glyphs come in four sizes only.
enum class TextSizeTier : std::uint8_t {
  Normal = 0,   // x 1.0
  Small = 1,    // x 0.75
  Smaller = 2,  // x 0.5
  Large = 3,    // x 4/3
};
inline constexpr std::size_t kTextSizeTierCount = 4;

// The tier for a camera whose pixel scale (screen pixels per design pixel) is `k`.
[[nodiscard]] TextSizeTier text_size_tier(float k);
[[nodiscard]] TextSizeTier text_size_tier(const WorldCamera& camera);
// The tier's scale factor.
[[nodiscard]] float tier_scale(TextSizeTier tier);
// A text size times `factor`, clamped to 0..65535 and truncated toward zero.
[[nodiscard]] std::uint16_t scaled_text_size(float size, float factor);

// What the text layer measures for one character at one size.
struct GlyphMetrics {
  float width = 0.0f;
  float height = 0.0f;
  float offset_y = 0.0f;  // from the top of the text to its baseline

  friend bool operator==(const GlyphMetrics&, const GlyphMetrics&) = default;
};

// A text at a world point, drawn as a label or a name tag.
struct WorldLabel {
  std::string text;
  float x = 0.0f;
  float y = 0.0f;
  gfx::Color color = gfx::kWhite;
};

// A reference to an enemy for its bar and ring, with the drawn position and scale
// (interpolated) replacing the snapshot's when present.
struct EnemyBarRef {
  const proto::EnemySnapshot* enemy = nullptr;
  std::optional<Vec2> position;
  std::optional<float> render_scale;
};

// The pulse values of one telegraph draw (projectiles.hpp).
struct TelegraphPulses;

// The characters every frame may draw as single glyphs, measured at construction for
// every tier (some appear twice; a repeat measures the same).
inline constexpr std::string_view kPrewarmGlyphs =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789@#*+.-=!$EPSTNwWsgvd^?MCDo[]()'/"
    "\u25A0\u25A1<>:";

// Draws the world overlays that are neither map cells, props nor particles: glyphs,
// labels, name tags, bars, mines, rings, alerts, projectiles, telegraphs and thrown
// items. Made once at start-up; it keeps only the measurements of single characters
// between frames. The canvas is passed to every call.
class EntityRenderer {
 public:
  static constexpr float kBaseTextSize = 64.0f;
  static constexpr std::size_t kPaletteSize = 8;

  // Builds the renderer and measures the prewarm glyphs for every tier on `canvas`.
  [[nodiscard]] static EntityRenderer create(gfx::Canvas& canvas, gfx::Font font);

  // Measures every character of kPrewarmGlyphs at each tier's size, in tier order.
  void prewarm_glyphs(gfx::Canvas& canvas);
  // The cached measurement of one character at a tier; measured and kept on a miss.
  [[nodiscard]] GlyphMetrics glyph_metrics(gfx::Canvas& canvas, char32_t codepoint, TextSizeTier tier);
  // The font size of a tier.
  [[nodiscard]] std::uint16_t tier_font_size(TextSizeTier tier) const;

  // One character centred on a world point; nothing when the point is off screen.
  void draw_glyph(gfx::Canvas& canvas, char32_t codepoint, gfx::Color color, const WorldCamera& camera,
                  float x, float y);
  // Texts centred on their world points, at 0.375 of the tier size.
  void draw_world_labels(gfx::Canvas& canvas, std::span<const WorldLabel> labels, const WorldCamera& camera);
  // Texts in a dark box standing on their world points, at 0.32 of the tier size.
  void draw_name_tags(gfx::Canvas& canvas, std::span<const WorldLabel> tags, const WorldCamera& camera);

  // ---- world overlays ----

  // A health bar (and a shield bar above it when there is a shield) over a body.
  void draw_world_bar(gfx::Canvas& canvas, float health, float max_health,
                      std::optional<float> shield_current, std::optional<float> shield_max,
                      const WorldCamera& camera, float x, float y, float alpha) const;
  void draw_enemy_bars(gfx::Canvas& canvas, std::span<const EnemyBarRef> refs, const LightField& light,
                       const WorldCamera& camera, double time_seconds) const;
  void draw_turret_bars(gfx::Canvas& canvas, std::span<const proto::TurretSnapshot> turrets,
                        const LightField& light, const WorldCamera& camera) const;
  void draw_placed_mines(gfx::Canvas& canvas, std::span<const proto::PlacedMineSnapshot> mines,
                         const LightField& light, const WorldCamera& camera,
                         const gfx::Texture& characters) const;
  // A flat square in the minimap colour of a floor kind (no visibility or light test).
  void draw_kind_swatch(gfx::Canvas& canvas, std::uint8_t surface, const WorldCamera& camera,
                        const SpriteRegistry& registry, float x, float y) const;
  // A cyan ring at the primary (else the fallback) position and a magenta one per enemy.
  void draw_position_rings(gfx::Canvas& canvas, std::optional<Vec2> primary, Vec2 fallback,
                           std::span<const EnemyBarRef> refs, const WorldCamera& camera) const;
  void draw_alert_glyphs(gfx::Canvas& canvas, std::span<const proto::AlertMarkerSnapshot> alerts,
                         const LightField& light, const WorldCamera& camera);

  // ---- projectiles, telegraphs and thrown items ----

  // Fading tracer lines behind each projectile head. `levels`, when it has one entry
  // per projectile, holds each one's light as sample_light(kSampleVisibleOnly) gives it
  // for a head on screen (sampled once for the glows and the tracers); otherwise the
  // light is sampled here.
  void draw_projectiles(gfx::Canvas& canvas, std::span<const proto::ProjectileSnapshot> projectiles,
                        const LightField& light, const WorldCamera& camera,
                        std::span<const std::optional<float>> levels = {}) const;
  // Ability warnings; `time` is the animation clock in seconds.
  void draw_telegraphs(gfx::Canvas& canvas, std::span<const proto::AbilityTelegraphSnapshot> telegraphs,
                       const LightField& light, const WorldCamera& camera, float time);
  // Thrown items on their arc, with a ground shadow while high.
  void draw_throwables(gfx::Canvas& canvas, std::span<const proto::ThrowableSnapshot> throwables,
                       const LightField& light, const WorldCamera& camera, const gfx::Texture& characters);

  [[nodiscard]] std::size_t glyph_cache_size() const { return glyph_cache_.size(); }
  [[nodiscard]] const gfx::Font& font() const { return font_; }
  [[nodiscard]] const std::array<gfx::Color, kPaletteSize>& palette() const { return palette_; }

 private:
  explicit EntityRenderer(gfx::Font font);

  // A text centred on a projected point at `size`, measured first.
  void draw_centred_text(gfx::Canvas& canvas, std::string_view text, gfx::Point at, std::uint16_t size,
                         gfx::Color color) const;
  // A text in a dark box standing on `anchor`.
  void draw_boxed_text(gfx::Canvas& canvas, std::string_view text, gfx::Point anchor, std::uint16_t size,
                       float box_alpha, gfx::Color text_color) const;
  // The "..." alert text centred on a projected point; measured once per tier.
  void draw_ellipsis(gfx::Canvas& canvas, gfx::Point at, TextSizeTier tier, gfx::Color color);

  void draw_telegraph(gfx::Canvas& canvas, const proto::AbilityTelegraphSnapshot& telegraph,
                      const WorldCamera& camera, const TelegraphPulses& pulses, float time);
  void draw_rising_glyph(gfx::Canvas& canvas, const proto::AbilityTelegraphSnapshot& telegraph,
                         const WorldCamera& camera, float time);
  void draw_dotted_trail(gfx::Canvas& canvas, const proto::AbilityTelegraphSnapshot& telegraph,
                         const WorldCamera& camera);
  void draw_charge(gfx::Canvas& canvas, const proto::AbilityTelegraphSnapshot& telegraph,
                   const WorldCamera& camera, const TelegraphPulses& pulses) const;
  void draw_callout(gfx::Canvas& canvas, const proto::AbilityTelegraphSnapshot& telegraph,
                    const WorldCamera& camera, const TelegraphPulses& pulses) const;

  gfx::Font font_;
  std::array<gfx::Color, kPaletteSize> palette_;
  std::unordered_map<std::uint64_t, GlyphMetrics> glyph_cache_;
  float base_text_size_ = kBaseTextSize;
  std::array<std::optional<gfx::TextMetrics>, kTextSizeTierCount> ellipsis_metrics_{};
};

}  // namespace ferrow::render
