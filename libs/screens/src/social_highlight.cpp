/*
 * Keeps a key highlight on the same control while the list of entries changes under it. `start`
 * clears the state, `follow` finds the control again in a new list, `step` and `choose` move it,
 * and `chosen` reports it. The highlight is either on a control or resting at `place_`, a gap
 * between entries.
 */
#include "ferrow/screens/social_highlight.hpp"

#include <algorithm>

namespace ferrow::screens {
namespace {

// A row starting at 3 with 2 entries covers 3 and 4. The first test also keeps the unsigned
// subtraction from wrapping. The pointer leads into `list.rows` and lives no longer than it.
[[nodiscard]] const SocialKeyRow* row_of_entry(const SocialKeyList& list, std::size_t entry) {
  const auto found = std::ranges::find_if(list.rows, [entry](const SocialKeyRow& row) {
    return row.first_entry <= entry && entry - row.first_entry < row.entry_count;
  });
  return found != list.rows.end() ? &*found : nullptr;
}

[[nodiscard]] const SocialKeyRow* row_of_key(const SocialKeyList& list, const SocialRowKey& key) {
  const auto found = std::ranges::find(list.rows, key, &SocialKeyRow::key);
  return found != list.rows.end() ? &*found : nullptr;
}

}  // namespace

void SocialHighlight::start(const SocialKeyList& list) {
  *this = SocialHighlight{};
  follow(list);
}

// Falls back in steps: the same control, then the start of its row, then, if nothing was ever
// highlighted, the first entry that takes nothing away, and last the old place cut to the list's
// length.
void SocialHighlight::follow(const SocialKeyList& list) {
  if (control_) {
    const auto found = std::ranges::find(list.entries, *control_);
    if (found != list.entries.end()) {
      land(static_cast<std::size_t>(found - list.entries.begin()), list);
      return;
    }
    control_.reset();
  }
  if (row_) {
    if (const SocialKeyRow* row = row_of_key(list, *row_)) {
      // Rests here without selecting, so a confirm can't hit whichever entry moved into the gap.
      place_ = row->first_entry;
      return;
    }
    row_.reset();
  }
  if (!placed_) {
    const auto first = std::ranges::find_if(
        list.entries, [](const SocialAction& entry) { return !social_action_takes_away(entry.kind); });
    if (first != list.entries.end()) {
      land(static_cast<std::size_t>(first - list.entries.begin()), list);
      return;
    }
  }
  place_ = std::min(place_, list.entries.size());
}

// Only the sign of `by` counts. Resting at 2, forward lands on 2 and back on 1; on entry 2,
// forward lands on 3. The ends don't wrap.
bool SocialHighlight::step(int by, const SocialKeyList& list) {
  const std::size_t count = list.entries.size();
  if (by == 0 || count == 0) return false;
  // On a control the highlight steps off it; resting, it stands between the
  // entry before `place_` and the one at it.
  const bool on = control_.has_value();
  if (by > 0) {
    const std::size_t to = on ? place_ + 1 : place_;
    if (to >= count) return false;
    land(to, list);
  } else {
    if (place_ == 0) return false;
    land(place_ - 1, list);
  }
  return true;
}

bool SocialHighlight::choose(const SocialAction& action, const SocialKeyList& list) {
  const auto found = std::ranges::find(list.entries, action);
  if (found == list.entries.end()) return false;
  land(static_cast<std::size_t>(found - list.entries.begin()), list);
  return true;
}

// Gives nothing if the entry at `place_` is no longer the remembered one, as with a list that
// `follow` hasn't seen.
std::optional<SocialAction> SocialHighlight::chosen(const SocialKeyList& list) const {
  if (!control_ || place_ >= list.entries.size() || list.entries[place_] != *control_) return std::nullopt;
  return control_;
}

// `entry` must be a valid index into the list; it isn't checked here.
void SocialHighlight::land(std::size_t entry, const SocialKeyList& list) {
  control_ = list.entries[entry];
  const SocialKeyRow* row = row_of_entry(list, entry);
  row_ = row != nullptr ? std::optional(row->key) : std::nullopt;
  place_ = entry;
  placed_ = true;
}

}  // namespace ferrow::screens
