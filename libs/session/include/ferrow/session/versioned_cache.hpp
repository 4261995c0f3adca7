#pragma once

#include <utility>

#include <cstdint>
#include <optional>
#include <unordered_map>

// The server may leave a player's inventory or equipment out of a snapshot
// while it is unchanged; it sends a version number with each. The cache keeps
// the last value seen per player together with its version and fills it back
// into snapshots that leave it out.
namespace ferrow::session {

template <class T>
class VersionedCache {
 public:
  // The value to use for `player_id`, given the version and the value (if
  // any) that arrived with a snapshot:
  // - a value with the cached version: the cached copy (the arrived one is dropped);
  // - a value with another version, or the first one: it replaces the cache and is used;
  // - no value: the cached one whatever its version, or none.
  [[nodiscard]] std::optional<T> resolve(std::uint64_t player_id, std::uint32_t version,
                                         std::optional<T> arrived) {
    const auto found = entries_.find(player_id);
    if (!arrived) {
      if (found == entries_.end()) return std::nullopt;
      return found->second.value;
    }
    if (found != entries_.end() && found->second.version == version) return found->second.value;
    entries_.insert_or_assign(player_id, Entry{*arrived, version});
    return arrived;
  }

 private:
  struct Entry {
    T value;
    std::uint32_t version = 0;
  };
  std::unordered_map<std::uint64_t, Entry> entries_;
};

}  // namespace ferrow::session
