// The mission rewards panel drawn into a recording: the empty section, tile
// wrapping, badges, icons and their fallback, the half-open hover, the
// tooltip's texts and placement, and alpha.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/renderer/icons/sheet_builder.hpp"
#include "ferrow/screens/mission_ui.hpp"
#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/proto/item_view.hpp"
#include "ferrow/test_support/mission_fixtures.hpp"

#include "match_flow_fixtures.hpp"
#include "station_test_support.hpp"
#include "ferrow/ui/text_fit.hpp"
#include "ferrow/renderer/icons/icon_sheet.hpp"

namespace ferrow::test {
namespace {

using screens::draw_mission_rewards;
using screens::reward_tile_origin;
using screens::reward_tooltip;
using screens::reward_tooltip_origin;
using screens::RewardDrawContext;
using screens::RewardTooltip;
using Canvas = gfx::RecordingCanvas;

// The section's origin in most of these tests. Expected positions are written as offsets from it:
// the title's baseline lies 18 px below kY and the first row of tiles 38 px below, so that row
// spans y 238 to 278.
constexpr float kX = 100.0f;
constexpr float kY = 200.0f;
constexpr gfx::Point kScreen{1280.0f, 720.0f};
// Left of and above every tile, so a draw with this pointer hovers nothing and records no tooltip.
constexpr gfx::Point kAway{-100.0f, -100.0f};
// Compared exactly by tooltip_drawn and the placement test, so it has to equal the panel's tooltip
// fill to the last digit. A change of that colour in the panel must be made here too, or the
// tooltip seems to be missing.
constexpr gfx::Color kTooltipFill{0.157f, 0.157f, 0.251f, 1.0f};

// One recorded draw: the commands, and in `next` the y that draw_mission_rewards returned, where
// the following section may start.
struct Drawn {
  Canvas canvas{kScreen};
  float next = 0.0f;
};

// Draws one section titled "Rewards" and hands its recording to the caller. The view limits, the
// hidden count, the tooltip hand-over and the counting pass stay at the context's defaults; tests
// of those build their own RewardDrawContext.
std::unique_ptr<Drawn> draw(const std::vector<proto::Reward>& rewards, float width = 600.0f,
                            gfx::Point pointer = kAway, float alpha = 1.0f,
                            const render::icons::ItemIconSheet* sheet = nullptr,
                            gfx::Point origin = {kX, kY}) {
  auto drawn = std::make_unique<Drawn>();
  const gfx::Font font = gfx::Font::ui();
  // The commands are read back from drawn->canvas after the call, so the context has to refer to
  // that canvas and not to a copy. Designated initializers must follow the order in which the
  // struct declares its members.
  const RewardDrawContext ctx{
      .canvas = drawn->canvas, .font = font, .icon_sheet = sheet, .screen = kScreen, .pointer = pointer};
  drawn->next = draw_mission_rewards(ctx, "Rewards", rewards, origin.x, origin.y, width, alpha);
  return drawn;
}

// The tiles' outlines (each tile has exactly one), in order.
std::vector<gfx::Rect> tiles(const Canvas& canvas) {
  std::vector<gfx::Rect> out;
  for (const auto& outline : canvas.all<Canvas::RectOutline>()) {
    // Outlines of another size are skipped, so only a 40 x 40 rectangle counts as a tile. If the
    // tile size changes, this filter finds nothing and the tests that count tiles fail.
    if (outline.rect.w == 40.0f && outline.rect.h == 40.0f) out.push_back(outline.rect);
  }
  return out;
}

// Judges by fill colour alone, wherever the box lies and whatever its size.
bool tooltip_drawn(const Canvas& canvas) {
  const auto fills = canvas.all<Canvas::FillRect>();
  return std::any_of(fills.begin(), fills.end(), [](const auto& f) { return f.color == kTooltipFill; });
}

// A name wider than its room under the tile takes more lines, up to four,
// before it is cut, and the section's rows stand apart by those lines more; a
// section whose names fit keeps its pitch.
TEST(MissionRewards, ANameTooWideForItsRoomTakesMoreLinesBeforeACut) {
  // `lines` is how many lines the name should take, and `whole` whether all of it should be
  // readable or its last line end in dots.
  struct Row {
    std::string name;
    std::size_t lines;
    bool whole;
  };
  // Ten words at three to a line need four lines (3 + 3 + 3 + 1), just the limit. The twenty words
  // of `longest` would need seven, so that name is cut.
  std::string longer;
  for (int i = 0; i < 10; ++i) longer += "Plating ";
  std::string longest;
  for (int i = 0; i < 20; ++i) longest += "Plating ";
  // Two tiles a row apart, each with 156 px for its name: three words of
  // "Plating" to a line.
  for (const Row& row : {Row{"Viper Frame", 1, true}, Row{"Reinforced Composite Plating Mk II", 2, true},
                         Row{"Blueprint: Weapon Cleaning Kit Schematics", 2, true}, Row{longer, 4, true},
                         Row{longest, 4, false}}) {
    SCOPED_TRACE(row.name);
    // Two tiles of at least 84 px need 168 px, more than the 160 given, so the second reward
    // starts a new row and the distance between rows can be measured.
    const auto drawn = draw({blueprint_reward(row.name), blueprint_reward("Viper Frame")}, 160.0f);
    const std::vector<gfx::Rect> placed = tiles(drawn->canvas);
    ASSERT_EQ(placed.size(), 2U);
    const float more = 13.0f * static_cast<float>(row.lines - 1);
    EXPECT_FLOAT_EQ(placed[1].y - placed[0].y, 66.0f + more);
    // The second row holds only the short "Viper Frame", yet the same extra height follows it: the
    // longest name sets the height of all the section's rows, not just its own.
    EXPECT_FLOAT_EQ(drawn->next, placed[1].y + 70.0f + more);
    std::vector<std::string> lines;
    for (const auto& text : drawn->canvas.all<Canvas::Text>()) {
      // Picks out the first tile's name: texts starting at the tile's left edge, below its 40 px
      // square and above the next tile. The icon label and the second name fall outside that band.
      if (text.baseline.x == placed[0].x && text.baseline.y > placed[0].y + 40.0f && text.baseline.y < placed[1].y)
        lines.push_back(text.text);
    }
    ASSERT_EQ(lines.size(), row.lines);
    std::string all;
    for (const std::string& line : lines) {
      EXPECT_LE(ui::FontMeasure(gfx::Font::ui()).width(line, 11), 156.0f) << line;
      all += line;
    }
    // Wrapping drops the spaces at line ends, and the repeated names end in a space, so both sides
    // are compared without spaces.
    if (row.whole) {
      EXPECT_EQ(without_spaces(all), without_spaces(row.name));
    } else {
      EXPECT_TRUE(lines.back().ends_with("...")) << lines.back();
    }
  }
}

// A narrow pane (the terminal at 1024 x 600) gives each name less room than a
// wide one: the names still read whole, over as many lines as they take.
TEST(MissionRewards, NamesReadWholeInANarrowPaneAsInAWideOne) {
  const std::vector<std::string> names = {"Blueprint: Weapon Cleaning Kit", "Reinforced Composite Plating",
                                          "Viper Frame"};
  std::vector<proto::Reward> rewards;
  for (const std::string& name : names) rewards.push_back(blueprint_reward(name));
  const ui::FontMeasure measure(gfx::Font::ui());
  for (const float width : {260.0f, 300.0f, 420.0f, 600.0f}) {
    SCOPED_TRACE(width);
    const auto drawn = draw(rewards, width);
    const std::vector<gfx::Rect> placed = tiles(drawn->canvas);
    ASSERT_EQ(placed.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      // A name may reach to the next tile on its row, or to the pane's right edge if its tile is
      // the last there. At 300 px with three tiles, each has 100 px.
      const float room = (i + 1 < placed.size() && placed[i + 1].y == placed[i].y ? placed[i + 1].x : kX + width) -
                         placed[i].x;
      std::string all;
      for (const auto& text : drawn->canvas.all<Canvas::Text>()) {
        // Size 11 is the names' size; the left edge and the top then tie a line to its tile.
        if (text.size != 11 || text.baseline.x != placed[i].x || text.baseline.y < placed[i].y) continue;
        // When the next tile starts a lower row, texts below its top belong to that row and must
        // not be joined to this name.
        if (i + 1 < placed.size() && placed[i + 1].y > placed[i].y && text.baseline.y > placed[i + 1].y) continue;
        EXPECT_LE(measure.width(text.text, 11), room) << text.text;
        all += text.text;
      }
      EXPECT_EQ(without_spaces(all), without_spaces(names[i]));
    }
  }
}

// From the section's top: title baseline at 18, rule at 24, the "None" line at 52, next section at
// 64. The rule being the only fill also shows that no tile was filled.
TEST(MissionRewards, AnEmptyListDrawsTitleRuleAndNoneAndTheNextSectionStarts64Lower) {
  const auto drawn = draw({}, 300.0f);
  const auto title = drawn_text(drawn->canvas, "Rewards");
  ASSERT_TRUE(title.has_value());
  EXPECT_EQ(title->baseline, (gfx::Point{kX, kY + 18.0f}));
  const auto rules = drawn->canvas.all<Canvas::FillRect>();
  ASSERT_EQ(rules.size(), 1U);
  EXPECT_EQ(rules[0].rect, (gfx::Rect{kX, kY + 24.0f, 300.0f, 1.0f}));
  const auto none = drawn_text(drawn->canvas, "Rewards: None");
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->baseline, (gfx::Point{kX, kY + 52.0f}));
  EXPECT_EQ(drawn->next, kY + 64.0f);
}

TEST(MissionRewards, TilesWrapWhenTheNextOrItsNameWouldPassTheWidthAndNamesNeverMeet) {
  // 300 px hold three tiles of at least 84 px with their names: they share
  // the width, 100 px each. The names take three lines each, so the rows stand
  // two lines further apart.
  const std::vector<proto::Reward> four(4, blueprint_reward("Reinforced Composite Plating"));
  // 300 / 84 leaves room for three whole columns, so the fourth tile wraps to the left edge of a
  // second row.
  const auto drawn = draw(four, 300.0f);
  const std::vector<gfx::Rect> expected{{kX, kY + 38.0f, 40.0f, 40.0f},
                                        {kX + 100.0f, kY + 38.0f, 40.0f, 40.0f},
                                        {kX + 200.0f, kY + 38.0f, 40.0f, 40.0f},
                                        {kX, kY + 38.0f + 66.0f + 26.0f, 40.0f, 40.0f}};
  EXPECT_EQ(tiles(drawn->canvas), expected);
  EXPECT_EQ(drawn->next, kY + 38.0f + 66.0f + 26.0f + 70.0f + 26.0f);
  // reward_tile_origin is given no names and reckons with one line for each: it puts the fourth
  // tile at kY + 104, while the drawn one lies 26 px lower for its two further lines.
  EXPECT_EQ(reward_tile_origin(3, 4, kX, kY, 300.0f), (gfx::Point{kX, kY + 104.0f}));
  const gfx::Font font = gfx::Font::ui();
  std::size_t names = 0;
  for (const auto& text : drawn->canvas.all<Canvas::Text>()) {
    if (text.size != 11) continue;
    ++names;
    const float right = text.baseline.x + gfx::measure_text(text.text, font, text.size).width;
    EXPECT_LT(right, text.baseline.x + 100.0f) << text.text;
    EXPECT_LE(right, kX + 300.0f) << text.text;
  }
  // Four names of three lines each.
  EXPECT_EQ(names, 12u);
  // Narrower than a name: one tile a row, its name cut to the width.
  const auto narrow = draw(four, 60.0f);
  EXPECT_EQ(tiles(narrow->canvas).size(), 4u);
  // A pane narrower than the 84 px minimum still gets one column, so index 1 is already on the
  // second row.
  EXPECT_EQ(reward_tile_origin(1, 4, kX, kY, 60.0f), (gfx::Point{kX, kY + 104.0f}));
  for (const auto& text : narrow->canvas.all<Canvas::Text>()) {
    if (text.size == 11) {
      EXPECT_LE(gfx::measure_text(text.text, font, text.size).width, 60.0f) << text.text;
    }
  }
}

TEST(MissionRewards, AFewRewardsGiveTheirNamesTheRoomThePaneLeaves) {
  const gfx::Font font = gfx::Font::ui();
  const std::string long_name = "Reinforced Composite Plating";
  struct Case {
    const char* name;
    std::size_t count;
    float width;
    float pitch;
  };
  // The pitch is the width shared among the tiles on a row, capped at 240 px. One reward hits the
  // cap, three get 600 / 3 = 200, and of twenty only seven fit at 84 px or more, giving 600 / 7,
  // about 85.7 px each.
  const std::vector<Case> cases{
      {"one reward in 600 px", 1, 600.0f, 240.0f},
      {"three share 600 px", 3, 600.0f, 200.0f},
      {"twenty: as many as fit, sharing the width", 20, 600.0f, 600.0f / 7.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(screens::reward_tile_pitch(c.count, c.width), c.pitch);
    const auto drawn = draw(std::vector<proto::Reward>(c.count, blueprint_reward(long_name)), c.width);
    for (const auto& text : drawn->canvas.all<Canvas::Text>()) {
      if (text.size != 11) continue;
      const float right = text.baseline.x + gfx::measure_text(text.text, font, text.size).width;
      // The last 4 px of the pitch stay free, so neighbouring names don't touch.
      EXPECT_LE(right, text.baseline.x + c.pitch - 4.0f) << text.text;
      EXPECT_LE(right, kX + c.width) << text.text;
      // At these pitches every size 11 text must equal the full name, which also rules out a wrap
      // into several lines.
      if (c.pitch >= 200.0f) {
        EXPECT_EQ(text.text, long_name) << "whole when the row leaves room";
      }
    }
  }
}

// The label is measured at the size it was drawn in, at most 18, and must keep 2 px clear of the
// tile's left and right edges.
TEST(MissionRewards, ALabelWiderThanItsTileIsSetSmallerToStayInsideTheOutline) {
  const auto drawn = draw({blueprint_reward("Plan")});
  const auto label = drawn_text(drawn->canvas, "[BP]");
  ASSERT_TRUE(label.has_value());
  const float width = gfx::measure_text("[BP]", gfx::Font::ui(), label->size).width;
  EXPECT_LE(label->size, 18);
  EXPECT_GE(label->baseline.x, kX + 2.0f);
  EXPECT_LE(label->baseline.x + width, kX + 38.0f);
}

TEST(MissionRewards, BadgesShowTheFirstStacksCountAndTheOtherStacks) {
  struct Case {
    std::vector<ItemCount> stacks;
    std::optional<std::string> count_badge;
    std::optional<std::string> more_badge;
  };
  // A first stack of one shows no count, and a lone stack no "+". Three stacks led by twelve of an
  // item give "x12" and "+2", where the 2 counts stacks, not items.
  const std::vector<Case> cases{
      {{{ItemKindTag::Scrap, 1}, {ItemKindTag::AlloyPlating, 5}}, std::nullopt, "+1"},
      {{{ItemKindTag::Scrap, 1}}, std::nullopt, std::nullopt},
      {{{ItemKindTag::Scrap, 12}, {ItemKindTag::AlloyPlating, 5}, {ItemKindTag::PowerCell, 1}}, "x12", "+2"},
  };
  for (const Case& c : cases) {
    const auto drawn = draw({item_reward(c.stacks)});
    std::vector<std::string> small;
    for (const auto& text : drawn->canvas.all<Canvas::Text>()) {
      // Size 12 marks the badges. Their order is checked too: the count is drawn before the number
      // of further stacks.
      if (text.size == 12) small.push_back(text.text);
    }
    std::vector<std::string> expected;
    if (c.count_badge) expected.push_back(*c.count_badge);
    if (c.more_badge) expected.push_back(*c.more_badge);
    EXPECT_EQ(small, expected);
    // The stacks badge stands beside the tile, off its icon.
    for (const auto& text : drawn->canvas.all<Canvas::Text>()) {
      if (text.size == 12 && text.text.starts_with("+")) {
        EXPECT_GE(text.baseline.x, kX + 40.0f) << text.text;
      }
    }
    // The name is the first stack's.
    EXPECT_TRUE(drawn_text(drawn->canvas, std::string(proto::item_name(c.stacks.front().kind))).has_value());
  }
}

TEST(MissionRewards, TooltipTextsByReward) {
  // The case table reads scrap->description, so a missing definition has to end the test here. An
  // empty description would leave the two Scrap cases with no text to show.
  const ItemDef* scrap = item_def(ItemKindTag::Scrap);
  ASSERT_NE(scrap, nullptr);
  ASSERT_FALSE(scrap->description.empty());
  const std::string scrap_name(proto::item_name(ItemKindTag::Scrap));
  struct Case {
    proto::Reward reward;
    RewardTooltip tooltip;
  };
  // A single item shows its bare name and four add " x4". An item reward without stacks falls back
  // to "Items", and a tooltip without a description holds nullopt, not an empty string.
  const std::vector<Case> cases{
      {blueprint_reward("Viper Frame"), {"Blueprint: Viper Frame", "Adds the recipe to your fabricator."}},
      {map_reward("Abandoned Factory"), {"Map: Abandoned Factory", "Unlocks a new map."}},
      {item_reward({}), {"Items", std::nullopt}},
      {item_reward({{ItemKindTag::Scrap, 1}}), {scrap_name, std::string(scrap->description)}},
      {item_reward({{ItemKindTag::Scrap, 4}}), {scrap_name + " x4", std::string(scrap->description)}},
      {item_reward({{ItemKind(ItemKindTag::EncryptedLocationData), 1}}),
       {std::string(proto::item_name(ItemKindTag::EncryptedLocationData)), std::nullopt}},
  };
  for (const Case& c : cases) EXPECT_EQ(reward_tooltip(c.reward), c.tooltip);
}

// A tile owns its left and top edges but not its right and lower ones: here x from 100 up to but
// not including 140, and y from 238 up to but not including 278.
TEST(MissionRewards, HoverIsHalfOpen) {
  const gfx::Point tile{kX, kY + 38.0f};
  struct Case {
    gfx::Point pointer;
    bool shown;
  };
  const std::vector<Case> cases{
      {tile, true},
      {{tile.x + 39.5f, tile.y + 39.5f}, true},
      {{tile.x + 40.0f, tile.y + 10.0f}, false},
      {{tile.x + 10.0f, tile.y + 40.0f}, false},
      {{tile.x - 0.5f, tile.y + 10.0f}, false},
  };
  for (const Case& c : cases) {
    const auto drawn = draw({blueprint_reward("Plan")}, 600.0f, c.pointer);
    EXPECT_EQ(tooltip_drawn(drawn->canvas), c.shown) << c.pointer.x << ", " << c.pointer.y;
  }
}

TEST(MissionRewards, TooltipOpensAwayFromTheScreenEdgesAndNeverAtANegativePosition) {
  struct Case {
    const char* name;
    gfx::Point size;
    gfx::Point pointer;
    gfx::Point origin;
  };
  // The box opens 14 px right of and below the pointer. Where it would pass an edge it flips to
  // end 6 px before the pointer, each axis by itself: 1200 + 14 + 200 passes 1280, so x becomes
  // 1200 - 6 - 200 = 994 while y stays 114. If the flipped position is negative, as 1250 - 6 -
  // 1500 is, it becomes 0.
  const std::vector<Case> cases{
      {"room", {200.0f, 70.0f}, {100.0f, 100.0f}, {114.0f, 114.0f}},
      {"right edge", {200.0f, 70.0f}, {1200.0f, 100.0f}, {994.0f, 114.0f}},
      {"lower right corner", {200.0f, 70.0f}, {1250.0f, 700.0f}, {1044.0f, 624.0f}},
      {"too big for either side", {1500.0f, 900.0f}, {1250.0f, 700.0f}, {0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reward_tooltip_origin(c.size, c.pointer, kScreen), c.origin) << c.name;
  }
  // Drawn near the lower right corner: the box lies on screen, up and left of the pointer.
  const gfx::Point origin{1140.0f, 640.0f};
  // The middle of the first tile, at (1160, 698), close enough to both edges that the box has to
  // flip on both axes.
  const gfx::Point pointer{origin.x + 20.0f, origin.y + 38.0f + 20.0f};
  const auto drawn = draw({item_reward({{ItemKindTag::Scrap, 2}})}, 100.0f, pointer, 1.0f, nullptr, origin);
  const auto fills = drawn->canvas.all<Canvas::FillRect>();
  const auto box =
      std::find_if(fills.begin(), fills.end(), [](const auto& f) { return f.color == kTooltipFill; });
  ASSERT_NE(box, fills.end());
  EXPECT_LE(box->rect.x + box->rect.w, pointer.x);
  EXPECT_LE(box->rect.y + box->rect.h, pointer.y);
  EXPECT_GE(box->rect.x, 0.0f);
  EXPECT_GE(box->rect.y, 0.0f);
}

TEST(MissionRewards, AlphaFadesTilesNamesAndBadgesButNotTheTooltip) {
  const gfx::Point pointer{kX + 10.0f, kY + 48.0f};
  const auto drawn =
      draw({item_reward({{ItemKindTag::Scrap, 3}, {ItemKindTag::PowerCell, 1}})}, 600.0f, pointer, 0.5f);
  for (const auto& text : drawn->canvas.all<Canvas::Text>()) {
    // Names also lie below the tile, but at size 11; size 14 below the tile's bottom edge, kY +
    // 78, is the tooltip's text, which stays opaque.
    const bool tooltip = text.size == 14 && text.baseline.y > kY + 78.0f;
    EXPECT_FLOAT_EQ(text.color.a, tooltip ? 1.0f : 0.5f) << text.text;
  }
  const auto fills = drawn->canvas.all<Canvas::FillRect>();
  // The width singles out the tile's fill, as the rule under the title is as wide as the section,
  // 600 px.
  const auto tile = std::find_if(fills.begin(), fills.end(), [](const auto& f) { return f.rect.w == 40.0f; });
  ASSERT_NE(tile, fills.end());
  // The fill is translucent to begin with: 0.3 at half alpha answers to 0.6 at full alpha.
  EXPECT_FLOAT_EQ(tile->color.a, 0.3f);
  EXPECT_TRUE(tooltip_drawn(drawn->canvas));
  // Alpha is clamped.
  const auto over = draw({blueprint_reward("Plan")}, 600.0f, kAway, 3.0f);
  EXPECT_FLOAT_EQ(drawn_text(over->canvas, "Rewards")->color.a, 1.0f);
}

TEST(MissionRewards, ItemIconFromTheSheetElseTheInitialCentred) {
  auto built = render::icons::build_item_icon_sheet();
  ASSERT_TRUE(built.ok());
  const render::icons::ItemIconSheet sheet = std::move(built).value();
  const auto rect = render::icons::item_icon_rect(sheet, ItemKindTag::Scrap);
  ASSERT_TRUE(rect.has_value());
  const gfx::Rect tile{kX, kY + 38.0f, 40.0f, 40.0f};
  {
    // With a sheet the icon is one textured quad that covers the whole tile, its source being the
    // item's rectangle in the sheet.
    const auto drawn = draw({item_reward({{ItemKindTag::Scrap, 1}})}, 600.0f, kAway, 1.0f, &sheet);
    const auto quads = drawn->canvas.all<Canvas::TextureQuad>();
    ASSERT_EQ(quads.size(), 1U);
    EXPECT_EQ(quads[0].dest, tile);
    EXPECT_EQ(quads[0].options.source, (gfx::Rect{static_cast<float>(rect->x), static_cast<float>(rect->y),
                                                  static_cast<float>(rect->w), static_cast<float>(rect->h)}));
  }
  // With no sheet the item's first letter stands in for the icon, and no texture is drawn.
  const auto drawn = draw({item_reward({{ItemKindTag::Scrap, 1}})});
  EXPECT_TRUE(drawn->canvas.all<Canvas::TextureQuad>().empty());
  const std::string initial(proto::item_name(ItemKindTag::Scrap).substr(0, 1));
  const auto letter = drawn_text(drawn->canvas, initial);
  ASSERT_TRUE(letter.has_value());
  EXPECT_EQ(letter->size, 24);
  const gfx::TextMetrics size = gfx::measure_text(initial, gfx::Font::ui(), 24);
  EXPECT_FLOAT_EQ(letter->baseline.x, tile.x + (40.0f - size.width) / 2.0f);
  // The baseline is the letter's lower edge, so centring adds its height to the upper margin: (40
  // - h) / 2 + h = (h + 40) / 2. A letter 20 px high would get its baseline 30 px below the tile's
  // top.
  EXPECT_FLOAT_EQ(letter->baseline.y, tile.y + (size.height + 40.0f) / 2.0f);
}

TEST(MissionRewards, OnlyPartsWhollyInsideTheViewAreDrawnOrHoveredAndTheRestAreCounted) {
  // 1000 tiles, three a row, the first row's top at kY + 38, each row 60 high.
  const std::vector<proto::Reward> many(1000, blueprint_reward("Plan"));
  const float row1 = kY + 38.0f;
  const float row2 = row1 + 66.0f;
  struct Case {
    const char* name;
    float top, bottom;
    gfx::Point pointer;
    std::size_t tiles;
    bool title;
    bool tooltip;
    std::size_t hidden;  // parts left out: the title and rows
  };
  // 1000 tiles at three a row make 334 rows, and with the title 335 parts. Two rows and the title
  // shown leave 332 hidden. A row counts as shown if it ends exactly at `bottom`, but one pixel
  // less hides all of it, names and tiles, and its tiles no longer answer the pointer.
  const std::vector<Case> cases{
      {"two whole rows", kY, row2 + 60.0f, {kX + 10.0f, row2 + 10.0f}, 6, true, true, 332},
      {"the second row cut at its names", kY, row2 + 59.0f, {kX + 10.0f, row2 + 10.0f}, 3, true, false, 333},
      {"scrolled past the title", kY + 1.0f, row2 + 60.0f, {kX + 10.0f, row1 + 10.0f}, 6, false, true, 333},
      {"scrolled past the first row", row1 + 1.0f, row2 + 60.0f, {kX + 10.0f, row1 + 10.0f}, 3, false, false, 334},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto drawn = std::make_unique<Drawn>();
    const gfx::Font font = gfx::Font::ui();
    std::size_t hidden = 0;
    const RewardDrawContext ctx{.canvas = drawn->canvas,
                                .font = font,
                                .screen = kScreen,
                                .pointer = c.pointer,
                                .top = c.top,
                                .bottom = c.bottom,
                                .hidden = &hidden};
    const float next = draw_mission_rewards(ctx, "Rewards", many, kX, kY, 300.0f, 1.0f);
    EXPECT_EQ(tiles(drawn->canvas).size(), c.tiles);
    EXPECT_EQ(drawn_text(drawn->canvas, "Rewards").has_value(), c.title);
    EXPECT_EQ(tooltip_drawn(drawn->canvas), c.tooltip);
    EXPECT_EQ(hidden, c.hidden);
    // The next section still starts below the last row.
    EXPECT_EQ(next, reward_tile_origin(999, 1000, kX, kY, 300.0f).y + 70.0f);
  }
}

// The pointer is on the tile in both passes. Given a place for the tooltip, the drawing pass fills
// it in and leaves the box undrawn; the counting pass records no command and reports no tooltip.
TEST(MissionRewards, ACallerMayTakeTheTooltipToDrawItLaterAndACountingPassDrawsNothing) {
  const gfx::Point pointer{kX + 10.0f, kY + 48.0f};
  const gfx::Font font = gfx::Font::ui();
  const std::vector<proto::Reward> one{blueprint_reward("Plan")};
  for (const bool drawing : {true, false}) {
    SCOPED_TRACE(drawing);
    Canvas canvas{kScreen};
    std::optional<RewardTooltip> tooltip;
    const RewardDrawContext ctx{
        .canvas = canvas, .font = font, .screen = kScreen, .pointer = pointer, .tooltip = &tooltip, .drawing = drawing};
    const float next = draw_mission_rewards(ctx, "Rewards", one, kX, kY, 300.0f, 1.0f);
    // Both passes must return the same y, 38 px to the row and 70 px past it, or a layout measured
    // by counting would not match what is drawn.
    EXPECT_EQ(next, kY + 38.0f + 70.0f);
    EXPECT_FALSE(tooltip_drawn(canvas));
    EXPECT_EQ(tooltip.has_value(), drawing);
    EXPECT_EQ(canvas.commands().empty(), !drawing);
  }
}

}  // namespace
}  // namespace ferrow::test
