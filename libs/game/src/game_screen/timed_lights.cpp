/*
 * Keeps short-lived effect lights in spawn order and turns the flash ones into cone lights. A
 * spawned light shares an immutable preset with others of its kind where the direction allows,
 * updates age it, move it with what it is attached to and drop it once expired, and the collecting
 * step reads whatever is left.
 */
#include "ferrow/game/game_screen/timed_lights.hpp"

#include <algorithm>
#include <cmath>

namespace ferrow::game {
namespace {

constexpr float kFlashHalfAngle = 1.05f;

// The light of a directed shot flash.
constexpr float kDirectedFadeStart = 1.5f;
constexpr float kDirectedFadeSeconds = 0.08f;
constexpr float kDirectedRadius = 4.0f;
constexpr float kDirectedIntensity = 0.8f;
constexpr std::array<std::uint8_t, 3> kDirectedColor = {255, 240, 180};

// The light of an all-round burst.
constexpr float kBurstFadeStart = 3.0f;
constexpr float kBurstFadeSeconds = 0.3f;
constexpr float kBurstRadius = 2.5f;
constexpr float kBurstIntensity = 1.0f;
constexpr std::array<std::uint8_t, 3> kBurstColor = {255, 200, 100};

}  // namespace

float preset_lifetime(const LightPreset& preset) {
  // A fixed duration wins; otherwise the larger end of the lifetime range is taken, whichever
  // field holds it.
  if (preset.duration) return *preset.duration;
  return std::fmax(preset.config.lifetime.min, preset.config.lifetime.max);
}

void TimedLights::spawn(VfxKind kind, std::optional<std::uint64_t> attached_to, std::uint64_t seed, float x,
                        float y, float angle) {
  // A NaN angle would fail the tolerance compare below, and a bad position would be copied into
  // the cone lights.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(angle)) return;
  // Kinds past the last play kind 0's effect, as `vfx_preset` gives it.
  const auto index = static_cast<std::size_t>(kind) < kVfxKindCount ? static_cast<std::size_t>(kind) : 0;
  const VfxKind key{static_cast<std::uint8_t>(index)};
  std::optional<CachedPreset>& cached = cache_[index];

  std::shared_ptr<const LightPreset> preset;
  if (cached) {
    // An angle of exactly 0 means no direction was given, so the preset's own one applies.
    const float direction = angle != 0.0f ? angle : cached->default_direction;
    // The cached preset carries the direction of the first spawn of its kind. Later spawns within
    // the tolerance share it; others build their own copy and leave the cache as it is. Angles a
    // full turn apart count as different.
    if (std::fabs(cached->preset->config.direction - direction) <= kPresetAngleTolerance) {
      preset = cached->preset;
    } else {
      LightPreset own = vfx_preset(key);
      own.config.direction = direction;
      preset = std::make_shared<const LightPreset>(std::move(own));
    }
  } else {
    LightPreset fresh = vfx_preset(key);
    // Read before the next line may overwrite it, so later spawns without an angle still find the
    // preset's own direction.
    const float default_direction = fresh.config.direction;
    if (angle != 0.0f) fresh.config.direction = angle;
    preset = std::make_shared<const LightPreset>(std::move(fresh));
    cached = CachedPreset{preset, default_direction};
  }

  // New lights go to the back, so the front one is the oldest and makes room.
  if (lights_.size() >= kMaxLights) lights_.erase(lights_.begin());
  TimedLight light;
  light.attached_to = attached_to;
  light.x = x;
  light.y = y;
  light.seed = seed;
  light.angle = angle;
  // The preset is read here and on the next line, before it is moved into the light.
  light.lifetime = preset_lifetime(*preset);
  light.flash_kind = preset->aux_second;
  light.kind = kind;
  light.preset = std::move(preset);
  lights_.push_back(std::move(light));
}

void TimedLights::update(const std::unordered_map<std::uint64_t, Vec2>& positions, float dt) {
  for (TimedLight& light : lights_) {
    light.age += dt;
    if (!light.attached_to) continue;
    // A light whose carrier is no longer in the map stays at its last position and goes on ageing.
    if (const auto it = positions.find(*light.attached_to); it != positions.end()) {
      light.x = it->second.x;
      light.y = it->second.y;
    }
  }
  std::erase_if(lights_, [](const TimedLight& light) { return light.age >= light.lifetime; });
}

void TimedLights::clear() {
  lights_.clear();
  // Dropping the cache lets the next spawn of each kind set the shared direction anew.
  cache_ = {};
}

void collect_cone_lights(const TimedLights& lights, std::vector<ConeLight>& out) {
  out.clear();
  for (const TimedLight& light : lights.lights()) {
    if (light.flash_kind != kFlashDirected && light.flash_kind != kFlashBurst) continue;
    const bool directed = light.flash_kind == kFlashDirected;
    ConeLight cone;
    cone.cone_mode = directed ? kConeDirected : 0;
    cone.cone_flag = directed ? kConeLimited : 0;
    cone.direction = light.angle;
    cone.half_angle = kFlashHalfAngle;
    cone.flicker = LightFlicker{FlickerMode::FadeOut, directed ? kDirectedFadeStart : kBurstFadeStart,
                                directed ? kDirectedFadeSeconds : kBurstFadeSeconds, 0.0f};
    cone.x = light.x;
    cone.y = light.y;
    cone.seed = light.seed;
    cone.radius = directed ? kDirectedRadius : kBurstRadius;
    cone.intensity = directed ? kDirectedIntensity : kBurstIntensity;
    // The age serves as the flicker clock, so the fade runs from the moment of spawning.
    cone.flicker_time = light.age;
    cone.color = directed ? kDirectedColor : kBurstColor;
    out.push_back(cone);
  }
}

}  // namespace ferrow::game
