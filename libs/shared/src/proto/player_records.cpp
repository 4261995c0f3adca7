/*
 * Defines the special members and equality of PlayerSnapshot and PlayerDelta out of line. They are
 * all defaulted, so they work member by member, and sources using the records call these
 * definitions.
 */
#include "ferrow/shared/proto/player_delta.hpp"
#include "ferrow/shared/proto/player_snapshot.hpp"

namespace ferrow::proto {

PlayerSnapshot::PlayerSnapshot() noexcept = default;
PlayerSnapshot::PlayerSnapshot(const PlayerSnapshot&) = default;
// Being noexcept lets a growing std::vector move its records instead of copying them.
PlayerSnapshot::PlayerSnapshot(PlayerSnapshot&&) noexcept = default;
PlayerSnapshot& PlayerSnapshot::operator=(const PlayerSnapshot&) = default;
PlayerSnapshot& PlayerSnapshot::operator=(PlayerSnapshot&&) noexcept = default;
PlayerSnapshot::~PlayerSnapshot() = default;
bool operator==(const PlayerSnapshot&, const PlayerSnapshot&) = default;

PlayerDelta::PlayerDelta() noexcept = default;
PlayerDelta::PlayerDelta(const PlayerDelta&) = default;
PlayerDelta::PlayerDelta(PlayerDelta&&) noexcept = default;
PlayerDelta& PlayerDelta::operator=(const PlayerDelta&) = default;
PlayerDelta& PlayerDelta::operator=(PlayerDelta&&) noexcept = default;
PlayerDelta::~PlayerDelta() = default;
bool operator==(const PlayerDelta&, const PlayerDelta&) = default;

}  // namespace ferrow::proto
