/*
 * Maps server ids to local entities and removes those the server no longer lists. An update runs
 * as a pass: begin_seen_pass, then mark_seen for each listed entity, then despawn_unseen. The
 * store and the id map must change together, or an id would lead to a dead entity.
 */
#include "ferrow/session/entity_world.hpp"

#include <algorithm>
#include <random>

namespace ferrow::session {

std::uint64_t random_hash_key() {
  std::random_device device;
  return (std::uint64_t{device()} << 32) ^ device();
}

EntityWorld::EntityWorld() : EntityWorld(random_hash_key()) {}

EntityWorld::EntityWorld(std::uint64_t hash_key) : by_server_id_(hash_key) {}

std::optional<Entity> EntityWorld::find(std::uint64_t server_id) const {
  return by_server_id_.find(server_id);
}

Entity EntityWorld::get_or_spawn(std::uint64_t server_id) {
  if (const std::optional<Entity> known = by_server_id_.find(server_id)) return *known;
  const Entity entity = store_.spawn();
  store_.set(entity, ServerId{server_id});
  by_server_id_.insert_or_assign(server_id, entity);
  return entity;
}

// Starting a pass only changes the number that marks are compared with, so no marks need clearing.
// Pass 0 is skipped because 0 means never marked.
void EntityWorld::begin_seen_pass() {
  ++current_pass_;
  if (current_pass_ == 0) {
    // The counter wrapped: old marks could look current, so forget them.
    std::fill(seen_pass_.begin(), seen_pass_.end(), 0);
    current_pass_ = 1;
  }
}

void EntityWorld::mark_seen(Entity entity) {
  if (entity.index >= seen_pass_.size()) seen_pass_.resize(std::size_t{entity.index} + 1, 0);
  seen_pass_[entity.index] = current_pass_;
}

// Ids are collected first because erasing from the map while walking its entries could disturb the
// walk. An entity spawned during the pass but not marked goes too.
void EntityWorld::despawn_unseen() {
  unseen_ids_.clear();
  for (const ServerIdMap::Entry& entry : by_server_id_.entries()) {
    const Entity entity = entry.entity;
    if (entity.index >= seen_pass_.size() || seen_pass_[entity.index] != current_pass_)
      unseen_ids_.push_back(entry.id);
  }
  for (const std::uint64_t id : unseen_ids_) {
    if (const std::optional<Entity> entity = by_server_id_.find(id)) store_.despawn(*entity);
    by_server_id_.erase(id);
  }
}

void EntityWorld::reset(std::uint64_t hash_key) {
  store_.clear();
  by_server_id_.reset(hash_key);
  std::fill(seen_pass_.begin(), seen_pass_.end(), 0);
  current_pass_ = 0;
}

}  // namespace ferrow::session
