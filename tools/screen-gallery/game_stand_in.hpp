#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "ferrow/ui/screen.hpp"

namespace ferrow::tools::gallery {

// A notice as the game screen turns it into a card: its kind, title and body.
struct StandInNotice {
  std::uint8_t kind = 0;
  std::string_view title;
  std::string_view body;
};

// The game screen beneath an overlay as a signed-in guest sees it in the
// hideout (the HUD stage page: the guest bar with its Create Account button,
// the chat, the players panel), with the given notices as cards, settled, in
// its foreground pass, as the game screen draws them over every screen.
[[nodiscard]] std::unique_ptr<ui::Screen> make_game_stand_in(const std::vector<StandInNotice>& notices);

}  // namespace ferrow::tools::gallery
