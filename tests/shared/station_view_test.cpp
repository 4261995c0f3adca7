/*
 * Checks the functions that turn item and station menu state into what a player reads: text lines,
 * warning levels, tab states and selected rows. The tests build small state values by hand, pass
 * them straight to a function and compare the result, so no test depends on another or on a
 * running menu. An empty optional or an empty list stands for "show nothing", which is a different
 * result from an empty string or a zero. Many cases sit on the edge of a range or outside it,
 * because the counts, weights and fractions may arrive with values no normal game state would
 * hold.
 */
#include "ferrow/shared/proto/station_view.hpp"

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/proto/item_view.hpp"

namespace ferrow::proto {
namespace {

// Each band includes its lower edge: 0.2 is already Moderate, 0.4 Mild and 0.6 None, while 0.19 is
// still Severe. Replacing a "less than" with "less or equal" in the lookup would move these edges
// and fail here.
TEST(ItemViewTest, ConditionWarnings) {
  const std::pair<float, ConditionWarning> cases[] = {
      {0.0f, ConditionWarning::Severe},   {0.19f, ConditionWarning::Severe},
      {0.2f, ConditionWarning::Moderate}, {0.39f, ConditionWarning::Moderate},
      {0.4f, ConditionWarning::Mild},     {0.55f, ConditionWarning::Mild},
      {0.6f, ConditionWarning::None},     {1.0f, ConditionWarning::None},
  };
  for (const auto& [fraction, warning] : cases) EXPECT_EQ(condition_warning(fraction), warning) << fraction;

  // Grid items carry points: 55 points is below 0.6.
  EXPECT_EQ(grid_item_warning(ArmorItemState{55.0f, {}}), ConditionWarning::Mild);
  // Weapon condition is also in points, so 100 reads as 1.0 and gives None, while 10 reads as 0.1
  // and gives Severe. A weapon without a condition must not be treated as having zero, which would
  // show the Severe icon.
  EXPECT_EQ(grid_item_warning(WeaponState{30, std::nullopt, 100.0f, {}, 0}), ConditionWarning::None);
  EXPECT_EQ(grid_item_warning(WeaponState{30, std::nullopt, 10.0f, {}, 0}), ConditionWarning::Severe);
  EXPECT_EQ(grid_item_warning(WeaponState{}), ConditionWarning::None) << "no condition, no icon";
  EXPECT_EQ(grid_item_warning(PlainAltItemState{}), ConditionWarning::None);

  // The percentage is cut down, not rounded, so 99.9 reads 99% and a slightly worn piece never
  // claims to be whole. At exactly 100 the line is left out altogether.
  EXPECT_EQ(armor_condition_line(55.0f), "Condition: 55%");
  EXPECT_EQ(armor_condition_line(99.9f), "Condition: 99%");
  EXPECT_EQ(armor_condition_line(100.0f), std::nullopt);
}

TEST(ItemViewTest, GradesNamesAndCounts) {
  EXPECT_EQ(graded_name(ItemGrade::Pristine, "Viper"), "Pristine Viper");
  EXPECT_EQ(graded_name(std::nullopt, "Viper"), "Viper");
  EXPECT_EQ(grade_tier_line(ItemGrade::Scavenged), "Tier: Scavenged (1.0x yield, 25% bonus)");
  EXPECT_EQ(grade_tier_line(ItemGrade::Prototype), "Tier: Prototype (2.5x yield, 100% bonus)");
  // The two counters hide different values. A grid cell leaves out a count of 1, since the icon
  // already shows one item, while a quick slot shows 1 and hides only 0. Sharing one helper
  // between them would break one of the two.
  EXPECT_EQ(grid_count_text(1), std::nullopt);
  EXPECT_EQ(grid_count_text(2), "2");
  EXPECT_EQ(quick_slot_count_text(0), std::nullopt);
  EXPECT_EQ(quick_slot_count_text(1), "1");
}

// The three numbers are the amount needed followed by two amounts on hand, which are added
// together. With 5 needed, 2 + 2 gives 4 and falls short, while 3 + 2 just reaches Ready. The flag
// decides whether a shortfall is reported as Warning or as Shortage.
TEST(ItemViewTest, MaterialLines) {
  struct Case {
    MaterialAvailability material;
    MaterialStatus status;
  };
  constexpr auto kMax = std::numeric_limits<std::uint32_t>::max();
  const Case cases[] = {
      {{ItemKindTag::Scrap, 5, 2, 2, true}, MaterialStatus::Warning},
      {{ItemKindTag::Scrap, 5, 2, 2, false}, MaterialStatus::Shortage},
      {{ItemKindTag::Scrap, 5, 3, 2, false}, MaterialStatus::Ready},
      {{ItemKindTag::Scrap, 0, 0, 0, false}, MaterialStatus::Ready},
      // Two large counts do not wrap to a small sum.
      {{ItemKindTag::Scrap, kMax, kMax, 1, false}, MaterialStatus::Ready},
  };
  for (const auto& c : cases) EXPECT_EQ(material_status(c.material), c.status);
  // The sum has to be made in 64 bits. In 32 bits kMax + kMax would wrap to 4294967294, and kMax +
  // 1 would wrap to 0 and report a shortage.
  EXPECT_EQ(material_on_hand({ItemKindTag::Scrap, 0, kMax, kMax, false}), std::uint64_t{kMax} * 2);
  // The same 4 on hand against 5 needed is a Shortage without the second argument, and passing 4
  // there makes it Ready.
  EXPECT_EQ(material_status({ItemKindTag::Scrap, 5, 2, 2, false}, 4), MaterialStatus::Ready);
}

TEST(ItemViewTest, YieldLines) {
  // When the lowest and highest yield are equal the range collapses to one number, so 2 to 2
  // prints "x2" and not "x2-2".
  EXPECT_EQ(yield_range_line({ItemKindTag::Scrap, 2, 2}), "  Scrap x2");
  EXPECT_EQ(yield_range_line({ItemKindTag::ArmorScrap, 1, 3}), "  Armor Scrap x1-3");
  EXPECT_EQ(bonus_line({ItemKindTag::Electronics, 1, 1, 0.15f}), "  Electronics x1 (15%)");
  EXPECT_EQ(bonus_line({ItemKindTag::Electronics, 1, 4, 0.999f}), "  Electronics x1-4 (99%)");
  // An empty list still produces one line, so the panel reads "None" instead of staying blank.
  EXPECT_EQ(guaranteed_lines({}), (std::vector<std::string>{"  None"}));
}

// What a player reads of a server's fraction: whole percents from 0 to 999,
// and no figure at all for a value that is not a finite number.
TEST(ItemViewTest, PercentagesAreWholeAndHeldToTheirRange) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    float fraction;
    std::optional<std::uint32_t> percent;
    std::string bonus;
  };
  // The test for a finite number has to look at the fraction itself, not at the scaled value:
  // 3.0e38 times 100 overflows a float to infinity, yet it must show 999. The clamp also has to
  // come before the conversion to an integer, because converting an out-of-range float is
  // undefined in C++. When there is no figure, the bonus line drops the brackets too.
  const std::vector<Case> cases = {
      {"rounded down", 0.625f, 62, "  Electronics x1 (62%)"},
      {"whole", 1.0f, 100, "  Electronics x1 (100%)"},
      {"above whole, readable", 1.5f, 150, "  Electronics x1 (150%)"},
      {"negative shows 0", -0.2f, 0, "  Electronics x1 (0%)"},
      {"the top of the range", 9.99f, 999, "  Electronics x1 (999%)"},
      {"past the range", 10.0f, 999, "  Electronics x1 (999%)"},
      {"huge", 3.0e38f, 999, "  Electronics x1 (999%)"},
      {"hugely negative", -3.0e38f, 0, "  Electronics x1 (0%)"},
      {"infinite", kInf, std::nullopt, "  Electronics x1"},
      {"negative infinity", -kInf, std::nullopt, "  Electronics x1"},
      {"not a number", std::numeric_limits<float>::quiet_NaN(), std::nullopt, "  Electronics x1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shown_percent(c.fraction), c.percent);
    EXPECT_EQ(bonus_line({ItemKindTag::Electronics, 1, 1, c.fraction}), c.bonus);
  }
}

// Sets the announced page count and the length of the page list separately, so a test can make
// them disagree, as in paged(5, 2, 2).
menu_state::Container paged(std::uint8_t page_count, std::uint8_t unlocked, std::size_t pages) {
  menu_state::Container state;
  state.page_count = page_count;
  state.unlocked_pages = unlocked;
  state.pages.resize(pages);
  return state;
}

TEST(StationViewTest, ContainerPagesAndTabs) {
  using enum PageTab;
  // There is one tab for each announced page. Tabs from the unlocked count onward are dimmed, so
  // with 2 of 5 unlocked, indexes 2 to 4 are dimmed. A page count of 0 gives no tabs even when
  // pages exist.
  EXPECT_EQ(page_tabs(paged(5, 2, 5), 0), (std::vector<PageTab>{Selected, Normal, Dimmed, Dimmed, Dimmed}));
  EXPECT_EQ(page_tabs(paged(3, 3, 3), 2), (std::vector<PageTab>{Normal, Normal, Selected}));
  EXPECT_TRUE(page_tabs(paged(0, 2, 2), 0).empty());
  EXPECT_EQ(page_tab_label(0), "1");

  // The arguments are the current page, the requested page and the unlocked count. Pages count
  // from 0, so index 2 with 2 unlocked is refused and the current page stays; index 1 is accepted.
  EXPECT_EQ(select_page(0, 2, 2), 0) << "the third tab is locked";
  EXPECT_EQ(select_page(0, 1, 2), 1);

  const auto state = paged(5, 2, 2);
  // The result points into the state's own list, so it is valid only while that list is neither
  // resized nor destroyed. Index 2 is below the announced count of 5 but past the 2 pages held,
  // and gives null.
  EXPECT_EQ(shown_page(state, 1), &state.pages[1]);
  EXPECT_EQ(shown_page(state, 2), nullptr) << "a page beyond the list shows no grid";
}

TEST(StationViewTest, PaneTitles) {
  menu_state::Container named;
  named.title = "Crate";
  const MenuState crate = named;
  const MenuState untitled = menu_state::Container{};
  const MenuState inventory = menu_state::Inventory{};
  // Storage and Ground panes have fixed titles and ignore the menu. A Loot pane takes the
  // container's title, and falls back to "LOOT" when the title is unset, the menu is of another
  // type or there is no menu at all.
  EXPECT_EQ(pane_title(PaneMode::Storage, &crate), "STORAGE");
  EXPECT_EQ(pane_title(PaneMode::Ground, &crate), "GROUND");
  EXPECT_EQ(pane_title(PaneMode::Loot, &crate), "Crate");
  EXPECT_EQ(pane_title(PaneMode::Loot, &untitled), "LOOT");
  EXPECT_EQ(pane_title(PaneMode::Loot, &inventory), "LOOT");
  EXPECT_EQ(pane_title(PaneMode::Loot, nullptr), "LOOT");
}

TEST(StationViewTest, HackTerminal) {
  // The first flag is tested first: when it is false the door counts as open even though the
  // second flag is set. The second flag matters only for a locked door, where it separates a
  // running hack from one that can be started. Only that last state sets the view's final flag.
  const menu_state::HackTerminal open{false, true};
  const menu_state::HackTerminal hacking{true, true};
  const menu_state::HackTerminal locked{true, false};
  EXPECT_EQ(hack_terminal_view(nullptr), (HackTerminalView{"Connecting to terminal...", "", false}));
  EXPECT_EQ(hack_terminal_view(&open),
            (HackTerminalView{"Door Unlocked", "The linked door has already been opened.", false}));
  EXPECT_EQ(hack_terminal_view(&hacking),
            (HackTerminalView{"Hack in Progress...", "A hack event is currently underway.", false}));
  EXPECT_EQ(hack_terminal_view(&locked),
            (HackTerminalView{"Door Locked", "Start a hack to unlock the linked door.", true}));
}

TEST(StationViewTest, CargoPadWeightsAndLaunch) {
  CargoPadMenuState state;
  state.pod_weight = 12.5f;
  state.pod_weight_limit = 10.0f;
  // Emptiness is tested before weight. This state is also over its limit, 12.5 against 10, but the
  // player is told the pod is empty first.
  EXPECT_EQ(cargo_launch_refusal(state), "Pod is empty");
  state.pod.items.push_back(GridItem{});
  EXPECT_EQ(cargo_launch_refusal(state), "Over weight limit: 12.5 / 10.0 kg");
  EXPECT_EQ(pod_weight_text(state), "12.5 / 10.0 kg");
  // The fill is the plain ratio and is not capped at 1, so a caller drawing a bar has to expect
  // values such as 1.25.
  EXPECT_FLOAT_EQ(pod_weight_fill(state), 1.25f);
  state.pod_weight = 10.0f;
  EXPECT_EQ(cargo_launch_refusal(state), std::nullopt) << "at the limit the pod launches";
  state.pod_weight_limit = 0.0f;
  EXPECT_FLOAT_EQ(pod_weight_fill(state), 10.0f / 0.0001f) << "a zero limit does not divide by zero";
}

// Comparisons with NaN are false, so a bare "weight > limit" test would let a pod of unknown
// weight launch. Weights that are not finite are therefore refused with their own message and give
// a fill of 0. The 12.05 case shows that the comparison uses the exact weight, while the text is
// rounded to one decimal.
TEST(StationViewTest, CargoPadRefusalAndFillOverUntrustedWeights) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const struct {
    const char* name;
    float weight, limit;
    bool empty_pod;
    std::optional<std::string> refusal;
    float fill;
  } cases[] = {
      {"weight NaN", kNaN, 12.0f, false, "Pod weight unknown", 0.0f},
      {"limit NaN", 6.0f, kNaN, false, "Pod weight unknown", 0.0f},
      {"weight +inf", kInf, 12.0f, false, "Pod weight unknown", 0.0f},
      {"at the limit", 12.0f, 12.0f, false, std::nullopt, 1.0f},
      {"just over the limit", 12.05f, 12.0f, false, "Over weight limit: 12.1 / 12.0 kg", 12.05f / 12.0f},
      {"an empty pod", 0.0f, 12.0f, true, "Pod is empty", 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CargoPadMenuState state;
    state.pod_weight = c.weight;
    state.pod_weight_limit = c.limit;
    // The pod gets an item unless the case wants it empty, because the empty-pod refusal would
    // otherwise hide the weight result.
    if (!c.empty_pod) state.pod.items.push_back(GridItem{});
    EXPECT_EQ(cargo_launch_refusal(state), c.refusal);
    EXPECT_FLOAT_EQ(pod_weight_fill(state), c.fill);
  }
}

// Leaves the grade at its default, which is why the Scrap row below carries no grade prefix.
SalvageableItemSnapshot salvage(ItemKindTag kind, std::uint8_t x, std::uint8_t y) {
  SalvageableItemSnapshot item;
  item.kind = kind;
  item.cell = {x, y};
  item.count = 1;
  return item;
}

TEST(StationViewTest, RecyclerRowsAndSelection) {
  SalvageableItemSnapshot viper = salvage(ItemKindTag::WeaponViper, 1, 1);
  viper.count = 2;
  viper.grade = ItemGrade::Pristine;
  // A selected row starts with "> " and any other with two spaces, so names stay aligned as the
  // selection moves. The count is added for 2 but left out for 1.
  EXPECT_EQ(recycler_row(viper, true), "> Pristine Viper x2");
  EXPECT_EQ(recycler_row(salvage(ItemKindTag::Scrap, 0, 0), false), "  Scrap");
  EXPECT_EQ(recycler_item_type(ItemKindTag::WeaponViper), "Weapon");
  EXPECT_EQ(recycler_item_type(ItemKindTag::ArmorVaporVest), "Armor");
  EXPECT_EQ(recycler_item_type(ItemKindTag::Scrap), "Equipment");

  const std::vector<SalvageableItemSnapshot> before = {salvage(ItemKindTag::Scrap, 0, 0),
                                                       salvage(ItemKindTag::WeaponViper, 2, 2)};
  const std::vector<SalvageableItemSnapshot> moved = {salvage(ItemKindTag::Electronics, 0, 0),
                                                      salvage(ItemKindTag::Scrap, 0, 0),
                                                      salvage(ItemKindTag::WeaponViper, 2, 2)};
  const std::vector<SalvageableItemSnapshot> shorter = {salvage(ItemKindTag::Scrap, 0, 0)};
  // Selection follows the item, not the row number. Old row 1 is the Viper at cell (2, 2), which
  // an inserted item has pushed to row 2. If it has gone, the result is empty, so the next action
  // cannot fall on another item.
  EXPECT_EQ(recycler_reselect(before, 1, moved), 2u) << "the same kind and cell";
  EXPECT_EQ(recycler_reselect(before, 1, shorter), std::nullopt) << "gone: no selection, not a neighbour";
  EXPECT_EQ(recycler_reselect(before, 1, {}), std::nullopt);
  // With nothing selected before, the first row is chosen. When the old index points at no old row
  // there is no item to look for, and 7 ends up at 2, the last new row.
  EXPECT_EQ(recycler_reselect(before, std::nullopt, moved), 0u);
  EXPECT_EQ(recycler_reselect({}, 7, moved), 2u);
}

TEST(StationViewTest, ExtractionPointRange) {
  // The low end is one less than the count but at least 1. Subtracting from 0 without a guard
  // would wrap to the largest 64-bit value.
  const std::pair<std::uint64_t, std::uint64_t> cases[] = {
      {0, 1}, {1, 1}, {2, 1},
      {3, 2}, {4, 3}, {std::numeric_limits<std::uint64_t>::max(), 0xfffffffffffffffeu},
  };
  for (const auto& [points, low] : cases) EXPECT_EQ(extraction_points_low(points), low) << points;
  LocationSummary location;
  location.size_label = "Large";
  location.max_players = 8;
  location.extraction_points = 4;
  EXPECT_EQ(location_detail_line(location), "Size: Large  |  Up to 8 players  |  3-4 Extraction points");
  location.extraction_points = 1;
  EXPECT_EQ(location_detail_line(location), "Size: Large  |  Up to 8 players  |  1-1 Extraction points");
}

TEST(StationViewTest, DropPodRows) {
  const MissionDrop drop{MissionId::CullTheYard, MapTemplate::IndustrialComplex, "Cull 5", "Cull"};
  // The title uses the drop's last string and the objective the one before it, so swapping the two
  // in the initializer would swap the texts.
  EXPECT_EQ(mission_drop_title(drop), "Cull (Mission)");
  EXPECT_EQ(mission_drop_objective(drop), "Objective: Cull 5");
  MapKeyInfo key;
  key.rarity = Rarity::Epic;
  key.difficulty = KeyDifficulty::Veteran;
  EXPECT_EQ(special_operation_line(key), "Epic  |  Veteran  |  One-time use");
}

// One running index covers missions, then special operations, then locations. With 1, 2 and 1
// entries, selection 2 minus 1 mission is special operation 1, and selection 3 minus 1 and 2 is
// location 0. Anything larger falls back to the last row.
TEST(StationViewTest, DropPodSelectionSpansThreeListsAndClampsToTheLast) {
  menu_state::DropPod pod;
  EXPECT_EQ(clamp_drop_pod_selection(0, pod), std::nullopt) << "an empty pod selects nothing";
  EXPECT_EQ(drop_pod_entry(3, pod), std::nullopt);

  pod.missions.resize(1);
  pod.expedition_keys.resize(2);
  pod.locations.resize(1);
  struct Case {
    std::size_t selection;
    DropPodEntry entry;
  };
  const Case cases[] = {
      {0, {DropPodList::Missions, 0}},
      {1, {DropPodList::SpecialOperations, 0}},
      {2, {DropPodList::SpecialOperations, 1}},
      {3, {DropPodList::Locations, 0}},
      {4, {DropPodList::Locations, 0}},
      {std::numeric_limits<std::size_t>::max(), {DropPodList::Locations, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(drop_pod_entry(c.selection, pod), c.entry) << c.selection;
  EXPECT_EQ(clamp_drop_pod_selection(9, pod), 3u);
}

TEST(StationViewTest, DropOptionsStartWithTheMapDefault) {
  menu_state::DropPod pod;
  // The default choice comes first, labelled with the map's own text or with "Map Default" when
  // that is empty. Named regions follow it. A map with no record here, such as OvergrownRuins,
  // still gets the default, so the list is never empty in these cases.
  pod.map_regions = {
      {MapTemplate::WastelandOutpost, {{RegionId{42}, "North gate", std::nullopt, std::nullopt, 0}}, ""},
      {MapTemplate::IndustrialComplex, {}, "Loading dock"}};
  EXPECT_EQ(drop_options(pod, MapTemplate::WastelandOutpost),
            (std::vector<DropOption>{{"Map Default", drop_target::MapDefault{}},
                                     {"North gate", drop_target::Region{42}}}));
  EXPECT_EQ(drop_options(pod, MapTemplate::IndustrialComplex),
            (std::vector<DropOption>{{"Loading dock", drop_target::MapDefault{}}}));
  EXPECT_EQ(drop_options(pod, MapTemplate::OvergrownRuins),
            (std::vector<DropOption>{{"Map Default", drop_target::MapDefault{}}}));
}

TEST(StationViewTest, MapNamesAndMapTypes) {
  struct Case {
    MapTemplate map;
    std::string_view name;
    std::string_view type;
  };
  // The display name cannot be derived from the type name: intro_factory is shown as "Abandoned
  // Factory". Both lookups need their own entry for a map, and both need the same fallback.
  const std::vector<Case> cases = {
      {MapTemplate::Hideout, "Hideout", "hideout"},
      {MapTemplate::IntroFactory, "Abandoned Factory", "intro_factory"},
      {MapTemplate::IntroCrater, "Crater Settlement", "intro_crater"},
      {MapTemplate::CollapsedResearchWing, "Collapsed Research Wing", "collapsed_research_wing"},
      {MapTemplate::ConfigurableTemplate, "Special Operation", "configurable_template"},
      // A value past the last template reads as the hideout.
      {static_cast<MapTemplate>(200), "Hideout", "hideout"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(map_display_name(c.map), c.name) << static_cast<int>(c.map);
    EXPECT_EQ(map_type_name(c.map), c.type) << static_cast<int>(c.map);
  }
}

}  // namespace
}  // namespace ferrow::proto
