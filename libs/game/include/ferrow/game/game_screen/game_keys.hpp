#pragma once

#include <array>
#include <string_view>

// The keys and buttons the game screen acts on, in the groups the controls
// help lists them in. Where each is read: movement and sprint by the tick's
// movement action; F3 and F4 by GameScreen::update; the others through the
// frame's input actions by GameScreen::handle_input (Enter and Escape in the
// menus by the overlays). Change a binding here and in the controls help
// together: a test holds the two to the same lines.
namespace ferrow::game {

struct GameKey {
  std::string_view group;   // "Movement", "Combat", ...
  std::string_view keys;    // as the player reads them: "F3 / F4"
  std::string_view action;  // what they do
};

inline constexpr std::array<GameKey, 22> kGameKeys{{
    {"Movement", "WASD / Arrow Keys", "Move"},
    {"Movement", "Shift", "Sprint (uses stamina)"},
    {"Combat", "Left Mouse", "Shoot"},
    {"Combat", "Right Mouse", "Aim"},
    {"Combat", "R", "Reload"},
    {"Combat", "B", "Switch fire mode"},
    {"Combat", "T", "Switch ammo type"},
    {"Combat", "1 / 2", "Primary / secondary weapon"},
    {"Combat", "3-8", "Use quick slot (grenades, medical)"},
    {"Actions", "E", "Interact"},
    {"Actions", "Enter", "Confirm in menus"},
    {"Actions", "Enter", "Chat (/help lists commands)"},
    {"Actions", "Middle Mouse", "Ping (Shift/Ctrl/Alt: kind)"},
    {"Menus", "I", "Equipment/Inventory"},
    {"Menus", "M", "Map"},
    {"Menus", "P", "Toggle mission panel"},
    {"Menus", "L", "Players panel"},
    {"Menus", "O", "Social (party, friends)"},
    {"Menus", "H", "Toggle this help"},
    {"Other", "F3 / F4", "Network / entity overlay"},
    {"Other", "F11 / F12", "Server debug data"},
    {"Other", "ESC", "Pause menu/Close menu"},
}};

}  // namespace ferrow::game
