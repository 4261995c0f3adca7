#pragma once

#include <utility>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <tuple>
#include <type_traits>
#include <vector>

// A small entity-component store: entities are generational handles, each
// component type lives in its own packed pool (a sparse set), and queries walk
// the smallest pool of the asked-for types. Adding, replacing and removing a
// component are O(1); despawning is O(number of component types). Storage is
// kept when entities and components go away, so a world whose population is
// steady does not touch the heap.
namespace ferrow::session {

// A handle to an entity. A handle stays valid until its entity is despawned;
// the slot may then be reused under a new generation, so a stale handle never
// reaches the newcomer.
struct Entity {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;

  friend constexpr bool operator==(Entity, Entity) = default;
};

// The packed storage of one component type.
template <class C>
class ComponentPool {
 public:
  static constexpr std::uint32_t kAbsent = std::numeric_limits<std::uint32_t>::max();

  [[nodiscard]] bool contains(std::uint32_t index) const {
    return index < sparse_.size() && sparse_[index] != kAbsent;
  }
  [[nodiscard]] C* find(std::uint32_t index) { return contains(index) ? &values_[sparse_[index]] : nullptr; }
  [[nodiscard]] const C* find(std::uint32_t index) const {
    return contains(index) ? &values_[sparse_[index]] : nullptr;
  }

  // Adds the component or replaces the one the entity has.
  C& insert_or_assign(Entity entity, C value) {
    if (C* existing = find(entity.index)) {
      *existing = std::move(value);
      return *existing;
    }
    if (entity.index >= sparse_.size()) sparse_.resize(std::size_t{entity.index} + 1, kAbsent);
    sparse_[entity.index] = static_cast<std::uint32_t>(values_.size());
    owners_.push_back(entity);
    values_.push_back(std::move(value));
    return values_.back();
  }

  // Removes the entity's component; the last one moves into its place.
  bool erase(std::uint32_t index) {
    if (!contains(index)) return false;
    const std::uint32_t slot = sparse_[index];
    const std::uint32_t last = static_cast<std::uint32_t>(values_.size() - 1);
    if (slot != last) {
      values_[slot] = std::move(values_[last]);
      owners_[slot] = owners_[last];
      sparse_[owners_[slot].index] = slot;
    }
    values_.pop_back();
    owners_.pop_back();
    sparse_[index] = kAbsent;
    return true;
  }

  void clear() {
    std::fill(sparse_.begin(), sparse_.end(), kAbsent);
    owners_.clear();
    values_.clear();
  }

  [[nodiscard]] std::size_t size() const { return values_.size(); }
  [[nodiscard]] std::span<const Entity> owners() const { return owners_; }

  // Room for entities up to `entity_count` and as many components.
  void reserve(std::size_t entity_count) {
    sparse_.reserve(entity_count);
    owners_.reserve(entity_count);
    values_.reserve(entity_count);
  }

 private:
  std::vector<std::uint32_t> sparse_;  // entity index -> position in values_
  std::vector<Entity> owners_;         // parallel to values_
  std::vector<C> values_;
};

// The store of the component types `Components...` (each listed once).
template <class... Components>
class EntityStore {
  static_assert(sizeof...(Components) > 0);

 public:
  // A new entity without components.
  Entity spawn() {
    std::uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<std::uint32_t>(generations_.size());
      generations_.push_back(0);
      live_.push_back(false);
    }
    live_[index] = true;
    ++alive_count_;
    return Entity{index, generations_[index]};
  }

  // Removes the entity and all its components; false for a stale handle.
  bool despawn(Entity entity) {
    if (!alive(entity)) return false;
    std::apply([&](auto&... pool) { (pool.erase(entity.index), ...); }, pools_);
    live_[entity.index] = false;
    ++generations_[entity.index];
    free_.push_back(entity.index);
    --alive_count_;
    return true;
  }

  [[nodiscard]] bool alive(Entity entity) const {
    return entity.index < live_.size() && live_[entity.index] &&
           generations_[entity.index] == entity.generation;
  }
  [[nodiscard]] std::size_t size() const { return alive_count_; }

  // Despawns everything; every handle handed out so far becomes stale.
  void clear() {
    for (std::uint32_t index = 0; index < live_.size(); ++index) {
      if (!live_[index]) continue;
      live_[index] = false;
      ++generations_[index];
      free_.push_back(index);
    }
    alive_count_ = 0;
    std::apply([](auto&... pool) { (pool.clear(), ...); }, pools_);
  }

  // Room for `entity_count` entities with every component, so that a world of
  // up to that size is built without growing.
  void reserve(std::size_t entity_count) {
    generations_.reserve(entity_count);
    live_.reserve(entity_count);
    free_.reserve(entity_count);
    std::apply([&](auto&... pool) { (pool.reserve(entity_count), ...); }, pools_);
  }

  // Adds `value` to a live entity or replaces its component of that type.
  // A stale handle changes nothing and gives null.
  template <class C>
  C* set(Entity entity, C value) {
    if (!alive(entity)) return nullptr;
    return &pool<C>().insert_or_assign(entity, std::move(value));
  }

  template <class C>
  bool remove(Entity entity) {
    return alive(entity) && pool<C>().erase(entity.index);
  }

  // The entity's component, or null when it has none (or the handle is stale).
  template <class C>
  [[nodiscard]] C* get(Entity entity) {
    return alive(entity) ? pool<C>().find(entity.index) : nullptr;
  }
  template <class C>
  [[nodiscard]] const C* get(Entity entity) const {
    return alive(entity) ? pool<C>().find(entity.index) : nullptr;
  }
  // The entity's component of each of the types C, null where it has none
  // (every one null for a stale handle): the handle is checked once for all.
  template <class... C>
  [[nodiscard]] std::tuple<C*...> get_each(Entity entity) {
    if (!alive(entity)) return {};
    return {pool<C>().find(entity.index)...};
  }
  template <class C>
  [[nodiscard]] bool has(Entity entity) const {
    return get<C>(entity) != nullptr;
  }

  // How many entities carry a C.
  template <class C>
  [[nodiscard]] std::size_t count() const {
    return pool<C>().size();
  }

  // Calls fn(Entity, Q&...) for every entity that has all of Q. fn may change
  // the components it is given and read any other, but must not add or remove
  // components or entities: collect such changes and apply them afterwards.
  template <class... Q, class Fn>
  void each(Fn&& fn) {
    static_assert(sizeof...(Q) > 0);
    const std::span<const Entity> owners = smallest_owner_list<Q...>();
    for (std::size_t i = 0; i < owners.size(); ++i) {
      const Entity entity = owners[i];
      if ((pool<Q>().contains(entity.index) && ...)) fn(entity, *pool<Q>().find(entity.index)...);
    }
  }
  template <class... Q, class Fn>
  void each(Fn&& fn) const {
    static_assert(sizeof...(Q) > 0);
    const std::span<const Entity> owners = smallest_owner_list<Q...>();
    for (const Entity entity : owners) {
      if ((pool<Q>().contains(entity.index) && ...))
        fn(entity, std::as_const(*pool<Q>().find(entity.index))...);
    }
  }

 private:
  template <class C>
  ComponentPool<C>& pool() {
    static_assert((std::is_same_v<C, Components> || ...), "not a component type of this store");
    return std::get<ComponentPool<C>>(pools_);
  }
  template <class C>
  const ComponentPool<C>& pool() const {
    static_assert((std::is_same_v<C, Components> || ...), "not a component type of this store");
    return std::get<ComponentPool<C>>(pools_);
  }

  template <class... Q>
  std::span<const Entity> smallest_owner_list() const {
    const std::array<std::span<const Entity>, sizeof...(Q)> lists{pool<Q>().owners()...};
    return *std::min_element(lists.begin(), lists.end(),
                             [](const auto& a, const auto& b) { return a.size() < b.size(); });
  }

  std::vector<std::uint32_t> generations_;
  std::vector<bool> live_;
  std::vector<std::uint32_t> free_;
  std::size_t alive_count_ = 0;
  std::tuple<ComponentPool<Components>...> pools_;
};

}  // namespace ferrow::session
