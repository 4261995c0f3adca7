#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/shared/item_kind.hpp"

// What a player keeps at home, counted from what the client was shown (the
// storage crate's pages, the backpack and the hideout's floor under GROUND),
// and whether what an extraction's recap listed came home into it.
namespace ferrow::tools::tour {

// Items of each kind, each of a stack counted.
using ItemCounts = std::map<ItemKindTag, std::uint64_t>;

void add_items(ItemCounts& counts, const std::vector<GridItem>& items);
[[nodiscard]] ItemCounts count_items(const std::vector<GridItem>& items);
[[nodiscard]] std::uint64_t total_items(const ItemCounts& counts);
// "1 Hornet, 60 Kinetic Light Ammo, 2 Bandage" in the order of the kinds.
[[nodiscard]] std::string counts_text(const ItemCounts& counts);

struct HomeStock {
  ItemCounts storage;
  ItemCounts backpack;
  ItemCounts floor;
  // Of `kind` in all three.
  [[nodiscard]] std::uint64_t of(ItemKindTag kind) const;
};

// What of `listed` did not come home: for each kind whose count at home rose
// from `before` to `after` by less than the count listed, a clause with both
// and what storage, the backpack and the floor each gained; none when
// everything listed came home.
[[nodiscard]] std::optional<std::string> missing_at_home(const ItemCounts& listed, const HomeStock& before,
                                                         const HomeStock& after);

// The count a "Storage is full" notice gives of the items laid on the floor
// ("63 items did not fit in storage: ..."); none when its text names none.
[[nodiscard]] std::optional<std::uint64_t> items_told_on_floor(std::string_view body);

}  // namespace ferrow::tools::tour
