#pragma once

#include <cstdint>
#include <vector>

#include "ferrow/game/game_screen/character_motion.hpp"
#include "ferrow/game/game_screen/world_draw_commands.hpp"
#include "ferrow/renderer/world/entity_renderer.hpp"

// What the game screen's world passes keep between frames, so that a steady frame
// allocates nothing.
namespace ferrow::game {

// Working storage of the props pass, kept between frames.
struct PropPassScratch {
  std::vector<std::uint64_t> highlighted;  // sorted ids of the active extraction points
  std::vector<std::uint64_t> looted;       // sorted ids of the looted containers
};

// The sort key of one world list item: the list is drawn in key order, so the
// items themselves never move.
struct DrawKey {
  float depth = 0.0f;
  std::uint32_t index = 0;
  std::uint8_t order = 0;
  std::uint8_t layer = 0;
};

// Working storage of the effect passes, kept between frames.
struct EffectPassScratch {
  std::vector<DrawKey> keys;
  std::vector<DrawKey> sort;
  std::vector<std::uint32_t> last_order;  // the list places in last frame's drawing order
  std::vector<std::uint8_t> seen;
  std::vector<render::WorldLabel> labels;
  std::vector<render::WorldLabel> tags;
  std::vector<std::uint64_t> prop_ids;
};
// What the world passes keep between frames.
struct WorldPassState {
  CharacterStates characters;  // animation and weapon sway by entity id
  PropPassScratch props;
  EffectPassScratch effects;
};

}  // namespace ferrow::game
