/*
 * Spaces out a repeated log line: occur returns true when the line may be written, and otherwise
 * counts it as held. The count is handed out once by occur, due or held, through take, which
 * restarts the spacing.
 */
#include "ferrow/shared/repeat_spacing.hpp"

namespace ferrow {

bool RepeatSpacing::occur(TimePoint now, std::optional<Count>& due) {
  const bool spaced = !last_line_ || now - *last_line_ >= log::kRepeatSpacing;
  // Held occurrences must be reported first, so this one joins their count.
  if (held_ == 0 && spaced) {
    last_line_ = now;
    return true;
  }
  ++held_;
  if (spaced) due = take(now);
  return false;
}

std::optional<RepeatSpacing::Count> RepeatSpacing::due(TimePoint now) {
  if (held_ == 0 || (last_line_ && now - *last_line_ < log::kRepeatSpacing)) return std::nullopt;
  return take(now);
}

std::optional<RepeatSpacing::Count> RepeatSpacing::held(TimePoint now) {
  if (held_ == 0) return std::nullopt;
  return take(now);
}

RepeatSpacing::Count RepeatSpacing::take(TimePoint now) {
  const Count count{held_, last_line_ ? std::chrono::duration<double>(now - *last_line_).count() : 0.0};
  held_ = 0;
  last_line_ = now;
  return count;
}

}  // namespace ferrow
