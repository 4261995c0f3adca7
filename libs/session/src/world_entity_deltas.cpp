/*
 * Applies one server delta to a world entity store by visiting the delta variant with a function
 * object that has one overload per kind. Overloads that touch the store find a record by id and
 * change or remove it, or append a new one under a size cap. The result is true when the delta was
 * accepted, and false, after a warning, when the id is unknown or a list is full. Removing a prop
 * also refreshes the derived lights, since props can give light.
 */
#include <algorithm>
#include <optional>
#include <variant>
#include <vector>

#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/shared/log.hpp"

#include "instance_join_log.hpp"

namespace ferrow::session {

namespace {

namespace delta = proto::world_entity_delta;

// The position of the first record with the id.
template <class T>
std::optional<std::size_t> find_entity(const CowList<T>& list, std::uint64_t entity_id) {
  const auto found = std::find_if(list.begin(), list.end(),
                                  [entity_id](const T& record) { return record.entity_id == entity_id; });
  if (found == list.end()) return std::nullopt;
  // With ids 7, 9, 9 a search for 9 gives index 1. An index is returned rather than an iterator
  // because the callers go on to fetch the list again through edit(), and it holds only until the
  // list next changes.
  return static_cast<std::size_t>(found - list.begin());
}

// Returns false in every case, so a caller can warn and report failure in one return statement.
// The warning text itself is the repeat key, which keeps the different delta kinds apart in the
// log.
bool unknown(std::string_view warning, std::uint64_t entity_id) {
  FERROW_LOG_REPEATS_OF(Warn, kInstanceJoinTarget, log::repeat_key(warning), std::string(warning),
                        {"entity_id", entity_id});
  return false;
}

// The counterpart of unknown() for appends: it also returns false, but keys its repeats by the
// list name because the message is the same for every list.
bool list_full(std::string_view list, std::uint64_t entity_id) {
  FERROW_LOG_REPEATS_OF(Warn, kInstanceJoinTarget, log::repeat_key(list),
                        "World entity list full, records dropped", {"list", list}, {"entity_id", entity_id});
  return false;
}

// Changes the first record with the delta's id, or warns.
template <class T, class Change>
bool change_entity(CowList<T>& list, std::uint64_t entity_id, std::string_view warning, Change change) {
  const auto index = find_entity(list, entity_id);
  if (!index) return unknown(warning, entity_id);
  // edit() is reached only once the record is known to exist, so an unknown id leaves the list
  // untouched.
  change(list.edit()[*index]);
  return true;
}

// Removes the first record with the delta's id, or warns.
template <class T>
bool remove_entity(CowList<T>& list, std::uint64_t entity_id, std::string_view warning) {
  const auto index = find_entity(list, entity_id);
  if (!index) return unknown(warning, entity_id);
  auto& items = list.edit();
  // Erasing keeps the order of the remaining records but moves the later ones down by one, so the
  // index must not be used after this.
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(*index));
  return true;
}

// The store's changes, one per delta kind.
struct DeltaApplier {
  WorldEntityStore& store;
  // May be null; without a map, light visibility cannot be computed.
  const MapData* map;

  // Sets the flag to the delta's value instead of toggling it, so applying the same delta twice
  // leaves the same state and still returns true.
  bool operator()(const delta::DoorStateChanged& d) const {
    if (!change_entity(store.doors, d.entity_id, "DoorStateChanged delta for unknown door entity",
                       [&d](proto::DoorRecord& door) { door.open = d.open; })) {
      return false;
    }
    FERROW_LOG_REPEATS(Debug, kInstanceJoinTarget, "Applied door state change delta",
                       {"entity_id", d.entity_id}, {"open", d.open});
    return true;
  }

  // Looting goes one way here: the delta carries no flag, and the record stays in the list.
  bool operator()(const delta::ContainerLooted& d) const {
    if (!change_entity(store.containers, d.entity_id, "ContainerLooted delta for unknown container entity",
                       [](proto::ContainerRecord& container) { container.looted = true; })) {
      return false;
    }
    FERROW_LOG_REPEATS(Debug, kInstanceJoinTarget, "Applied container looted delta",
                       {"entity_id", d.entity_id});
    return true;
  }

  bool operator()(const delta::ExtractionPointStateChanged& d) const {
    if (!change_entity(store.extraction_points, d.entity_id,
                       "ExtractionPointStateChanged delta for unknown extraction point",
                       [&d](proto::ExtractionPointRecord& point) { point.active = d.active; })) {
      return false;
    }
    FERROW_LOG_REPEATS(Debug, kInstanceJoinTarget, "Applied extraction point state change delta",
                       {"entity_id", d.entity_id}, {"active", d.active});
    return true;
  }

  bool operator()(const delta::CorpseSpawned& d) const {
    // The cap check works on vectors, so the single snapshot is wrapped in one. A non-zero result
    // means the snapshot did not fit.
    if (append_capped(store.corpses, std::vector<proto::CorpseSnapshot>{d.snapshot}) > 0)
      return list_full("corpses", d.snapshot.entity_id);
    FERROW_LOG_REPEATS(Debug, kInstanceJoinTarget, "Applied corpse spawned delta",
                       {"entity_id", d.snapshot.entity_id});
    return true;
  }

  bool operator()(const delta::CorpseStateChanged& d) const {
    // Both directions are possible: a delta with searched false puts the corpse back to
    // Unsearched.
    const auto state = d.searched ? proto::CorpseVisualState::Searched : proto::CorpseVisualState::Unsearched;
    if (!change_entity(store.corpses, d.entity_id, "CorpseStateChanged delta for unknown corpse entity",
                       [state](proto::CorpseSnapshot& corpse) { corpse.visual_state = state; })) {
      return false;
    }
    FERROW_LOG_REPEATS(Debug, kInstanceJoinTarget, "Applied corpse state change delta",
                       {"entity_id", d.entity_id}, {"searched", d.searched});
    return true;
  }

  bool operator()(const delta::DoorDestroyed& d) const {
    if (!remove_entity(store.doors, d.entity_id, "DoorDestroyed delta for unknown door entity")) return false;
    FERROW_LOG_REPEATS(Debug, kInstanceJoinTarget, "Removed destroyed door from world entities",
                       {"entity_id", d.entity_id});
    return true;
  }

  bool operator()(const delta::ContainerDestroyed& d) const {
    if (!remove_entity(store.containers, d.entity_id,
                       "ContainerDestroyed delta for unknown container entity")) {
      return false;
    }
    FERROW_LOG_REPEATS(Debug, kInstanceJoinTarget, "Removed destroyed container from world entities",
                       {"entity_id", d.entity_id});
    return true;
  }

  // Carries a position instead of an entity id and changes nothing in the store; it is logged and
  // counts as applied.
  bool operator()(const delta::WallDestroyed& d) const {
    FERROW_LOG_REPEATS(Debug, kInstanceJoinTarget, "Wall destroyed delta received", {"x", d.x}, {"y", d.y});
    return true;
  }

  bool operator()(const delta::WindowDestroyed& d) const {
    FERROW_LOG_REPEATS(Debug, kInstanceJoinTarget, "Window destroyed delta received", {"x", d.x}, {"y", d.y});
    return true;
  }

  // Clears the lock flag and the key together, so no unlocked door keeps naming a key. Whether the
  // door is open is left as it was.
  bool operator()(const delta::DoorUnlocked& d) const {
    if (!change_entity(store.doors, d.entity_id, "DoorUnlocked delta for unknown door entity",
                       [](proto::DoorRecord& door) {
                         door.locked = false;
                         door.lock_key.reset();
                       })) {
      return false;
    }
    FERROW_LOG_REPEATS(Debug, kInstanceJoinTarget, "Door unlocked", {"entity_id", d.entity_id});
    return true;
  }

  bool operator()(const delta::PropDestroyed& d) const {
    if (!remove_entity(store.props, d.entity_id, "PropDestroyed delta for unknown prop entity")) return false;
    // The derived lights still include any light of the removed prop, so they must be made again.
    // With a map, rebuild() also recomputes the visible tiles; without one, derive_lights() leaves
    // sets for the streamed lights alone.
    if (map != nullptr) {
      store.rebuild(*map);
    } else {
      store.derive_lights();
    }
    FERROW_LOG_REPEATS(Debug, kInstanceJoinTarget, "Removed destroyed prop from world entities",
                       {"entity_id", d.entity_id});
    return true;
  }

  bool operator()(const delta::ContainerPropSpawned& d) const {
    constexpr std::uint32_t kSpawnedHealth = 50;
    const bool container = d.container_type.has_value();
    // Both lists are checked before either is changed, so a container prop is added whole or not
    // at all. If props has room but containers is full, nothing is added; a prop without a
    // container type ignores the containers list.
    if (store.props.size() >= kMaxWorldEntityRecords ||
        (container && store.containers.size() >= kMaxWorldEntityRecords)) {
      return list_full(container ? "props and containers" : "props", d.entity_id);
    }
    proto::PropSnapshot prop;
    prop.entity_id = d.entity_id;
    prop.position = d.position;
    prop.prop_type = d.prop_type;
    prop.health = kSpawnedHealth;
    prop.max_health = kSpawnedHealth;
    store.props.edit().push_back(prop);
    if (container) {
      // The container shares the prop's entity id but lives in its own list. PropDestroyed removes
      // from props and ContainerDestroyed from containers, so taking both records away needs both
      // deltas.
      store.containers.edit().push_back(
          proto::ContainerRecord{d.entity_id, d.position, false, d.tier, d.container_type});
    }
    FERROW_LOG_REPEATS(Debug, kInstanceJoinTarget, "Added spawned container prop to world entities",
                       {"entity_id", d.entity_id});
    return true;
  }
};

}  // namespace

// The applier holds a reference to the store just for this call, and the store is changed in
// place. The map may be null and matters only when a prop is destroyed.
bool apply_world_entity_delta(WorldEntityStore& store, const proto::WorldEntityDelta& delta,
                              const MapData* map) {
  return std::visit(DeltaApplier{store, map}, delta);
}

}  // namespace ferrow::session
