/*
 * Keeps recent inputs in a fixed ring, oldest at head_. Acknowledged records leave from the old
 * end, and the inputs after an acknowledged sequence are copied out for replay.
 */
#include "ferrow/session/input_history.hpp"

#include <algorithm>

namespace ferrow::session {
namespace {

// Room the list of replayed inputs starts with.
constexpr std::size_t kInitialReplayRoom = 4;

}  // namespace

void InputHistory::push(const InputRecord& record) {
  if (size_ == kInputHistoryLimit) {
    // When full, the new record overwrites the oldest, and head_ moves to the next oldest.
    records_[head_] = record;
    head_ = (head_ + 1) % kInputHistoryLimit;
    return;
  }
  records_[slot(size_)] = record;
  ++size_;
}

void InputHistory::drop_newest(std::size_t count) {
  // A count above size_ empties the ring instead of wrapping.
  size_ -= std::min(count, size_);
}

void InputHistory::trim_acknowledged(std::uint32_t acked) {
  while (size_ > 0 && !sequence_newer(records_[head_].sequence, acked)) {
    head_ = (head_ + 1) % kInputHistoryLimit;
    --size_;
  }
}

void InputHistory::clear() {
  head_ = 0;
  size_ = 0;
}

std::vector<MoveInput> inputs_after_sequence(const InputHistory& history, std::uint32_t acked) {
  std::vector<MoveInput> inputs;
  inputs.reserve(kInitialReplayRoom);
  history.for_each_input_after(acked, [&](const MoveInput& input) { inputs.push_back(input); });
  return inputs;
}

}  // namespace ferrow::session
