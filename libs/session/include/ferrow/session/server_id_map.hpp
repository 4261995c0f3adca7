#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ferrow/session/entity_store.hpp"

// The entity of each server id the entity world replicates. The pairs sit in
// one dense array; a table of slots (open addressing, linear probing, at most
// half full) finds a pair by id. The table's hash is keyed, so that ids a
// server picks cannot crowd one run of slots. A lookup takes no allocation
// and no division, and a world whose population is steady does not touch
// the heap.
namespace ferrow::session {

class ServerIdMap {
 public:
  struct Entry {
    std::uint64_t id = 0;
    Entity entity;
  };

  explicit ServerIdMap(std::uint64_t hash_key);

  [[nodiscard]] std::optional<Entity> find(std::uint64_t id) const;
  // Adds `id` with `entity`, or replaces the entity of a known id.
  void insert_or_assign(std::uint64_t id, Entity entity);
  // Removes `id`; false when it is unknown. The last entry takes its place
  // in the dense array.
  bool erase(std::uint64_t id);
  // Forgets every id and takes a new hash key; the storage is kept.
  void reset(std::uint64_t hash_key);

  [[nodiscard]] std::size_t size() const { return entries_.size(); }
  [[nodiscard]] bool empty() const { return entries_.empty(); }
  // Every pair, in no particular order; invalidated by any change.
  [[nodiscard]] std::span<const Entry> entries() const { return entries_; }

 private:
  struct Slot {
    std::uint64_t id = 0;
    std::uint32_t position = kEmpty;  // in entries_
  };
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

  [[nodiscard]] std::size_t home(std::uint64_t id) const;
  // The slot that holds `id`, or the empty slot where it belongs.
  [[nodiscard]] std::size_t probe(std::uint64_t id) const;
  void grow();
  // Empties slot `hole` and moves back the entries after it that may no
  // longer be found past it.
  void close_hole(std::size_t hole);

  std::vector<Entry> entries_;
  std::vector<Slot> slots_;  // a power of two in size
  std::uint64_t key_;
};

}  // namespace ferrow::session
