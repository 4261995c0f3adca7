#pragma once

#include <cstddef>
#include <functional>
#include <span>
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

// One text entry of a form, as the frame's typing edits it.
struct FormEntry {
  std::string* text = nullptr;
  std::size_t limit = 0;  // bytes
  // Which typed characters the entry takes; every printable one when null.
  bool (*accepts)(char32_t) = nullptr;
  // A character is appended only when its UTF-8 form still fits within
  // `limit`; with `open_ended` it is appended while the entry holds fewer than
  // `limit` bytes, so a multi-byte character may run a few bytes past it.
  bool open_ended = false;
};

// Called at a Return (or keypad Enter) with the entries as typed before it;
// answers whether the form still takes typing.
using SubmitTyped = std::function<bool()>;

// Applies the frame's typing to a form, one step at a time in the order typed:
// a character goes into the focused entry (control characters never do, nor
// characters past the entry's limit; later ones are still tried), each
// Backspace removes the focused entry's last character (its whole UTF-8
// sequence), Tab moves `focus` to the next entry (from the last, or from
// beyond them, to the first) and what follows goes there, and Return or
// keypad Enter calls `submit`. When `submit` answers false the rest of the
// frame's typing is dropped, and so it is after an Escape, which backs out of
// the form. Other keys are left to the form.
void apply_typing(std::span<const FormEntry> entries, std::size_t& focus, std::span<const gfx::TypedEvent> typed,
                  const SubmitTyped& submit);

// The display text of a password entry: one "*" per byte.
[[nodiscard]] std::string masked(std::string_view entry);

}  // namespace ferrow::ui::account
