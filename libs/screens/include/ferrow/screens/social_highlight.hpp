#pragma once

#include <cstddef>
#include <optional>

#include "ferrow/screens/social_rows.hpp"

namespace ferrow::screens {

// The keyboard highlight of the social overlay's focused column. It stands
// on a control (the entry Enter acts on), rests on a row without being on
// any of its controls, or stands on nothing.
//
// The column's lists change under it as the social server's updates arrive:
// rows come, go and move. The highlight then stays on its control wherever
// that control moved; once the control is gone it rests on the control's
// row, and once that row is gone too it stands on nothing. It never moves by
// itself onto a control that takes something away
// (social_action_takes_away): only the keys put it there, one step at a time.
class SocialHighlight {
 public:
  // The column's start: its first control that takes nothing away. While the
  // column has none, nothing, until such a control comes or a key moves it.
  void start(const SocialKeyList& list);
  // Follows the column's new lists.
  void follow(const SocialKeyList& list);
  // One step down (`by` > 0) or up, without wrapping. From a rest or from
  // nothing, down lands on the entry at `place` and up on the one before it.
  // Answers whether the highlight moved.
  bool step(int by, const SocialKeyList& list);
  // Puts the highlight on `action` (a click on it); answers whether the
  // column has that control.
  bool choose(const SocialAction& action, const SocialKeyList& list);

  // The control Enter acts on in `list`: the highlight's, while it stands at
  // its place there; none while it rests or stands on nothing.
  [[nodiscard]] std::optional<SocialAction> chosen(const SocialKeyList& list) const;
  // The control the highlight stands on; none while it rests.
  [[nodiscard]] const std::optional<SocialAction>& control() const { return control_; }
  // The row its band is drawn on: the control's, or the one it rests on.
  [[nodiscard]] const std::optional<SocialRowKey>& row() const { return row_; }
  // The control's entry, or while it rests, the entry a step down reaches.
  [[nodiscard]] std::size_t place() const { return place_; }

 private:
  void land(std::size_t entry, const SocialKeyList& list);

  std::optional<SocialAction> control_;
  std::optional<SocialRowKey> row_;
  std::size_t place_ = 0;
  // The column's start, a key or a click placed it: from then on, lists
  // that change only move it as above.
  bool placed_ = false;
};

}  // namespace ferrow::screens
