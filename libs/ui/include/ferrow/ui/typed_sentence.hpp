#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "ferrow/gfx/frame_input.hpp"
#include "ferrow/gfx/input.hpp"

// A sentence the player types: keys that type characters, each pressed soon
// after the one before, with a Space and two other characters among them. A
// player who types one over a screen believes the chat line open; Space acts
// in no game screen, so keys in that rhythm around a Space are typing, not
// commands (a Space and one letter may be two commands, Space then E). The
// Enter that ends the sentence is the chat's, sending a line that is not there.
namespace ferrow::ui {

// Two presses this close in time belong to the same run of typing.
inline constexpr double kTypingGapSeconds = 0.5;

// Keys that type a character: letters, digits, Space and the punctuation keys.
[[nodiscard]] bool types_character(gfx::Key key);

// Follows the runs of typing over the frames and tells which of a frame's
// presses belong to a sentence.
class SentenceWatch {
 public:
  // Takes the presses of frame number `frame`, in the order typed.
  void observe(const gfx::TextInput& input, std::uint64_t frame);

  // Whether this frame's press of `key` at place `press` among the frame's
  // presses (kUnlistedPress: its last press this frame) belongs to a
  // sentence: a key of one, or the Enter that ends one. False for a key not
  // pressed this frame.
  [[nodiscard]] bool in_sentence(gfx::Key key, std::uint8_t press = gfx::kUnlistedPress) const;
  // The frame in which the typing of the sentence that this frame's press of
  // `key` belongs to began; none when the press belongs to none.
  [[nodiscard]] std::optional<std::uint64_t> sentence_start(gfx::Key key) const;

 private:
  // The run of typing under way.
  struct Run {
    std::uint64_t start = 0;  // the frame of its first key
    double last = 0.0;        // the time of its last press
    bool open = false;
    bool spaced = false;  // it holds a Space
    int others = 0;       // keys that type something else, counted up to two
    [[nodiscard]] bool sentence() const { return open && spaced && others >= kOthers; }
    static constexpr int kOthers = 2;
  };

  // Whether the press at `place` of `key` belongs to a sentence, the run
  // moved on by it.
  [[nodiscard]] bool step(gfx::Key key, double now, std::uint64_t frame);
  void note(gfx::Key key, std::size_t place, bool in);

  Run run_;
  std::bitset<gfx::kMaxKeysPressedInOrder> presses_;  // this frame's, by place
  std::bitset<gfx::kKeyCount> keys_;                  // by key, its last press this frame
  std::array<std::uint64_t, gfx::kKeyCount> starts_{};
};

}  // namespace ferrow::ui
