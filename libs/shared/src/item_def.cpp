/*
 * Joins the base record, stat records, crafting lookups and per-tag switches into one ItemDef for
 * each item kind, and hands out pointers to stored definitions. item_def chooses the path: a plain
 * kind indexes a table that is built whole on first use, and a kind with a payload goes to a
 * bounded cache that builds on a miss. Both paths get their contents from build_item_def.
 * Definitions are not changed once stored, so readers share them without copying, but the cache
 * path returns null once it is full.
 */
#include "ferrow/shared/item_def.hpp"

#include <array>
#include <mutex>

#include "ferrow/shared/crafting.hpp"
#include "ferrow/shared/item_stats.hpp"

namespace ferrow {
namespace {

using Tag = ItemKindTag;

struct AmmoValues {
  float penetration = 0.0f;
  std::optional<AmmoType> ammo_type;
};

// Other tags get zero penetration and no type, so build_item_def can copy both fields without
// asking whether the kind is ammo. Light kinetic ammo also has 0.0, so only ammo_type tells ammo
// from the rest.
AmmoValues ammo_values(Tag tag) {
  switch (tag) {
    case Tag::AmmoLightKinetic: return {0.0f, AmmoType::Kinetic};
    case Tag::AmmoMediumKinetic: return {10.0f, AmmoType::Kinetic};
    case Tag::AmmoHeavyKinetic: return {22.0f, AmmoType::Kinetic};
    case Tag::AmmoLightSabot: return {20.0f, AmmoType::Sabot};
    case Tag::AmmoMediumSabot: return {30.0f, AmmoType::Sabot};
    case Tag::AmmoHeavySabot: return {42.0f, AmmoType::Sabot};
    default: return {};
  }
}

// Armour gives ArmorScrap and weapons WeaponScrap; a Mk2 as much as its base model.
std::optional<ScrapYield> scrap_yield(Tag tag) {
  const auto armor = [](std::uint32_t count) { return ScrapYield{Tag::ArmorScrap, count}; };
  const auto weapon = [](std::uint32_t count) { return ScrapYield{Tag::WeaponScrap, count}; };
  switch (tag) {
    case Tag::ArmorVaporVest:
    case Tag::ArmorVaporMk2:
    case Tag::ArmorWraithShroud:
    case Tag::ArmorWraithShroudMk2: return armor(4);
    case Tag::ArmorVanguardRig:
    case Tag::ArmorVanguardMk2:
    case Tag::ArmorDroverRig:
    case Tag::ArmorDroverRigMk2: return armor(5);
    case Tag::ArmorBulwarkPlate:
    case Tag::ArmorBulwarkMk2:
    case Tag::ArmorCitadelExo:
    case Tag::ArmorCitadelExoMk2: return armor(7);
    case Tag::WeaponHornet:
    case Tag::WeaponHornetMk2:
    case Tag::WeaponCorvid:
    case Tag::WeaponWasp:
    case Tag::WeaponWaspMk2:
    case Tag::WeaponTwinfang:
    case Tag::WeaponTwinfangMk2: return weapon(4);
    case Tag::WeaponViper:
    case Tag::WeaponViperMk2:
    case Tag::WeaponStinger:
    case Tag::WeaponStingerMk2: return weapon(5);
    case Tag::WeaponVector:
    case Tag::WeaponVectorMk2:
    case Tag::WeaponBreaker:
    case Tag::WeaponBreakerMk2: return weapon(6);
    case Tag::WeaponNomad:
    case Tag::WeaponNomadMk2:
    case Tag::WeaponMarauder:
    case Tag::WeaponMarauderMk2:
    case Tag::WeaponSabre: return weapon(7);
    case Tag::WeaponThunderbolt:
    case Tag::WeaponThunderboltMk2:
    case Tag::WeaponForgePattern:
    case Tag::WeaponForgePatternMk2: return weapon(8);
    // An absent yield, not a count of zero. A new armour or weapon tag lands here without a
    // compiler warning until it gets a case.
    default: return std::nullopt;
  }
}

std::optional<UseEffect> use_effect(Tag tag) {
  switch (tag) {
    case Tag::GrenadeFrag:
    case Tag::GrenadeSmoke:
    case Tag::ProxyMine:
    case Tag::GrenadeFlare:
    case Tag::GrenadeHunterSeeker:
    case Tag::GrenadeIncendiary: return UseEffect::throwable();
    case Tag::Bandage: return UseEffect::heal(7.0f);
    case Tag::MediKit: return UseEffect::heal(13.0f);
    case Tag::TraumaPack: return UseEffect::heal(20.0f);
    default: return std::nullopt;
  }
}

// Each pair is written lower number first. Kinds without a case, such as MediKit, get no range at
// all instead of a range of one.
std::optional<QuantityRange> quantity_range(Tag tag) {
  switch (tag) {
    case Tag::AmmoLightKinetic: return QuantityRange{15, 40};
    case Tag::AmmoMediumKinetic: return QuantityRange{12, 35};
    case Tag::AmmoHeavyKinetic: return QuantityRange{8, 20};
    case Tag::AmmoLightSabot: return QuantityRange{8, 20};
    case Tag::AmmoMediumSabot: return QuantityRange{6, 15};
    case Tag::AmmoHeavySabot: return QuantityRange{4, 10};
    case Tag::Scrap: return QuantityRange{2, 4};
    case Tag::Electronics: return QuantityRange{1, 3};
    case Tag::MechanicalParts: return QuantityRange{1, 3};
    case Tag::MetalPlate: return QuantityRange{1, 3};
    case Tag::Wire: return QuantityRange{2, 5};
    case Tag::Polymer: return QuantityRange{1, 2};
    case Tag::Fastener: return QuantityRange{2, 6};
    case Tag::Propellant: return QuantityRange{1, 2};
    case Tag::Bandage: return QuantityRange{1, 3};
    case Tag::GrenadeFrag: return QuantityRange{1, 2};
    case Tag::GrenadeSmoke: return QuantityRange{1, 2};
    default: return std::nullopt;
  }
}

using PlainDefs = std::array<ItemDef, kPlainItemKindCount>;

PlainDefs build_plain_defs() {
  PlainDefs defs;
  // Relies on the plain kinds being numbered from 0 without gaps, because item_def later uses
  // kind.index() as the position in this array.
  for (std::size_t i = 0; i < defs.size(); ++i) defs[i] = build_item_def(static_cast<Tag>(i));
  return defs;
}

// Built once by the first caller (the others wait), read without a lock after.
const PlainDefs& plain_defs() {
  static const PlainDefs defs = build_plain_defs();
  return defs;
}

ItemDefCache& payload_cache() {
  // Never destroyed: definitions handed out stay valid until the process ends,
  // even for threads still running while it exits.
  static ItemDefCache* const cache = new ItemDefCache(kItemDefCacheCapacity);
  return *cache;
}

}  // namespace

ItemDef build_item_def(const ItemKind& kind) {
  const ItemBaseRecord& base = item_base_record(kind);
  const Tag tag = kind.tag();
  const AmmoValues ammo = ammo_values(tag);

  ItemDef def;
  def.name = base.name;
  def.description = base.description;
  def.code = base.code;
  // These three point into constant stat tables and are null where the kind has no such record.
  // The weight below depends on the first two being set already.
  def.weapon = weapon_stats_of(tag);
  def.armor = armor_stats_of(tag);
  def.mod_stats = mod_stats_of(tag);
  // The recycle yield and the recipe are looked up by the whole kind, payload included, while the
  // stat tables and switches see only the tag.
  def.recycle = recycle_yield_for(kind);
  def.recipe = recipe_for_item(kind);
  def.kind = kind;
  def.penetration = ammo.penetration;
  def.ammo_type = ammo.ammo_type;
  // Armour and weapons weigh what their stat record says (the two agree).
  def.weight = def.armor != nullptr    ? def.armor->weight
               : def.weapon != nullptr ? def.weapon->weight
                                       : base.weight;
  def.max_stack = base.max_stack;
  def.shape = base.shape;
  def.value = base.value;
  def.scrap_yield = scrap_yield(tag);
  def.use_effect = use_effect(tag);
  def.quantity_range = quantity_range(tag);
  def.use_class = base.use_class;
  def.tab = base.tab;
  def.rarity = base.rarity;
  return def;
}

// Callers must check for null: a payload kind that is not yet stored is refused when the cache is
// full. A plain kind always has its entry.
const ItemDef* item_def(const ItemKind& kind) {
  if (kind.is_plain()) return &plain_defs()[kind.index()];
  return payload_cache().find_or_insert(kind);
}

const ItemDef* ItemDefCache::find_or_insert(const ItemKind& kind) {
  {
    // The inner block releases the shared lock before the exclusive one is requested; a thread
    // holding both would wait on itself.
    std::shared_lock lock(mutex_);
    if (const auto it = index_.find(kind); it != index_.end()) return it->second;
  }
  // Built outside the lock: two threads missing on the same kind may both
  // build, and the second to insert finds the first one's entry.
  ItemDef built = build_item_def(kind);
  std::unique_lock lock(mutex_);
  if (const auto it = index_.find(kind); it != index_.end()) return it->second;
  // Nothing is evicted, since callers may still hold the pointers. With a capacity of 2 and two
  // kinds stored, a third gets null while the first two are still found by the lookups above.
  if (index_.size() >= capacity_) return nullptr;
  // The index and the callers keep this address, so storage_ must be a container that does not
  // move its elements as it grows.
  const ItemDef* stored = &storage_.emplace_back(built);
  index_.emplace(kind, stored);
  return stored;
}

// Counts payload kinds only, as item_def keeps plain kinds out of the cache.
std::size_t ItemDefCache::size() const {
  std::shared_lock lock(mutex_);
  return index_.size();
}

}  // namespace ferrow
