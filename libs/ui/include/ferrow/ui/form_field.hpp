#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ferrow/gfx/frame_input.hpp"

// The text entries of the account forms: each is a UTF-8 text owned by its
// screen with a byte limit; the focused one shows a blinking caret, password
// entries are shown masked.
namespace ferrow::ui::account {

// Byte limits of the entries. Every password and confirmation entry takes
// the same 64 bytes, so a password set in the account settings can always be
// typed again at sign-in.
inline constexpr std::size_t kUserNameLimit = 32;  // user name, callsign
inline constexpr std::size_t kPasswordLimit = 64;
inline constexpr std::size_t kDisplayNameLimit = 20;

// The caret is on for this long, then off for as long.
inline constexpr float kCaretBlinkSeconds = 0.5f;

struct Caret {
  float timer = 0.0f;  // seconds since the caret last flipped
  bool visible = true;
};

// One frame of the caret blink: the phase flips when the timer reaches the
// blink time, and the timer starts again from 0.
void advance_caret(Caret& caret, float dt);

// Appends the frame's typed characters to `entry` in order, skipping control
// characters (below U+0020, U+007F to U+009F), and only those whose UTF-8
// form still fits within `limit` bytes; later characters of the frame are
// still tried. Then the backspace flag removes the last character (its whole
// UTF-8 sequence), at most one per frame.
void apply_typed_text(std::string& entry, std::size_t limit, const gfx::TextInput& input);

// The display text of a password entry: one "*" per byte.
[[nodiscard]] std::string masked(std::string_view entry);

}  // namespace ferrow::ui::account
