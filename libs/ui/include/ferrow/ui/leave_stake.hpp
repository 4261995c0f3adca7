#pragma once

namespace ferrow::ui {

struct ScreenContext;

// What leaving the game now (logging out, exiting, closing the window) would
// cost the player, so that leaving asks first where it costs something.
struct LeaveStake {
  // In a raid that has not ended: the kit and everything carried there.
  bool raid = false;
  // Signed in as a guest: the account has no password, so it, its storage
  // and its progress cannot be reached again once left.
  bool guest = false;

  [[nodiscard]] bool any() const { return raid || guest; }
};

[[nodiscard]] LeaveStake leave_stake(const ScreenContext& ctx);

}  // namespace ferrow::ui
