/*
 * Works the player's worn weapon tick by tick: firing, reloading and clearing jams. press,
 * release, jam and reload only record what is wanted; step lets time pass, takes rounds from the
 * magazine and returns the shots. Within a step the order is cooldown, jam, reload, fire, so a
 * weapon that becomes ready can shoot in the same step. Ammunition lives in the PlayerState, while
 * the timers live in the Trigger.
 */
#include <algorithm>
#include <cmath>

#include "ferrow/shared/item_stats.hpp"
#include "ferrow/tools/world/weapon_rules.hpp"

namespace ferrow::tools::world {
namespace {

// A shot aimed at the muzzle itself flies east.
constexpr Vec2 kDefaultDirection{1.0f, 0.0f};
// Below this length the direction cannot be worked out reliably by division, so the default is
// used.
constexpr float kShortestAim = 1e-4f;
constexpr float kShortestReach = 1.0f;
constexpr float kSlowestRate = 0.5f;  // rounds per second, for a table without one
constexpr proto::ReticleTimerKind kReloadCycle{0};
// Round-off of the tick sums: a round due within this is due now.
constexpr float kTimeSlack = 1e-4f;

// Null when the primary slot is empty or holds something other than a weapon.
WeaponData* worn_weapon(PlayerState& state) {
  const auto held = state.equipment.find(EquipmentSlot::weapon_primary());
  return held == state.equipment.end() ? nullptr : std::get_if<WeaponData>(&held->second);
}

const WeaponData* worn_weapon(const PlayerState& state) {
  const auto held = state.equipment.find(EquipmentSlot::weapon_primary());
  return held == state.equipment.end() ? nullptr : std::get_if<WeaponData>(&held->second);
}

ItemKind ammo_of(const WeaponData& weapon, const WeaponStats& stats) {
  return weapon.loaded_ammo.value_or(stats.ammo_kind);
}

std::uint32_t magazine_size(const WeaponStats& stats) {
  // A negative clip size counts as 0; cast directly it would become a huge magazine.
  return static_cast<std::uint32_t>(std::max(stats.clip_size, 0));
}

// The distance along the line from `from` in direction `unit` at which
// `point` lies within `radius` of it, when it does and lies ahead.
std::optional<float> along_line(Vec2 from, Vec2 unit, float reach, Vec2 point, float radius) {
  const float dx = point.x - from.x;
  const float dy = point.y - from.y;
  // With a unit direction, the dot product is the distance along the line and the cross product
  // below is the distance beside it. From (0, 0) heading east, a point at (5, 0.3) gives 5 along
  // and 0.3 aside.
  const float along = dx * unit.x + dy * unit.y;
  if (along < 0.0f || along > reach) return std::nullopt;
  const float aside = std::abs(dx * unit.y - dy * unit.x);
  // Written as a negation so that a NaN position is no hit.
  if (!(aside <= radius)) return std::nullopt;
  return along;
}

Shot fire_one(const WeaponStats& stats, ItemKind ammo, Vec2 muzzle, Vec2 target,
              std::span<const proto::EnemySnapshot> enemies) {
  Vec2 unit{target.x - muzzle.x, target.y - muzzle.y};
  const float length = std::hypot(unit.x, unit.y);
  // A target 3 right and 4 down the axis has length 5 and gives (0.6, 0.8). An infinite or NaN
  // length takes the default direction as well.
  unit = length > kShortestAim && std::isfinite(length) ? Vec2{unit.x / length, unit.y / length}
                                                        : kDefaultDirection;
  const float reach = std::max(stats.reach, kShortestReach);
  Shot shot;
  shot.from = muzzle;
  shot.ammo = ammo;
  shot.speed = stats.travel_speed.value_or(0.0f);
  shot.damage = stats.damage;
  float stop = reach;
  for (const proto::EnemySnapshot& enemy : enemies) {
    const std::optional<float> at = along_line(muzzle, unit, reach, enemy.position, kHitRadius);
    // Keeps the nearest enemy on the line. At equal distance the earlier one in the list stays, as
    // the comparison is strict.
    if (at && *at < stop) {
      stop = *at;
      shot.hit = enemy.entity_id;
    }
  }
  shot.to = {muzzle.x + unit.x * stop, muzzle.y + unit.y * stop};
  return shot;
}

}  // namespace

std::optional<WeaponFigures> weapon_figures(const PlayerState& state) {
  const WeaponData* weapon = worn_weapon(state);
  const WeaponStats* stats = weapon != nullptr ? weapon_stats_of(weapon->item_kind.tag()) : nullptr;
  if (stats == nullptr) return std::nullopt;
  WeaponFigures figures;
  figures.weapon = weapon->item_kind;
  figures.ammo = ammo_of(*weapon, *stats);
  figures.magazine = weapon->ammo_in_clip;
  figures.magazine_size = magazine_size(*stats);
  figures.reserve = count_in(state.backpack, figures.ammo);
  return figures;
}

// Fills the magazine with the weapon's standard ammunition without taking any from a backpack.
// Items that are no weapon, or have no stats, stay as they are.
void load_full(GridItem& weapon) {
  auto* state = std::get_if<WeaponState>(&weapon.state);
  const WeaponStats* stats = weapon_stats_of(weapon.kind.tag());
  if (state == nullptr || stats == nullptr) return;
  state->loaded_ammo_type = stats->ammo_kind;
  state->ammo_clip = magazine_size(*stats);
}

void Trigger::press(Vec2 target) {
  target_ = target;
  held_ = true;
  fresh_press_ = true;
}

void Trigger::release() {
  held_ = false;
}

void Trigger::jam() {
  jammed_ = true;
  reload_left_.reset();
}

// On a jammed weapon this starts clearing the jam instead of reloading. The result says whether
// something was started: a full magazine, an empty reserve or work already under way gives false.
bool Trigger::reload(const PlayerState& state) {
  if (jammed_) {
    if (clear_left_) return false;
    clear_left_ = kClearJamSeconds;
    return true;
  }
  if (reload_left_) return false;
  const std::optional<WeaponFigures> figures = weapon_figures(state);
  if (!figures || figures->magazine >= figures->magazine_size || figures->reserve == 0) return false;
  const WeaponStats* stats = weapon_stats_of(figures->weapon.tag());
  // The full time is kept beside the time left, because cycle reports both.
  reload_time_ = std::max(stats->reload_time, 0.0f);
  reload_left_ = reload_time_;
  return true;
}

std::vector<Shot> Trigger::step(PlayerState& state, Vec2 muzzle, float dt,
                                std::span<const proto::EnemySnapshot> enemies) {
  std::vector<Shot> shots;
  // The cooldown runs before any early return, so it goes on during a reload or a jam.
  next_round_ = std::max(0.0f, next_round_ - dt);
  WeaponData* weapon = worn_weapon(state);
  const WeaponStats* stats = weapon != nullptr ? weapon_stats_of(weapon->item_kind.tag()) : nullptr;
  // Without a usable weapon, reload and jam are dropped, so they do not pass to the next weapon
  // put on.
  if (stats == nullptr) {
    reload_left_.reset();
    jammed_ = false;
    clear_left_.reset();
    return shots;
  }
  if (jammed_) {
    if (clear_left_) *clear_left_ -= dt;
    // A jam does not clear by itself: until reload has started the clearing, step stops here.
    if (!clear_left_ || *clear_left_ > kTimeSlack) return shots;
    jammed_ = false;
    clear_left_.reset();
  }
  const ItemKind ammo = ammo_of(*weapon, *stats);
  if (reload_left_) {
    *reload_left_ -= dt;
    if (*reload_left_ > kTimeSlack) return shots;
    reload_left_.reset();
    // The inner minimum stops the unsigned subtraction from wrapping when the magazine holds more
    // than its size. With 12 of 30 rounds it wants 18; with 35 it wants 0. What the backpack
    // yields is what gets added.
    const std::uint32_t wanted = magazine_size(*stats) - std::min(weapon->ammo_in_clip, magazine_size(*stats));
    weapon->ammo_in_clip += take_from(state.backpack, ammo, wanted);
    weapon->loaded_ammo = ammo;
    ++state.inventory_version;
  }
  const bool automatic = stats->fire_mode.kind == FireMode::Kind::FullAuto;
  const float interval = 1.0f / std::max(stats->fire_rate, kSlowestRate);
  // A weapon that is not automatic needs a fresh press for each round, and the first shot uses
  // that press up; an automatic one fires as long as the trigger is held.
  while (held_ && (fresh_press_ || automatic) && next_round_ <= kTimeSlack && weapon->ammo_in_clip > 0) {
    fresh_press_ = false;
    --weapon->ammo_in_clip;
    ++state.inventory_version;
    shots.push_back(fire_one(*stats, ammo, muzzle, target_, enemies));
    next_round_ += interval;
  }
  fresh_press_ = false;
  return shots;
}

std::optional<proto::ReticleTimer> Trigger::cycle() const {
  if (!reload_left_) return std::nullopt;
  return proto::ReticleTimer{kReloadCycle, std::max(*reload_left_, 0.0f), reload_time_};
}

}  // namespace ferrow::tools::world
