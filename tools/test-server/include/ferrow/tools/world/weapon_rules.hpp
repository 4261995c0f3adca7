#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/proto/entity_snapshots.hpp"
#include "ferrow/shared/proto/player_snapshot.hpp"
#include "ferrow/shared/vec2.hpp"
#include "ferrow/tools/world/player_state.hpp"

// The weapon in the player's hands, by the loopback world's small rules: the
// magazine is the worn primary weapon's own rounds, the reserve the rounds of
// its ammunition in the backpack. Holding the trigger fires at the weapon's
// rate while the magazine holds rounds (one round a press for weapons that
// are not fully automatic); a reload takes the weapon's reload time and then
// fills the magazine from the backpack. A shot flies the weapon's reach along
// the aim and hits the first enemy near its line. A weapon jams only when asked
// to ("/admin jam"): it fires no more until the reload key clears the jam,
// which takes kClearJamSeconds. There is no recoil, spread, wear or damage to
// what is hit.
namespace ferrow::tools::world {

// What the weapon panel shows of the worn weapon.
struct WeaponFigures {
  ItemKind weapon = ItemKindTag::WeaponHornet;
  ItemKind ammo = ItemKindTag::AmmoLightKinetic;
  std::uint32_t magazine = 0;
  std::uint32_t magazine_size = 0;
  std::uint32_t reserve = 0;
};
[[nodiscard]] std::optional<WeaponFigures> weapon_figures(const PlayerState& state);

// A weapon item with its magazine full of its own ammunition.
void load_full(GridItem& weapon);

struct Shot {
  Vec2 from;
  Vec2 to;  // where the round stops: the weapon's reach, or what it hit
  ItemKind ammo = ItemKindTag::AmmoLightKinetic;
  float speed = 0.0f;  // tiles per second
  std::int32_t damage = 0;
  std::optional<std::uint64_t> hit;  // the enemy hit
};

// How near a shot's line an enemy's centre must be to be hit, in tiles.
inline constexpr float kHitRadius = 0.6f;
// Clearing a jam takes this long.
inline constexpr float kClearJamSeconds = 1.5f;

class Trigger {
 public:
  // The fire button went down, aimed at `target`; and up again.
  void press(Vec2 target);
  void release();
  // Where the pointer now aims.
  void aim(Vec2 target) { target_ = target; }
  // Starts a reload when the magazine is not full, the backpack holds its
  // rounds and no reload runs; false otherwise. On a jammed weapon it starts
  // clearing the jam instead.
  bool reload(const PlayerState& state);
  // The weapon jams: it fires no more and no reload runs until the jam is
  // cleared.
  void jam();
  [[nodiscard]] bool jammed() const { return jammed_; }
  // The time left to clear the jam while the player clears it.
  [[nodiscard]] std::optional<float> clearing() const { return clear_left_; }
  // Time passes: a running reload may end (the rounds move from the backpack
  // into the magazine), and a held trigger fires. Returns the shots fired
  // from `muzzle`, each hitting the first of `enemies` near its line.
  std::vector<Shot> step(PlayerState& state, Vec2 muzzle, float dt,
                         std::span<const proto::EnemySnapshot> enemies);
  // The running reload as the weapon panel's cycle ring shows it.
  [[nodiscard]] std::optional<proto::ReticleTimer> cycle() const;

 private:
  Vec2 target_;
  bool held_ = false;
  bool fresh_press_ = false;
  float next_round_ = 0.0f;  // seconds until the held trigger may fire again
  std::optional<float> reload_left_;
  float reload_time_ = 0.0f;
  bool jammed_ = false;
  std::optional<float> clear_left_;
};

}  // namespace ferrow::tools::world
