/*
 * Remembers drop requests until a backpack snapshot no longer holds the full stack at its old
 * place, then returns a notice for each. Requests that get no such answer in time are forgotten
 * silently by expire().
 */
#include "ferrow/screens/unseen_drops.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "ferrow/ui/item_text.hpp"

namespace ferrow::screens {

void UnseenDrops::sent(const GridItem& item, double now) {
  // The same stack asked for again before the answer is one drop.
  const auto same = std::find_if(waiting_.begin(), waiting_.end(), [&](const Drop& drop) {
    return drop.x == item.x && drop.y == item.y && drop.kind == item.kind;
  });
  if (same != waiting_.end()) {
    // Only the time is renewed; the count and the place in the queue stay those of the first
    // request.
    same->sent = now;
    return;
  }
  // At the limit the entry at the front, the earliest added, gives way.
  if (waiting_.size() >= kMostWaiting) waiting_.erase(waiting_.begin());
  waiting_.push_back(Drop{item.kind, item.count, item.x, item.y, now});
}

std::vector<ScreenNotice> UnseenDrops::answered(const InventoryGrid& backpack) {
  std::vector<ScreenNotice> notices;
  std::erase_if(waiting_, [&](const Drop& drop) {
    const auto still = std::find_if(backpack.items.begin(), backpack.items.end(), [&](const GridItem& item) {
      // A drop of 5 keeps waiting while its cell holds 5 or more of that kind; 4 left counts as
      // answered.
      return item.x == drop.x && item.y == drop.y && item.kind == drop.kind && item.count >= drop.count;
    });
    if (still != backpack.items.end()) return false;
    notices.push_back(dropped_out_of_sight(drop.kind, drop.count));
    return true;
  });
  return notices;
}

void UnseenDrops::expire(double now) {
  // A clock reading earlier than the request also discards it.
  std::erase_if(waiting_,
                [now](const Drop& drop) { return now - drop.sent > kAnswerSeconds || now < drop.sent; });
}

ScreenNotice dropped_out_of_sight(const ItemKind& kind, std::uint32_t count) {
  const std::string name = ui::item_display_name(kind);
  const std::string stack = count > 1 ? fmt::format("{} x{}", name, count) : name;
  return {"Dropped on the ground", fmt::format("{} lies at your feet: I shows it under GROUND.", stack)};
}

}  // namespace ferrow::screens
