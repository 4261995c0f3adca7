#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ferrow/shared/vec2.hpp"

// The inputs of the local player's fixed prediction steps, kept until the
// server reports them processed.
namespace ferrow::session {

// How many steps the history keeps; older ones are dropped.
inline constexpr std::size_t kInputHistoryLimit = 120;

// The input of one fixed step.
struct MoveInput {
  std::uint32_t sequence = 0;
  Vec2 direction;  // a unit vector, a shorter one, or zero
  float speed = 0.0f;
  float speed_factor = 0.0f;  // the factor in force when the step was taken
  bool aiming = false;
  friend bool operator==(const MoveInput&, const MoveInput&) = default;
};

// One step of the history: its input and where it left the player (both zero
// when the step could not be simulated).
struct InputRecord {
  Vec2 predicted_position;
  Vec2 predicted_velocity;
  std::uint32_t sequence = 0;
  MoveInput input;
  friend bool operator==(const InputRecord&, const InputRecord&) = default;
};

// Whether `sequence` comes after `acked`, with 32-bit wrap-around: the
// difference read as a signed number is positive.
[[nodiscard]] constexpr bool sequence_newer(std::uint32_t sequence, std::uint32_t acked) {
  return static_cast<std::int32_t>(sequence - acked) > 0;
}

// A fixed-capacity ring of `InputRecord`s, oldest first. Appending to a full
// ring drops the oldest record; it never allocates.
class InputHistory {
 public:
  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  [[nodiscard]] static constexpr std::size_t capacity() { return kInputHistoryLimit; }

  // `i` counts from the oldest record; only below size().
  [[nodiscard]] const InputRecord& operator[](std::size_t i) const { return records_[slot(i)]; }
  [[nodiscard]] InputRecord& operator[](std::size_t i) { return records_[slot(i)]; }
  [[nodiscard]] InputRecord& newest() { return (*this)[size_ - 1]; }

  void push(const InputRecord& record);
  // Drops the `count` newest records (all when fewer).
  void drop_newest(std::size_t count);
  // Drops records from the oldest while they are not newer than `acked`.
  void trim_acknowledged(std::uint32_t acked);
  void clear();

  // Calls fn(const MoveInput&) for every record newer than `acked`, oldest first.
  template <class Fn>
  void for_each_input_after(std::uint32_t acked, Fn&& fn) const {
    for (std::size_t i = 0; i < size_; ++i) {
      const InputRecord& record = (*this)[i];
      if (sequence_newer(record.sequence, acked)) fn(record.input);
    }
  }

 private:
  [[nodiscard]] std::size_t slot(std::size_t i) const { return (head_ + i) % kInputHistoryLimit; }

  std::array<InputRecord, kInputHistoryLimit> records_{};
  std::size_t head_ = 0;  // slot of the oldest record
  std::size_t size_ = 0;
};

// The inputs newer than `acked`, oldest first.
[[nodiscard]] std::vector<MoveInput> inputs_after_sequence(const InputHistory& history, std::uint32_t acked);

}  // namespace ferrow::session
