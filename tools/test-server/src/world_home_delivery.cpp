/*
 * Delivers items to a player's hideout when they may not fit: storage pages first, then the floor,
 * which grows by rows up to a limit, and past that the item is counted as lost. The counts of what
 * missed storage are turned into a text, and a pending overflow is handed out as a notice once.
 */
#include <utility>

#include <fmt/format.h>

#include "ferrow/tools/world/home_delivery.hpp"
#include "ferrow/tools/world/stations.hpp"

namespace ferrow::tools::world {
namespace {

constexpr std::string_view kStorageFullTitle = "Storage is full";

std::string items(std::uint32_t count) {
  return count == 1 ? std::string("1 item") : fmt::format("{} items", count);
}

}  // namespace

bool lay_on_floor(InventoryGrid& floor, const GridItem& item) {
  // Rows are added to a copy, so a failed try leaves the floor at its old height.
  InventoryGrid grown = floor;
  while (!place_joining(grown, item)) {
    if (grown.height >= kFloorMostRows) return false;
    ++grown.height;
  }
  floor = std::move(grown);
  return true;
}

HomeOverflow deliver_home(PlayerState& owner, const GridItem& item) {
  for (std::uint8_t page = 0; page < kUnlockedStoragePages; ++page) {
    InventoryGrid* grid = storage_page(owner, page);
    // A page takes the whole item or nothing, so a delivery is not split between pages.
    if (grid != nullptr && place_joining(*grid, item)) {
      ++owner.inventory_version;
      return {};
    }
  }
  if (lay_on_floor(owner.ground, item)) return {.floor = item.count, .lost = 0};
  return {.floor = 0, .lost = item.count};
}

std::string overflow_text(const HomeOverflow& overflow) {
  std::string text;
  if (overflow.floor > 0) {
    text = fmt::format("{} did not fit in storage: {} on the hideout floor (I shows {} under GROUND)",
                       items(overflow.floor), overflow.floor == 1 ? "it lies" : "they lie",
                       overflow.floor == 1 ? "it" : "them");
  }
  if (overflow.lost > 0) {
    if (!text.empty()) text += "; ";
    text += fmt::format("{} found no room even on the floor and {} lost", items(overflow.lost),
                        overflow.lost == 1 ? "was" : "were");
  }
  return text;
}

std::optional<proto::ServerMessage> unstored_notice(PlayerState& owner) {
  // The exchange clears the pending counts, so the next call gives no notice until new ones are
  // set.
  const HomeOverflow overflow = std::exchange(owner.unstored, HomeOverflow{});
  if (!overflow.any()) return std::nullopt;
  return notice(std::string(kStorageFullTitle), overflow_text(overflow));
}

}  // namespace ferrow::tools::world
