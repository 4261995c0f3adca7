/*
 * Decides which mouse and key presses a screen may act on, so that a double click, key burst or
 * typed sentence begun before the screen arrived does not act on it. PressHistory records when the
 * current click chain and key bursts began; ArrivalGate filters the same frame against that record
 * and remembers what it dropped, which admits then consults. Within a frame the order is therefore
 * observe, filter, admits. Other helpers rebuild left-button edges, read gestures from them, split
 * clicks by place, and hold back repeated requests and hover picks.
 */
#include "ferrow/ui/press_rules.hpp"
#include <utility>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <span>
#include <string_view>

#include "ferrow/ui/panel.hpp"

namespace ferrow::ui {
namespace {

std::size_t key_index(gfx::Key key) {
  return static_cast<std::size_t>(key);
}

std::uint64_t meaning_id(std::string_view meaning) {
  return static_cast<std::uint64_t>(std::hash<std::string_view>{}(meaning));
}

// Takes the left button's releases out of the frame's changes: those before
// its first press (the end of a hold the screen never saw), or all of them.
void drop_left_releases(gfx::TextInput& input, bool before_press_only) {
  bool pressed = false;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < input.left_edge_count; ++i) {
    const gfx::ButtonEdge edge = input.left_edges[i];
    pressed = pressed || edge.down;
    if (!edge.down && (!before_press_only || !pressed)) continue;
    // Compacts in place: kept never passes i, so no unread edge is overwritten. With release,
    // press, release and before_press_only set, the first release goes and the count becomes 2.
    input.left_edges[kept++] = edge;
  }
  input.left_edge_count = kept;
}

bool within_double_click(double since, gfx::Point from, gfx::Point to) {
  return since >= 0.0 && since <= kDoubleClickSeconds && std::hypot(to.x - from.x, to.y - from.y) <= kDoubleClickDistance;
}

}  // namespace

// ---- PressHistory ----

void PressHistory::observe(const gfx::TextInput& input, std::uint64_t frame) {
  sentences_.observe(input, frame);
  left_now_ = input.left_pressed;
  if (input.left_pressed) {
    const gfx::Point at{input.pointer_x, input.pointer_y};
    // Each press is measured against the one before it, not the chain's first, so a long run of
    // quick clicks keeps its original start frame. A new chain also frees the meaning for aim to
    // set again.
    if (!left_seen_ || !within_double_click(input.time - left_last_, left_at_, at)) {
      left_start_ = frame;
      meaning_.reset();
    }
    left_seen_ = true;
    left_last_ = input.time;
    left_at_ = at;
  }
  // pressed_now and restarts_ describe a single frame, while last_key_ carries over, so a
  // different key in an earlier frame still ends a burst.
  for (KeyBurst& burst : keys_) burst.pressed_now = false;
  restarts_.reset();
  const std::span<const gfx::Key> pressed = input.pressed_keys();
  for (std::size_t place = 0; place < pressed.size(); ++place) {
    const gfx::Key key = pressed[place];
    if (place < order_.size()) order_[place] = key;
    KeyBurst& burst = keys_[key_index(key)];
    // Another key pressed in between (an arrow that moved the highlight) ends
    // the burst: the next press is a deliberate one.
    const bool interrupted = last_key_ && *last_key_ != key;
    last_key_ = key;
    if (burst.pressed_now) {
      // Pressed again in this frame: the same burst, unless another key came
      // between; then its presses from here on are a burst of their own.
      if (interrupted && place < restarts_.size()) restarts_.set(place);
      continue;
    }
    const double since = input.time - burst.last;
    if (!burst.seen || interrupted || since < 0.0 || since > kKeyBurstSeconds) {
      burst.start = frame;
      burst.meaning.reset();
    }
    // An empty meaning_at beside a kept meaning says the meaning was found in an earlier frame,
    // which aim_key treats as older than any restart in this one.
    burst.meaning_at.reset();
    burst.seen = true;
    burst.last = input.time;
    burst.pressed_now = true;
  }
}

// Finds the latest restart of the key at or before the given press by walking places downward:
// press 2 tests 2, 1, 0. order_ is not cleared between frames, so the restart bit, which is, must
// be tested first.
std::optional<std::uint8_t> PressHistory::restart_before(gfx::Key key, std::uint8_t press) const {
  if (press == gfx::kUnlistedPress) return std::nullopt;
  for (std::size_t place = std::min<std::size_t>(press, restarts_.size() - 1) + 1; place-- > 0;) {
    if (restarts_.test(place) && order_[place] == key) return static_cast<std::uint8_t>(place);
  }
  return std::nullopt;
}

std::optional<std::uint64_t> PressHistory::left_chain_start() const {
  if (!left_now_) return std::nullopt;
  return left_start_;
}

std::optional<std::uint64_t> PressHistory::key_burst_start(gfx::Key key) const {
  const KeyBurst& burst = keys_[key_index(key)];
  if (!burst.pressed_now) return std::nullopt;
  return burst.start;
}

// The first meaning offered claims the whole click chain, and later presses in it pass only with
// the same meaning. Without a left press in this frame there is nothing to claim, and the answer
// is true.
bool PressHistory::aim(std::string_view meaning) {
  if (!left_now_) return true;
  const std::uint64_t id = meaning_id(meaning);
  if (!meaning_) {
    meaning_ = id;
    return true;
  }
  return *meaning_ == id;
}

bool PressHistory::aim_key(gfx::Key key, std::string_view meaning, std::uint8_t press) {
  if (sentences_.in_sentence(key, press)) return false;
  KeyBurst& burst = keys_[key_index(key)];
  if (!burst.pressed_now) return true;
  // A press after a restart within the frame does not answer to a meaning
  // found before the restart.
  if (const std::optional<std::uint8_t> restart = restart_before(key, press);
      restart && (!burst.meaning_at || *burst.meaning_at < *restart)) {
    burst.meaning.reset();
  }
  const std::uint64_t id = meaning_id(meaning);
  if (!burst.meaning) {
    burst.meaning = id;
    // A press without a listed place counts as place 0, so a restart at a later place outranks it.
    burst.meaning_at = press == gfx::kUnlistedPress ? std::uint8_t{0} : press;
    return true;
  }
  return *burst.meaning == id;
}

// ---- ArrivalGate ----

void ArrivalGate::arrive(std::uint64_t frame, HeldAtArrival held) {
  // The arrival frame itself counts as old: filter masks input up to and including it, and a click
  // chain or key burst that began in it is still dropped in later frames.
  arrived_ = frame;
  waiting_ = held;
}

// Returns the frame as the new screen is to see it and records dropped edges and keys for admits.
// The history must already have observed this frame, because its start queries answer just for
// presses made in it.
gfx::TextInput ArrivalGate::filter(const gfx::TextInput& input, const PressHistory& history,
                                   std::uint64_t frame) {
  drop_left_press_ = false;
  drop_left_release_ = false;
  drop_right_press_ = false;
  drop_right_release_ = false;
  dropped_keys_.reset();
  if (frame <= arrived_) return input.masked();

  gfx::TextInput out = input;
  // A button held since before the screen arrived: not held for it, and its
  // release belongs to the earlier screen. A new press means it was let go.
  if (waiting_.left) {
    if (input.left_pressed || input.left_released || !input.left_down) waiting_.left = false;
    if (input.left_released) {
      drop_left_release_ = true;
      out.left_released = false;
      drop_left_releases(out, true);
    }
    if (!input.left_pressed) out.left_down = false;
  }
  if (waiting_.right) {
    // The frame's text input carries no right release: the first frame the
    // button is up (or pressed anew) is the one its release came in.
    if (input.right_pressed || !input.right_down) {
      waiting_.right = false;
      drop_right_release_ = true;
    }
    if (!input.right_pressed) out.right_down = false;
  }
  if (waiting_.space) {
    out.space_down = false;
    if (!input.space_down) waiting_.space = false;
  }
  // The rest of a double click that began before the screen arrived: the
  // press, and its release when it comes.
  if (out.left_pressed) {
    // With arrival at frame 100, a second click at frame 103 whose chain began at 98 is dropped; a
    // chain that began at 101 passes.
    if (const std::optional<std::uint64_t> start = history.left_chain_start(); start && *start <= arrived_) {
      drop_left_press_ = true;
      out.left_pressed = false;
      out.left_down = false;
      out.left_edge_count = 0;
      if (input.left_released) {
        drop_left_release_ = true;
        out.left_released = false;
      }
      // Set after the waiting_.left step above, which would clear the flag again on this same
      // press. The release in a later frame is then swallowed there.
      if (input.left_down) waiting_.left = true;
    }
  }
  // The rest of a key burst, or of a sentence typed, that began before the
  // screen arrived.
  for (const gfx::Key key : input.pressed_keys()) {
    const std::optional<std::uint64_t> start = history.key_burst_start(key);
    const std::optional<std::uint64_t> typed = history.sentence_start(key);
    if ((start && *start <= arrived_) || (typed && *typed <= arrived_)) drop_key(out, key);
  }
  return out;
}

// Removes the key from the press list, the typed steps and the single-key flags together, so that
// these views of one press stay in agreement.
void ArrivalGate::drop_key(gfx::TextInput& input, gfx::Key key) {
  dropped_keys_.set(key_index(key));
  const std::span<const gfx::Key> pressed = input.pressed_keys();
  const auto kept = std::remove(input.keys_pressed.begin(),
                                input.keys_pressed.begin() + static_cast<std::ptrdiff_t>(pressed.size()), key);
  const auto count = static_cast<std::size_t>(kept - input.keys_pressed.begin());
  std::fill(kept, input.keys_pressed.end(), gfx::Key::Unknown);
  input.keys_pressed_count = count;
  // The typing walk reads the same presses in order: the dropped key leaves it too.
  std::erase_if(input.typed, [key](const gfx::TypedEvent& step) {
    return step.kind == gfx::TypedEvent::Kind::KeyPress && step.key == key;
  });
  // A key that gains its own flag in TextInput needs a case here, or the flag would outlive the
  // drop.
  switch (key) {
    case gfx::Key::Delete: input.delete_pressed = false; break;
    case gfx::Key::R: input.r_pressed = false; break;
    case gfx::Key::E: input.e_pressed = false; break;
    case gfx::Key::L: input.l_pressed = false; break;
    case gfx::Key::Y: input.yes_pressed = false; break;
    case gfx::Key::N: input.no_pressed = false; break;
    case gfx::Key::Escape: input.escape_pressed = false; break;
    case gfx::Key::Return: input.enter_pressed = false; break;
    case gfx::Key::Space: input.space_pressed = false; break;
    case gfx::Key::Up: input.up_pressed = false; break;
    case gfx::Key::Down: input.down_pressed = false; break;
    case gfx::Key::Left: input.left_arrow_pressed = false; break;
    case gfx::Key::Right: input.right_arrow_pressed = false; break;
    default: break;
  }
}

bool ArrivalGate::admits(const InputAction& action, std::uint64_t frame) const {
  if (frame <= arrived_) return action.kind == InputActionKind::Pointer;
  switch (action.kind) {
    case InputActionKind::LeftPress: return !drop_left_press_;
    case InputActionKind::LeftRelease: return !drop_left_release_;
    case InputActionKind::RightPress: return !drop_right_press_;
    case InputActionKind::RightRelease: return !drop_right_release_;
    default: break;
  }
  const std::optional<gfx::Key> key = action_key(action);
  return !key || !dropped_keys_.test(key_index(*key));
}

std::optional<gfx::Key> action_key(const InputAction& action) {
  // The digits 1 and 2 are the weapon keys, 3 to 8 the slot keys 0 to 5.
  constexpr std::uint8_t kSlotKeys = 6;
  switch (action.kind) {
    case InputActionKind::WeaponKey: return action.code == 0 ? gfx::Key::Num1 : gfx::Key::Num2;
    case InputActionKind::SlotKey:
      if (action.code >= kSlotKeys) return std::nullopt;
      // Relies on Num3 to Num8 having consecutive values: code 0 gives Num3, code 5 gives Num8,
      // and code 6 was refused above.
      return static_cast<gfx::Key>(static_cast<int>(gfx::Key::Num3) + action.code);
    case InputActionKind::KeyR: return gfx::Key::R;
    case InputActionKind::KeyB: return gfx::Key::B;
    case InputActionKind::KeyT: return gfx::Key::T;
    case InputActionKind::KeyTab: return gfx::Key::Tab;
    case InputActionKind::KeyE: return gfx::Key::E;
    case InputActionKind::KeySpace: return gfx::Key::Space;
    case InputActionKind::KeyI: return gfx::Key::I;
    case InputActionKind::KeyH: return gfx::Key::H;
    case InputActionKind::KeyP: return gfx::Key::P;
    case InputActionKind::KeyM: return gfx::Key::M;
    case InputActionKind::KeyEscape: return gfx::Key::Escape;
    case InputActionKind::KeyEnter: return gfx::Key::Return;
    case InputActionKind::KeyO: return gfx::Key::O;
    case InputActionKind::KeyL: return gfx::Key::L;
    case InputActionKind::KeyUp: return gfx::Key::Up;
    case InputActionKind::KeyDown: return gfx::Key::Down;
    case InputActionKind::KeyLeft: return gfx::Key::Left;
    case InputActionKind::KeyRight: return gfx::Key::Right;
    case InputActionKind::KeyDelete: return gfx::Key::Delete;
    case InputActionKind::KeyNine: return gfx::Key::Num9;
    default: return std::nullopt;
  }
}

bool LeftGesture::tap() const {
  return pressed_at && released_at &&
         std::hypot(released_at->x - pressed_at->x, released_at->y - pressed_at->y) < kTapDistance;
}

// Prefers the recorded edges and falls back to the frame's flags, putting the rebuilt edges at the
// current pointer. Either way at most out.edges.size() edges are kept, the earliest first.
LeftEdges left_edges(const gfx::TextInput& input) {
  LeftEdges out;
  const auto add = [&out](bool down, gfx::Point at) {
    if (out.count < out.edges.size()) out.edges[out.count++] = gfx::ButtonEdge{down, at};
  };
  const std::span<const gfx::ButtonEdge> recorded = input.left_button_edges();
  if (!recorded.empty()) {
    std::copy(recorded.begin(),
              recorded.begin() + static_cast<std::ptrdiff_t>(std::min(recorded.size(), out.edges.size())),
              out.edges.begin());
    out.count = std::min(recorded.size(), out.edges.size());
    return out;
  }
  const gfx::Point pointer{input.pointer_x, input.pointer_y};
  // Both flags with the button still down are read as up, then down; with the button up, as down,
  // then up.
  const bool release_first = input.left_pressed && input.left_released && input.left_down;
  if (release_first) add(false, pointer);
  if (input.left_pressed) add(true, pointer);
  if (input.left_released && !release_first) add(false, pointer);
  return out;
}

// Takes the frame's last press, and reports a release just when it follows that press. While
// holding, edges up at A then down at B give hold_ended_at A and pressed_at B, with released_at
// empty because the button is still down.
LeftGesture left_gesture(const gfx::TextInput& input, bool holding) {
  const gfx::Point pointer{input.pointer_x, input.pointer_y};
  const LeftEdges edges = left_edges(input);
  const gfx::ButtonEdge* last_press = nullptr;
  for (const gfx::ButtonEdge& edge : edges) {
    if (edge.down) last_press = &edge;
  }
  LeftGesture gesture;
  if (holding && (input.left_released || input.left_pressed)) {
    // The frame's first edge ends the hold: its release, or a press that
    // shows the release went unseen.
    gesture.hold_ended_at = edges.count > 0 ? edges.begin()->at : pointer;
  }
  if (input.left_pressed) {
    gesture.pressed_at = last_press != nullptr ? last_press->at : pointer;
    // Released and not down again: the release came after the press.
    if (input.left_released && !input.left_down) {
      const gfx::ButtonEdge* after = last_press != nullptr ? last_press + 1 : edges.end();
      gesture.released_at = after < edges.end() ? after->at : pointer;
    }
  }
  return gesture;
}

// ---- ClickPlaces ----

namespace {

// Whether the left button was held when the frame began.
bool left_held_before(const gfx::TextInput& input, const LeftEdges& edges) {
  return edges.count > 0 ? !edges.begin()->down : input.left_down;
}

// Rewrites the edges and derives the three flags from them so they agree. kept must fit in
// out.left_edges and must not point into it, since it is wiped before the copy.
void keep_left_edges(gfx::TextInput& out, std::span<const gfx::ButtonEdge> kept, bool held_before) {
  out.left_edges.fill(gfx::ButtonEdge{});
  std::copy(kept.begin(), kept.end(), out.left_edges.begin());
  out.left_edge_count = kept.size();
  out.left_pressed = std::any_of(kept.begin(), kept.end(), [](const gfx::ButtonEdge& e) { return e.down; });
  out.left_released = std::any_of(kept.begin(), kept.end(), [](const gfx::ButtonEdge& e) { return !e.down; });
  out.left_down = kept.empty() ? held_before : kept.back().down;
}

}  // namespace

ClickPlaces click_places(const gfx::TextInput& input) {
  ClickPlaces out;
  // Kept in order, each place once.
  const auto note = [&out](std::uint8_t place) {
    std::size_t at = 0;
    while (at < out.count && out.places[at] < place) ++at;
    if ((at < out.count && out.places[at] == place) || out.count == out.places.size()) return;
    for (std::size_t i = out.count; i > at; --i) out.places[i] = out.places[i - 1];
    out.places[at] = place;
    ++out.count;
  };
  for (const gfx::ButtonEdge& edge : left_edges(input)) note(edge.place);
  if (input.right_pressed) note(input.right_press_place);
  return out;
}

void drop_clicks(gfx::TextInput& input) {
  keep_left_edges(input, {}, input.left_down);
  input.right_pressed = false;
}

gfx::TextInput without_clicks(const gfx::TextInput& input) {
  gfx::TextInput out = input;
  drop_clicks(out);
  return out;
}

// Builds the input as it stood at one place: edges at earlier places settle whether the button was
// held, edges at this place are kept, later ones are ignored. With down at 0 and up at 2, place 1
// gets no edge but left_down true, and place 2 gets the release.
gfx::TextInput clicks_at(const gfx::TextInput& input, std::uint8_t place) {
  gfx::TextInput out = input.masked();
  out.ctrl = input.ctrl;
  out.shift = input.shift;
  out.alt = input.alt;
  out.right_down = input.right_down;
  out.right_press_place = input.right_press_place;
  const LeftEdges edges = left_edges(input);
  bool held = left_held_before(input, edges);
  std::array<gfx::ButtonEdge, gfx::kMaxButtonEdges> kept{};
  std::size_t count = 0;
  for (const gfx::ButtonEdge& edge : edges) {
    if (edge.place < place) held = edge.down;
    if (edge.place == place) kept[count++] = edge;
  }
  keep_left_edges(out, std::span<const gfx::ButtonEdge>(kept.data(), count), held);
  out.right_pressed = input.right_pressed && input.right_press_place == place;
  // Pressed at a later place, the right button was not yet down here.
  if (input.right_pressed && input.right_press_place > place) out.right_down = false;
  return out;
}

// ---- RequestLatch ----

bool RequestLatch::begin(double now) {
  if (pending(now)) return false;
  sent_ = now;
  return true;
}

bool RequestLatch::pending(double now) const {
  // The wait lapses at exactly kAnswerSeconds, and a clock that moved back before sent_ also ends
  // it, so the latch cannot stay shut on a stale time.
  return sent_ && now - *sent_ < kAnswerSeconds && now >= *sent_;
}

// ---- HoverPick ----

std::optional<std::size_t> HoverPick::moved_onto(gfx::Point pointer, std::span<const gfx::Rect> entries) {
  // The last point is replaced on each call, even when nothing is picked. A resting pointer
  // returns nothing, so entries that move beneath it are not picked. Where entries overlap, the
  // lowest index wins.
  const std::optional<gfx::Point> before = std::exchange(last_, pointer);
  if (!before || (before->x == pointer.x && before->y == pointer.y)) return std::nullopt;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (rect_contains(entries[i], pointer)) return i;
  }
  return std::nullopt;
}

}  // namespace ferrow::ui
