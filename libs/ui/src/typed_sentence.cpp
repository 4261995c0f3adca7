#include "ferrow/ui/typed_sentence.hpp"

#include <algorithm>
#include <span>

namespace ferrow::ui {
namespace {

using gfx::Key;

std::size_t slot_of(Key key) {
  return static_cast<std::size_t>(key);
}

bool is_enter(Key key) {
  return key == Key::Return || key == Key::KpEnter;
}

// Keys a typist presses among the characters that neither start nor end a
// run: the modifiers a capital or a sign takes, Caps Lock, Backspace, and
// the keys the window layer cannot name (a character of another layout).
bool typed_aside(Key key) {
  switch (key) {
    case Key::ShiftL:
    case Key::ShiftR:
    case Key::AltR:
    case Key::CapsLock:
    case Key::BackSpace:
    case Key::Unknown: return true;
    default: return false;
  }
}

}  // namespace

bool types_character(Key key) {
  if (key >= Key::A && key <= Key::Num9) return true;  // the letters, then the digits
  switch (key) {
    case Key::Space:
    case Key::Minus:
    case Key::Equal:
    case Key::BracketLeft:
    case Key::BracketRight:
    case Key::Semicolon:
    case Key::Apostrophe:
    case Key::Grave:
    case Key::Backslash:
    case Key::Comma:
    case Key::Period:
    case Key::Slash: return true;
    default: return false;
  }
}

void SentenceWatch::observe(const gfx::TextInput& input, std::uint64_t frame) {
  presses_.reset();
  keys_.reset();
  const std::span<const Key> pressed = input.pressed_keys();
  for (std::size_t place = 0; place < pressed.size(); ++place) {
    note(pressed[place], place, step(pressed[place], input.time, frame));
  }
  // An Enter past the frame's listed presses came after all of them.
  if (input.enter_pressed && std::find(pressed.begin(), pressed.end(), Key::Return) == pressed.end()) {
    note(Key::Return, presses_.size(), step(Key::Return, input.time, frame));
  }
}

bool SentenceWatch::step(Key key, double now, std::uint64_t frame) {
  const double since = now - run_.last;
  const bool in_rhythm = run_.open && since >= 0.0 && since <= kTypingGapSeconds;
  if (types_character(key)) {
    if (!in_rhythm) run_ = Run{.start = frame, .open = true};
    run_.last = now;
    if (key == Key::Space) {
      run_.spaced = true;
    } else {
      run_.others = std::min(run_.others + 1, Run::kOthers);
    }
    return run_.sentence();
  }
  if (is_enter(key)) {
    const bool ends = in_rhythm && run_.sentence();
    run_.open = false;
    return ends;
  }
  if (typed_aside(key)) {
    if (in_rhythm) run_.last = now;
    return false;
  }
  // Any other key (an arrow, Tab, Escape) is no typing: the run is over.
  run_.open = false;
  return false;
}

void SentenceWatch::note(Key key, std::size_t place, bool in) {
  if (place < presses_.size()) presses_.set(place, in);
  const std::size_t index = slot_of(key);
  if (index >= keys_.size()) return;
  keys_.set(index, in);
  if (in) starts_[index] = run_.start;
}

bool SentenceWatch::in_sentence(Key key, std::uint8_t press) const {
  if (press != gfx::kUnlistedPress && press < presses_.size()) return presses_.test(press);
  const std::size_t index = slot_of(key);
  return index < keys_.size() && keys_.test(index);
}

std::optional<std::uint64_t> SentenceWatch::sentence_start(Key key) const {
  const std::size_t index = slot_of(key);
  if (index >= keys_.size() || !keys_.test(index)) return std::nullopt;
  return starts_[index];
}

}  // namespace ferrow::ui
