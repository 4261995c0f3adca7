#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ferrow/gfx/frame_input.hpp"
#include "ferrow/gfx/input.hpp"
#include "ferrow/gfx/types.hpp"
#include "ferrow/ui/input_actions.hpp"
#include "ferrow/ui/typed_sentence.hpp"

// The toolkit's rules for presses: every press acts once, on what it was aimed
// at. The screen stack applies them to the top screen; screens follow them
// through the helpers at the end.
namespace ferrow::ui {

// Two left presses this close in time and place are one double click.
inline constexpr double kDoubleClickSeconds = 0.5;
inline constexpr float kDoubleClickDistance = 10.0f;
// Two presses of one key this close in time, with no other key pressed
// between them, are one burst (a double tap).
inline constexpr double kKeyBurstSeconds = 0.3;

// Which presses belong together: the left button's double-click chain and each
// key's burst. The stack numbers its frames and shows it every frame's input.
class PressHistory {
 public:
  // Takes the presses of frame number `frame`.
  void observe(const gfx::TextInput& input, std::uint64_t frame);

  // The frame in which the chain of the left press of this frame began;
  // none when no left press came this frame.
  [[nodiscard]] std::optional<std::uint64_t> left_chain_start() const;
  // The frame in which the burst of this frame's press of `key` began; none
  // when the key was not pressed this frame.
  [[nodiscard]] std::optional<std::uint64_t> key_burst_start(gfx::Key key) const;
  // The frame in which the typing of the sentence this frame's press of `key`
  // belongs to began; none when it belongs to none (typed_sentence.hpp).
  [[nodiscard]] std::optional<std::uint64_t> sentence_start(gfx::Key key) const {
    return sentences_.sentence_start(key);
  }

  // A control that this frame's left press landed on asks whether it may act:
  // `meaning` names what it does now (its label or its action). The first
  // press of a double click records the meaning; a later press of the same
  // double click that finds another meaning at the spot is refused, so a
  // button whose action changed under the pointer ignores the rest of the
  // double click that began on its old action.
  [[nodiscard]] bool aim(std::string_view meaning);
  // The same rule for a key: a control that this frame's press of `key` acts
  // on asks with what it does now. The first press of the key's burst records
  // the meaning; a later press of the same burst that finds another meaning
  // is refused, so Space twice on INSTALL installs once and does not go on to
  // EXTRACT. A key not pressed this frame always may act. `press` is the
  // press's place among the frame's presses in order (an action's `press`):
  // a key pressed again in the same frame after another key is a burst of
  // its own, so Enter, Right, Enter in one frame acts on both items. A key of
  // a sentence the player types, and the Enter that ends it, are aimed at no
  // control: the player meant them for the chat.
  [[nodiscard]] bool aim_key(gfx::Key key, std::string_view meaning, std::uint8_t press = gfx::kUnlistedPress);

 private:
  struct KeyBurst {
    double last = 0.0;
    std::uint64_t start = 0;
    std::optional<std::uint64_t> meaning;  // what the burst's first aimed press found
    // The place in this frame's presses of the press that found `meaning`;
    // none when it was found in an earlier frame.
    std::optional<std::uint8_t> meaning_at;
    bool seen = false;
    bool pressed_now = false;
  };

  // The latest place at or before `press` in this frame's presses where a
  // burst of `key` began again after another key; none if there is none.
  [[nodiscard]] std::optional<std::uint8_t> restart_before(gfx::Key key, std::uint8_t press) const;

  std::array<KeyBurst, gfx::kKeyCount> keys_{};
  // This frame's presses in order, and the places where a key pressed again
  // after another key began a new burst within the frame.
  std::array<gfx::Key, gfx::kMaxKeysPressedInOrder> order_{};
  std::bitset<gfx::kMaxKeysPressedInOrder> restarts_;
  double left_last_ = 0.0;
  gfx::Point left_at_{};
  std::uint64_t left_start_ = 0;
  bool left_seen_ = false;
  bool left_now_ = false;
  std::optional<std::uint64_t> meaning_;  // what the chain's first aimed press found
  std::optional<gfx::Key> last_key_;      // the last key pressed, in any frame
  SentenceWatch sentences_;
};

// The buttons held when the top screen arrived.
struct HeldAtArrival {
  bool left = false;
  bool right = false;
  bool space = false;
};

// What the top screen may take of a frame. A screen takes only presses that
// began while it was shown: in the frame it arrived in it takes nothing; a
// button held when it arrived is not seen held and its release is not seen;
// the rest of a double click, of a key burst or of a sentence typed that
// began before it arrived is not seen either.
class ArrivalGate {
 public:
  // A screen became the top one in frame `frame` (during that frame's update
  // walk, or between that frame and the next) with `held` down.
  void arrive(std::uint64_t frame, HeldAtArrival held);

  // The frame's input as the top screen may read it, for frame `frame`;
  // `history` has observed this frame already. Remembers its decisions for
  // `admits` until the next call.
  [[nodiscard]] gfx::TextInput filter(const gfx::TextInput& input, const PressHistory& history,
                                      std::uint64_t frame);
  // Whether the top screen may receive `action` of frame `frame` (the frame of
  // the last `filter`, or a later arrival within it).
  [[nodiscard]] bool admits(const InputAction& action, std::uint64_t frame) const;

 private:
  void drop_key(gfx::TextInput& input, gfx::Key key);

  std::uint64_t arrived_ = 0;
  HeldAtArrival waiting_{};
  // The last filtered frame's decisions.
  bool drop_left_press_ = false;
  bool drop_left_release_ = false;
  bool drop_right_press_ = false;
  bool drop_right_release_ = false;
  std::bitset<gfx::kKeyCount> dropped_keys_;
};

// The key an action stands for; none for the actions that are not one key.
[[nodiscard]] std::optional<gfx::Key> action_key(const InputAction& action);

// A press and a release this close together in one frame are a tap.
inline constexpr float kTapDistance = 8.0f;

// What one frame did to the left button, for a control that holds a press
// from one frame to the next (a drag), in the order it happened and where.
// A press and a release close together in the same frame (a touchpad tap)
// are a click and hold nothing. A slow frame may hold a whole drag: the press
// went down where it began and came up where it ended, further away.
struct LeftGesture {
  // The hold the control had from an earlier frame ended: where the button
  // went up (its release, or the new press that shows it was let go).
  std::optional<gfx::Point> hold_ended_at;
  // The frame's press went down here.
  std::optional<gfx::Point> pressed_at;
  // The frame's press came up again here, in the same frame.
  std::optional<gfx::Point> released_at;

  // The press and its release in one frame, close together: a click only.
  [[nodiscard]] bool tap() const;
  // The frame's press holds what it went down on: it is still down, or it
  // came up again further away (a whole drag in the frame).
  [[nodiscard]] bool began() const { return pressed_at && !tap(); }
};
// `holding`: the control holds a press from an earlier frame; its release, or
// a new press (the button was let go in between), ends that hold. The places
// are the window layer's; an input without them has everything at the pointer.
[[nodiscard]] LeftGesture left_gesture(const gfx::TextInput& input, bool holding);

// The left button's changes in one frame, in order.
struct LeftEdges {
  std::array<gfx::ButtonEdge, gfx::kMaxButtonEdges> edges{};
  std::size_t count = 0;

  [[nodiscard]] const gfx::ButtonEdge* begin() const { return edges.data(); }
  [[nodiscard]] const gfx::ButtonEdge* end() const { return edges.data() + count; }
};
// The frame's changes of the left button as the window layer recorded them;
// an input without them gets what its flags tell, at the pointer: a release
// before a press when the button ends the frame down, else the press first.
[[nodiscard]] LeftEdges left_edges(const gfx::TextInput& input);

// Where the frame's button changes stand among its key presses. The stack
// holds them back from the update walk and hands them to the top screen
// (`Screen::handle_clicks`) in their place among the keys: one run at a time,
// the changes that no key press came between.
struct ClickPlaces {
  // A place is how many of the frame's listed key presses went down before
  // the run; each run's place once, in order.
  std::array<std::uint8_t, gfx::kMaxButtonEdges + 1> places{};
  std::size_t count = 0;

  [[nodiscard]] const std::uint8_t* begin() const { return places.data(); }
  [[nodiscard]] const std::uint8_t* end() const { return places.data() + count; }
};
// The places of the frame's runs of button changes: the left button's
// presses and releases and the right button's press.
[[nodiscard]] ClickPlaces click_places(const gfx::TextInput& input);
// The frame without its button changes: no press or release of a button;
// whether each is held is as the frame ends. Keys, typing, the pointer and
// the clock stay.
[[nodiscard]] gfx::TextInput without_clicks(const gfx::TextInput& input);
// The same in place (the record keeps the room of its lists).
void drop_clicks(gfx::TextInput& input);
// The frame's run of button changes at `place` alone: the left button's
// presses and releases there and the right button's press, each button held
// as it was once they happened, with the modifiers held, the pointer, the
// window's size and the clock. No key, typing or wheel: those are the
// update's and `handle_input`'s.
[[nodiscard]] gfx::TextInput clicks_at(const gfx::TextInput& input, std::uint8_t place);

// Hover selects only when the pointer moves onto an entry: a pointer resting
// where an entry appears, or resting while the keys move the selection, does
// not pick anything.
class HoverPick {
 public:
  // The index of the rectangle under the pointer when the pointer moved since
  // the last call; none when it rests (also on the first call) or lies on none.
  [[nodiscard]] std::optional<std::size_t> moved_onto(gfx::Point pointer, std::span<const gfx::Rect> entries);
  // The pointer went to `pointer` while something else took it (a screen or
  // a question over the entries): its travel there is no move onto an entry.
  void rest_at(gfx::Point pointer) { last_ = pointer; }

 private:
  std::optional<gfx::Point> last_;
};

// A request control that sends one request until the request is answered.
// A request left unanswered for kAnswerSeconds no longer holds the next back.
class RequestLatch {
 public:
  static constexpr double kAnswerSeconds = 5.0;

  // True, and pending from `now`, when no request is pending.
  [[nodiscard]] bool begin(double now);
  void answered() { sent_.reset(); }
  [[nodiscard]] bool pending(double now) const;

 private:
  std::optional<double> sent_;
};

}  // namespace ferrow::ui
