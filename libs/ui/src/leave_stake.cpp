#include "ferrow/ui/leave_stake.hpp"

#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/contexts.hpp"

namespace ferrow::ui {

LeaveStake leave_stake(const ScreenContext& ctx) {
  LeaveStake stake;
  stake.raid = ctx.snapshot != nullptr && ctx.snapshot->in_match && !ctx.snapshot->local_player.outro_state;
  // A guest flag outlives the sign-in it came with; without a token no one
  // is signed in.
  stake.guest = ctx.is_guest && ctx.access_token.has_value();
  return stake;
}

}  // namespace ferrow::ui
