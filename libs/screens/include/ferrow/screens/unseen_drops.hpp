#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ferrow/screens/screen_notice.hpp"
#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/shared/item_kind.hpp"

namespace ferrow::screens {

// Stacks dropped on the ground while the inventory shows another pane than
// the ground: the player is told where each went once the world's answer
// shows it gone from the backpack. A drop the world refused (it says why)
// stays in the backpack and raises nothing.
class UnseenDrops {
 public:
  // How long a drop waits for the state that shows it gone.
  static constexpr double kAnswerSeconds = 3.0;
  // The most drops that wait at once; a further one pushes out the oldest.
  static constexpr std::size_t kMostWaiting = 8;

  // `item` of the backpack was asked to be dropped at `now`.
  void sent(const GridItem& item, double now);
  // The notices for the waiting drops that `backpack` no longer holds where
  // they lay; those it still holds keep waiting.
  [[nodiscard]] std::vector<ScreenNotice> answered(const InventoryGrid& backpack);
  // Forgets the drops sent longer than the answer time before `now`.
  void expire(double now);
  [[nodiscard]] bool empty() const { return waiting_.empty(); }

 private:
  struct Drop {
    ItemKind kind = ItemKindTag::Scrap;
    std::uint32_t count = 0;
    std::uint8_t x = 0;
    std::uint8_t y = 0;
    double sent = 0.0;
  };
  std::vector<Drop> waiting_;
};

// The notice for a stack that went to the ground out of sight.
[[nodiscard]] ScreenNotice dropped_out_of_sight(const ItemKind& kind, std::uint32_t count);

}  // namespace ferrow::screens
