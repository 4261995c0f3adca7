/*
 * Turns lists of grid items into counts per item kind, and checks a recap and a notice against
 * them. Counts taken before and after a raid are compared kind by kind over storage, backpack and
 * floor together, so where an item landed does not matter. The notice's body is parsed separately,
 * for the number it gives.
 */
#include "ferrow/tools/home_stock.hpp"

#include <charconv>
#include <cstdint>

#include <fmt/format.h>

#include "ferrow/shared/item_def.hpp"

namespace ferrow::tools::tour {
namespace {

std::string name_of(ItemKindTag kind) {
  const ItemDef* def = item_def(ItemKind(kind));
  return def != nullptr ? std::string(def->name) : fmt::format("item kind {}", static_cast<unsigned>(kind));
}

std::uint64_t count_of(const ItemCounts& counts, ItemKindTag kind) {
  const auto found = counts.find(kind);
  return found == counts.end() ? 0 : found->second;
}

// How many more of `kind` `after` holds than `before`, which may be fewer.
std::int64_t gained(const ItemCounts& before, const ItemCounts& after, ItemKindTag kind) {
  // Both counts are cast before subtracting: 3 after 5 gives -2, where unsigned arithmetic would
  // wrap.
  return static_cast<std::int64_t>(count_of(after, kind)) - static_cast<std::int64_t>(count_of(before, kind));
}

}  // namespace

// Adds to what `counts` already holds, so several pages can be summed into one; a caller that
// counts afresh must clear it first.
void add_items(ItemCounts& counts, const std::vector<GridItem>& items) {
  for (const GridItem& item : items) counts[item.kind.tag()] += item.count;
}

ItemCounts count_items(const std::vector<GridItem>& items) {
  ItemCounts counts;
  add_items(counts, items);
  return counts;
}

std::uint64_t total_items(const ItemCounts& counts) {
  std::uint64_t total = 0;
  for (const auto& [kind, count] : counts) total += count;
  return total;
}

std::string counts_text(const ItemCounts& counts) {
  std::string text;
  for (const auto& [kind, count] : counts) {
    if (!text.empty()) text += ", ";
    text += fmt::format("{} {}", count, name_of(kind));
  }
  return text.empty() ? std::string("nothing") : text;
}

std::uint64_t HomeStock::of(ItemKindTag kind) const {
  return count_of(storage, kind) + count_of(backpack, kind) + count_of(floor, kind);
}

std::optional<std::string> missing_at_home(const ItemCounts& listed, const HomeStock& before,
                                           const HomeStock& after) {
  std::string missing;
  for (const auto& [kind, count] : listed) {
    const std::int64_t home =
        static_cast<std::int64_t>(after.of(kind)) - static_cast<std::int64_t>(before.of(kind));
    // A surplus passes; only a shortfall is told. With 5 listed and home going from 10 to 13, the
    // gain of 3 is reported, split by place.
    if (home >= static_cast<std::int64_t>(count)) continue;
    if (!missing.empty()) missing += "; ";
    missing += fmt::format(
        "the recap listed {} {}, but home's count of it went {:+} (storage {:+}, backpack {:+}, floor {:+})",
        count, name_of(kind), home, gained(before.storage, after.storage, kind),
        gained(before.backpack, after.backpack, kind), gained(before.floor, after.floor, kind));
  }
  if (missing.empty()) return std::nullopt;
  return missing;
}

std::optional<std::uint64_t> items_told_on_floor(std::string_view body) {
  std::uint64_t count = 0;
  const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), count);
  // No leading digits, or a number too large for 64 bits, means no answer rather than zero.
  if (error != std::errc{} || end == body.data()) return std::nullopt;
  const std::string_view rest = body.substr(static_cast<std::size_t>(end - body.data()));
  for (const std::string_view said : {std::string_view(" items did not fit in storage"),
                                      std::string_view(" item did not fit in storage")}) {
    // The wording must follow the number directly, but more text may come after it: "12 items did
    // not fit in storage." gives 12.
    if (rest.starts_with(said)) return count;
  }
  return std::nullopt;
}

}  // namespace ferrow::tools::tour
