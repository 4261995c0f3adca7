/*
 * Maps server ids to local entities and drops those the server no longer reports. A pass goes in a
 * fixed order: begin_seen_pass, mark_seen for each reported entity, then despawn_unseen, which
 * removes whatever lacks the current pass number. The id map and the entity store change together,
 * so an id in the map has an entity in the store.
 */
#include "ferrow/client_lib/entity_world.hpp"

#include <algorithm>
#include <random>

namespace ferrow::client {
namespace {

// Room the id map starts with: a crowded instance, so that it rarely rehashes.
constexpr std::size_t kInitialBuckets = 256;

// splitmix64's finaliser: every bit of the id reaches every bit of the hash.
std::uint64_t mix(std::uint64_t x) {
  // Without this addition an id equal to the key would enter as 0 and leave as 0, as shifts and
  // multiplications keep zero.
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

std::uint64_t random_hash_key() {
  std::random_device device;
  return (std::uint64_t{device()} << 32) ^ device();
}

std::size_t EntityWorld::KeyedHash::operator()(std::uint64_t id) const {
  return static_cast<std::size_t>(mix(id ^ key));
}

EntityWorld::EntityWorld() : EntityWorld(random_hash_key()) {}

EntityWorld::EntityWorld(std::uint64_t hash_key) : by_server_id_(kInitialBuckets, KeyedHash{hash_key}) {}

std::optional<Entity> EntityWorld::find(std::uint64_t server_id) const {
  const auto it = by_server_id_.find(server_id);
  if (it == by_server_id_.end()) return std::nullopt;
  return it->second;
}

Entity EntityWorld::get_or_spawn(std::uint64_t server_id) {
  if (const auto it = by_server_id_.find(server_id); it != by_server_id_.end()) return it->second;
  const Entity entity = store_.spawn();
  store_.set(entity, ServerId{server_id});
  by_server_id_.emplace(server_id, entity);
  return entity;
}

void EntityWorld::begin_seen_pass() {
  ++current_pass_;
  if (current_pass_ == 0) {
    // The counter wrapped: old marks could look current, so forget them.
    std::fill(seen_pass_.begin(), seen_pass_.end(), 0);
    current_pass_ = 1;
  }
}

void EntityWorld::mark_seen(Entity entity) {
  // Index 9 with four marks grows the list to ten. The new marks are 0, which no running pass
  // uses.
  if (entity.index >= seen_pass_.size()) seen_pass_.resize(std::size_t{entity.index} + 1, 0);
  seen_pass_[entity.index] = current_pass_;
}

void EntityWorld::despawn_unseen() {
  unseen_ids_.clear();
  for (const auto& [id, entity] : by_server_id_) {
    if (entity.index >= seen_pass_.size() || seen_pass_[entity.index] != current_pass_)
      unseen_ids_.push_back(id);
  }
  // Erased in a second loop, because erasing inside the range-for would invalidate its iterator.
  for (const std::uint64_t id : unseen_ids_) {
    const auto it = by_server_id_.find(id);
    store_.despawn(it->second);
    by_server_id_.erase(it);
  }
}

void EntityWorld::reset(std::uint64_t hash_key) {
  store_.clear();
  // The map is replaced and not just cleared, because its hasher carries the key and cannot be
  // exchanged in place.
  by_server_id_ = decltype(by_server_id_)(kInitialBuckets, KeyedHash{hash_key});
  std::fill(seen_pass_.begin(), seen_pass_.end(), 0);
  current_pass_ = 0;
}

}  // namespace ferrow::client
