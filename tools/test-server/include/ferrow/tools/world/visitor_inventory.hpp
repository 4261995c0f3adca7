#pragma once

#include <string>

#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/tools/world/player_state.hpp"
#include "ferrow/tools/world/stations.hpp"

// A visitor's own inventory in a party leader's hideout: what the visitor
// carries and wears opens and is moved about as at home, beside a ground
// where nothing lies. The visitor's own floor stays in the visitor's own
// hideout, and nothing is left behind in someone else's: a drop is refused
// and the item stays where it was.
namespace ferrow::tools::world {

class VisitorInventory {
 public:
  explicit VisitorInventory(std::string host_name);

  // Serves `message` when it is the inventory's (its menu, a move within
  // what the visitor carries, a repair kit used from it, a drop); answers
  // whether it was. The caller holds the visitor's state for the call.
  bool serve(PlayerState& state, const proto::ClientMessage& message, Outbox& out);

 private:
  // Moves `state`'s floor aside while the desk serves, so that the desk shows
  // and moves a ground of the visit's own, which stays empty.
  void serve_away_from_home(PlayerState& state, const proto::ClientMessage& message, Outbox& out);

  StationDesk desk_;
  std::string host_name_;
};

}  // namespace ferrow::tools::world
