#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The gallery's layout check: every entry in each of its fixtures at the
// window sizes a player meets, drawn once into a recording canvas and checked.
namespace ferrow::tools::gallery {

struct CheckOptions {
  std::optional<std::string> entry;    // only this entry
  std::optional<std::string> fixture;  // only this fixture of it
  // Entries whose findings are printed and counted but do not fail the check.
  std::vector<std::string> pending;
};

// Prints one line per finding ("ENTRY [FIXTURE] WxH: finding"), a count per
// entry and the total. Returns the exit status: 1 when an entry outside
// `pending` has findings or an entry cannot be built, 2 for an unknown entry,
// else 0.
[[nodiscard]] int run_layout_check(const CheckOptions& options);

// "a,b,,c" as {"a", "b", "c"}.
[[nodiscard]] std::vector<std::string> split_names(std::string_view list);

}  // namespace ferrow::tools::gallery
