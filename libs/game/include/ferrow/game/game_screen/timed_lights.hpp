#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ferrow/game/game_screen/dynamic_lights.hpp"
#include "ferrow/shared/vec2.hpp"
#include "ferrow/shared/vfx_preset.hpp"

// Short-lived lights and effects: shot flashes, sparks, smoke puffs.
namespace ferrow::game {

// A timed light's effect: the preset of its kind, shared by every light of
// that kind spawned at the preset's own angle.
using LightPreset = VfxPreset;

struct TimedLight {
  std::optional<std::uint64_t> attached_to;  // the entity it follows, if any
  std::shared_ptr<const LightPreset> preset;
  float x = 0.0f;
  float y = 0.0f;
  std::uint64_t seed = 0;
  float angle = 0.0f;  // as spawned; 0 keeps the preset's direction
  float age = 0.0f;    // seconds
  float lifetime = 0.0f;
  std::uint16_t flash_kind = 0;  // the light it casts: 0 none, 1 a directed flash, 2 an all-round burst
  VfxKind kind{};
};

// Flash kinds a timed light casts light by.
inline constexpr std::uint16_t kFlashDirected = 1;
inline constexpr std::uint16_t kFlashBurst = 2;

// Angles this close count as equal when deciding whether a light may share its kind's preset.
inline constexpr float kPresetAngleTolerance = 1.1920929e-7f;

// The timed lights of an instance, in spawn order.
class TimedLights {
 public:
  // The most lights kept: every effect the server announces spawns one, so a
  // new light beyond this drops the oldest.
  static constexpr std::size_t kMaxLights = 512;

  // Adds a light of `kind` at (x, y). A non-zero `angle` replaces the preset's
  // direction. Positions or angles that are not finite spawn nothing.
  void spawn(VfxKind kind, std::optional<std::uint64_t> attached_to, std::uint64_t seed, float x, float y,
             float angle);
  // Ages every light by `dt`, moves attached lights to their entity's
  // position when `positions` has it, and drops the lights whose age reached
  // their lifetime.
  void update(const std::unordered_map<std::uint64_t, Vec2>& positions, float dt);
  // Drops every light and cached preset (a new instance).
  void clear();

  [[nodiscard]] const std::vector<TimedLight>& lights() const { return lights_; }

 private:
  struct CachedPreset {
    std::shared_ptr<const LightPreset> preset;
    float default_direction = 0.0f;  // the kind's own direction, before any angle replaced it
  };

  std::vector<TimedLight> lights_;
  std::array<std::optional<CachedPreset>, kVfxKindCount> cache_;
};

// The lifetime of an effect: its duration, else its longest particle lifetime.
[[nodiscard]] float preset_lifetime(const LightPreset& preset);

// The cone lights the timed lights cast this frame, in list order: one per
// light of flash kind 1 or 2. `out` is replaced.
void collect_cone_lights(const TimedLights& lights, std::vector<ConeLight>& out);

}  // namespace ferrow::game
