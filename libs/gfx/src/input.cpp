/*
 * Gathers key, mouse and text events into state that the rest of a frame can query. Presses,
 * releases and wheel movement last for one frame and are cleared by begin_frame, while held keys
 * and buttons, the pointer and the typed queue carry over. Key presses are also listed in order,
 * and button edges store listed_presses() as it stood when they happened.
 */
#include "ferrow/gfx/input.hpp"

#include <array>

namespace ferrow::gfx {
namespace {

// Indexed by the numeric value of Key, so the order here has to follow the enum; a name out of
// place would shift those after it.
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "",          "a",          "b",         "c",         "d",         "e",           "f",
    "g",         "h",          "i",         "j",         "k",         "l",           "m",
    "n",         "o",          "p",         "q",         "r",         "s",           "t",
    "u",         "v",          "w",         "x",         "y",         "z",           "0",
    "1",         "2",          "3",         "4",         "5",         "6",           "7",
    "8",         "9",          "F1",        "F2",        "F3",        "F4",          "F5",
    "F6",        "F7",         "F8",        "F9",        "F10",       "F11",         "F12",
    "Left",      "Right",      "Up",        "Down",      "space",     "Return",      "Escape",
    "Tab",       "BackSpace",  "Delete",    "Insert",    "Home",      "End",         "Prior",
    "Next",      "Shift_L",    "Shift_R",   "Control_L", "Control_R", "Alt_L",       "Alt_R",
    "Super_L",   "Super_R",    "Caps_Lock", "minus",     "equal",     "bracketleft", "bracketright",
    "semicolon", "apostrophe", "grave",     "backslash", "comma",     "period",      "slash",
    "KP_Enter",
};

constexpr char32_t kFirstPrintableCodepoint = 32;
constexpr char32_t kFirstC1Control = 127;  // DEL, then the C1 block
constexpr char32_t kLastC1Control = 159;

bool printable(char32_t cp) {
  // Accepts 32 to 126 and everything from 160 up.
  return cp >= kFirstPrintableCodepoint && (cp < kFirstC1Control || cp > kLastC1Control);
}

// A held arrow steps a list or a cursor at the system's repeat rate: its
// automatic repeats are presses. Every other key acts once however long it is
// held, so a held Enter, Space, E or Escape confirms or closes once.
bool repeats_as_press(Key key) {
  return key == Key::Up || key == Key::Down || key == Key::Left || key == Key::Right;
}

}  // namespace

std::string_view key_name(Key key) {
  const auto at = static_cast<std::size_t>(key);
  return at < kKeyNames.size() ? kKeyNames[at] : std::string_view{};
}

// Has to run before the frame's events are fed in, or it would erase them.
void InputState::begin_frame() {
  pressed_.reset();
  released_.reset();
  buttons_pressed_.reset();
  buttons_released_.reset();
  left_edge_count_ = 0;
  press_places_.fill(0);
  release_places_.fill(0);
  wheel_ = 0.0f;
  press_count_ = 0;
  close_requested_ = false;
}

void InputState::press_key(Key key, bool repeat) {
  if (key == Key::Unknown) return;
  const auto at = index(key);
  // A second press without a release between is not a new press, and an automatic repeat counts
  // only for the arrows.
  const bool press = repeat ? repeats_as_press(key) : !held_[at];
  if (press) {
    pressed_[at] = true;
    // Stays in use when the ordered list is full; the key is still marked as pressed and can still
    // be queued.
    std::uint8_t place = kUnlistedPress;
    if (press_count_ < press_order_.size()) {
      place = static_cast<std::uint8_t>(press_count_);
      press_order_[press_count_++] = key;
    }
    if (typed_.size() < kMaxQueuedChars) typed_.push_back(TypedEvent::pressed(key, place));
  }
  held_[at] = true;
}

void InputState::release_key(Key key) {
  if (key == Key::Unknown) return;
  const auto at = index(key);
  // A release counts only for a key that was held, so a stray one leaves no mark.
  if (held_[at]) released_[at] = true;
  held_[at] = false;
}

void InputState::press_button(MouseButton button) {
  const auto at = index(button);
  // The first press in a frame fixes the place; later presses of the same button in that frame
  // don't move it.
  if (!buttons_pressed_[at]) press_places_[at] = listed_presses();
  buttons_pressed_[at] = true;
  buttons_held_[at] = true;
  if (button == MouseButton::Left) note_left_edge(true);
}

void InputState::release_button(MouseButton button) {
  const auto at = index(button);
  if (buttons_held_[at]) {
    if (!buttons_released_[at]) release_places_[at] = listed_presses();
    buttons_released_[at] = true;
    if (button == MouseButton::Left) note_left_edge(false);
  }
  buttons_held_[at] = false;
}

// Stores the pointer position with each edge, so movement later in the frame doesn't shift a
// click. Edges beyond the array's capacity are dropped.
void InputState::note_left_edge(bool down) {
  if (left_edge_count_ < left_edges_.size())
    left_edges_[left_edge_count_++] = ButtonEdge{down, pointer_, listed_presses()};
}

void InputState::release_all() {
  // The left edge and the release places are worked out from the held and released flags, so both
  // steps must come before those flags change below.
  if (buttons_held_[index(MouseButton::Left)]) note_left_edge(false);
  for (std::size_t b = 0; b < kMouseButtonCount; ++b) {
    if (buttons_held_[b] && !buttons_released_[b]) release_places_[b] = listed_presses();
  }
  // Merging with OR keeps the releases already recorded in this frame.
  released_ |= held_;
  held_.reset();
  buttons_released_ |= buttons_held_;
  buttons_held_.reset();
}

void InputState::move_pointer(Point logical) {
  pointer_ = logical;
}

void InputState::scroll(float amount) {
  wheel_ = amount;
}

void InputState::type(char32_t codepoint) {
  // A full queue drops new input and keeps what was typed first.
  if (typed_.size() >= kMaxQueuedChars) return;
  if (codepoint == kBackspaceCodepoint) {
    typed_.push_back(TypedEvent::backspace());
  } else if (printable(codepoint)) {
    typed_.push_back(TypedEvent::typed(codepoint));
  }
}

void InputState::set_screen(Point logical_size, float display_scale) {
  screen_ = logical_size;
  scale_ = display_scale;
}

void InputState::set_clock(double seconds_since_start, float frame_seconds) {
  time_ = seconds_since_start;
  frame_time_ = frame_seconds;
}

std::vector<TypedEvent> InputState::take_typed() {
  std::vector<TypedEvent> out;
  // The swap hands over the events and leaves the queue empty. Until this is called they pile up
  // across frames, up to kMaxQueuedChars.
  out.swap(typed_);
  return out;
}

}  // namespace ferrow::gfx
