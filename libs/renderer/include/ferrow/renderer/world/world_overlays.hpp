#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/texture.hpp"
#include "ferrow/renderer/world/sprite_registry.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/shared/light_sampling.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/world_entities.hpp"
#include "ferrow/shared/vec2.hpp"

namespace ferrow::render {

// A body that casts a drop shadow.
struct ShadowCaster {
  float x = 0.0f;
  float y = 0.0f;
  float size_x = 1.0f;  // body size multipliers
  float size_y = 1.0f;
  float lift = 0.0f;  // 0..1: the shadow shrinks by 1 - lift
};

// A point light as the shadows see it.
struct PointLight {
  Vec2 position;
  float intensity = 0.0f;
};

// Where the shadows of a frame come from: the map, the point lights that can reach
// the view, and the map's default light direction (0..3).
struct ShadowContext {
  // A light reaches a body at most this many tiles away.
  static constexpr float kLightReach = 8.0f;

  const MapData* map = nullptr;
  std::vector<PointLight> lights;  // in the frame's light list order
  std::uint8_t sun_direction = 0;

  // Takes every light of the list, in order.
  void set_lights(std::span<const proto::LightSourceRecord> all);
  // Takes, in list order, only the lights within kLightReach tiles of the camera's
  // view: no other light can reach a body on screen. Once per frame, so that each
  // caster scans a few lights instead of the whole list.
  void keep_lights_near_view(std::span<const proto::LightSourceRecord> all, const WorldCamera& camera);
};

// Where a body's shadow falls: a unit vector from the light to the body (or zero)
// and how dark the shadow is.
struct LightDirection {
  float dir_x = 0.0f;
  float dir_y = 0.0f;
  float strength = 0.0f;

  friend bool operator==(const LightDirection&, const LightDirection&) = default;
};

// The direction from the strongest nearby light, else straight down under a roof,
// else the map's default direction; none off the map.
[[nodiscard]] std::optional<LightDirection> nearest_light_direction(const ShadowContext& context, float x,
                                                                    float y);

// The light directions of the spots shadows were cast from, kept while the frame's
// lights stay the same: a body that stays put (a prop, an enemy standing still) is
// not searched for its light again. Gives what nearest_light_direction gives.
class ShadowLightMemo {
 public:
  // At most this many spots are kept; past it the memo starts afresh.
  static constexpr std::size_t kMaxSpots = 4096;

  // Starts a frame under `context`, before its directions: forgets every spot unless
  // `context` has the very lights of the last frame, else the spots the last frame did
  // not ask for (a body that moves leaves none behind).
  void begin_frame(const ShadowContext& context);
  // The direction at (x, y) under `context`, the context begin_frame last saw.
  [[nodiscard]] std::optional<LightDirection> direction(const ShadowContext& context, float x, float y);

  [[nodiscard]] std::size_t spots() const { return spots_.size(); }

 private:
  // The strongest light's direction at a spot, or none when no light reaches it.
  struct LitSpot {
    bool lit = false;
    Vec2 dir;
    std::uint64_t frame = 0;  // the last frame that asked for it
  };

  std::vector<PointLight> lights_;
  std::uint64_t frame_ = 0;
  std::unordered_map<std::uint64_t, LitSpot> spots_;
};

// The sprite every drop shadow is cut from (a black blob on the characters sheet).
inline constexpr SpriteId kShadowSprite = 266;

// Drop shadows under the casters on screen, pushed away from their light. With a
// memo, the light directions of spots already seen under the same lights are reused.
void draw_shadows(gfx::Canvas& canvas, const ShadowContext& context, std::span<const ShadowCaster> casters,
                  const LightField& light, const WorldCamera& camera, const gfx::Texture& characters,
                  const SpriteRegistry& registry, ShadowLightMemo* memo = nullptr);

// The sprite whose minimap colour a floor swatch of `surface` shows.
[[nodiscard]] SpriteId swatch_sprite(std::uint8_t surface);

}  // namespace ferrow::render
