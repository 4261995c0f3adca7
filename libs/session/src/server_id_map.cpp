#include "ferrow/session/server_id_map.hpp"

#include <algorithm>

namespace ferrow::session {
namespace {

// Slots the table starts with: a crowded instance fits without growing.
constexpr std::size_t kInitialSlots = 512;

// splitmix64's finaliser: every bit of the id reaches every bit of the hash.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

ServerIdMap::ServerIdMap(std::uint64_t hash_key) : slots_(kInitialSlots), key_(hash_key) {}

std::size_t ServerIdMap::home(std::uint64_t id) const {
  return static_cast<std::size_t>(mix(id ^ key_)) & (slots_.size() - 1);
}

std::size_t ServerIdMap::probe(std::uint64_t id) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = home(id);
  while (slots_[at].position != kEmpty && slots_[at].id != id) at = (at + 1) & mask;
  return at;
}

std::optional<Entity> ServerIdMap::find(std::uint64_t id) const {
  const Slot& slot = slots_[probe(id)];
  if (slot.position == kEmpty) return std::nullopt;
  return entries_[slot.position].entity;
}

void ServerIdMap::insert_or_assign(std::uint64_t id, Entity entity) {
  if (Slot& slot = slots_[probe(id)]; slot.position != kEmpty) {
    entries_[slot.position].entity = entity;
    return;
  }
  if ((entries_.size() + 1) * 2 > slots_.size()) grow();
  Slot& slot = slots_[probe(id)];
  slot.id = id;
  slot.position = static_cast<std::uint32_t>(entries_.size());
  entries_.push_back(Entry{id, entity});
}

bool ServerIdMap::erase(std::uint64_t id) {
  const std::size_t at = probe(id);
  const std::uint32_t position = slots_[at].position;
  if (position == kEmpty) return false;
  const std::size_t last = entries_.size() - 1;
  if (position != last) {
    entries_[position] = entries_[last];
    slots_[probe(entries_[position].id)].position = position;
  }
  entries_.pop_back();
  close_hole(at);
  return true;
}

void ServerIdMap::close_hole(std::size_t hole) {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = (hole + 1) & mask; slots_[at].position != kEmpty; at = (at + 1) & mask) {
    // The entry at `at` may fill the hole when the hole lies on its way from
    // its home slot, that is, no further from home than `at` itself.
    const std::size_t from_home = (at - home(slots_[at].id)) & mask;
    const std::size_t from_hole = (at - hole) & mask;
    if (from_home >= from_hole) {
      slots_[hole] = slots_[at];
      hole = at;
    }
  }
  slots_[hole] = Slot{};
}

void ServerIdMap::grow() {
  slots_.assign(slots_.size() * 2, Slot{});
  for (std::size_t position = 0; position < entries_.size(); ++position) {
    Slot& slot = slots_[probe(entries_[position].id)];
    slot.id = entries_[position].id;
    slot.position = static_cast<std::uint32_t>(position);
  }
}

void ServerIdMap::reset(std::uint64_t hash_key) {
  entries_.clear();
  std::fill(slots_.begin(), slots_.end(), Slot{});
  key_ = hash_key;
}

}  // namespace ferrow::session
