#pragma once

#include <cstdint>

namespace ferrow::ui {

// The screen that queued an action: the number the screen stack gave it
// (0: no screen, as for the game loop's own actions) and whether it was the
// top screen, the one the player's keys went to, when it queued the action.
struct ScreenOrigin {
  std::uint64_t screen = 0;
  bool on_top = false;
  friend bool operator==(const ScreenOrigin&, const ScreenOrigin&) = default;
};

}  // namespace ferrow::ui
