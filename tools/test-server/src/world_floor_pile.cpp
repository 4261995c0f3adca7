#include <cmath>

#include "ferrow/shared/prop_kind.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/tools/world/floor_pile.hpp"

namespace ferrow::tools::world {
namespace {

namespace delta = proto::world_entity_delta;

std::uint64_t items_on(const InventoryGrid& ground) {
  std::uint64_t items = 0;
  for (const GridItem& item : ground.items) items += item.count;
  return items;
}

// The top left corner of the tile under a point.
Vec2 tile_under(Vec2 at) {
  return {std::floor(at.x), std::floor(at.y)};
}

}  // namespace

void FloorPile::update(PlayerState& state, Vec2 at, Outbox& out) {
  const std::uint64_t lying = items_on(state.ground);
  if (lying == 0) {
    take_away(out);
    state.ground_at.reset();
  } else if (!shown_) {
    // What lay there already is shown where it was put down.
    if (!state.ground_at) state.ground_at = tile_under(at);
    put_down(*state.ground_at, out);
  } else if (lying > lying_ && tile_under(at) != *state.ground_at) {
    // A stack dropped now lies where the player stands: the bag moves there.
    state.ground_at = tile_under(at);
    take_away(out);
    put_down(*state.ground_at, out);
  }
  lying_ = lying;
}

void FloorPile::put_down(Vec2 tile, Outbox& out) {
  delta::ContainerPropSpawned bag;
  bag.entity_id = next_id_++;
  bag.position = tile;
  bag.prop_type = PropKind::DuffelBag;
  out.emplace_back(proto::server_msg::WorldEntityDelta{proto::WorldEntityDelta{bag}});
  shown_ = bag.entity_id;
}

void FloorPile::take_away(Outbox& out) {
  if (!shown_) return;
  out.emplace_back(
      proto::server_msg::WorldEntityDelta{proto::WorldEntityDelta{delta::PropDestroyed{*shown_}}});
  shown_.reset();
}

}  // namespace ferrow::tools::world
