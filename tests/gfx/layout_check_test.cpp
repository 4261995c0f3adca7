/*
 * Draws small frames into a RecordingCanvas and checks which faults check_layout finds in the
 * recording. A frame is a mix of plain draws and regions, which tell the checker what a piece of
 * the screen is and what holds what. The larger tests are tables: each row draws one frame and
 * lists its faults in the order they are reported, and a faulty frame usually stands near a twin
 * without the fault. The helpers at the top draw the usual elements. The order of draws matters,
 * since a later fill can hide an earlier text.
 */
#include "ferrow/gfx/layout_check.hpp"

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ferrow::gfx {
namespace {

constexpr Point kWindow{400.0f, 300.0f};
constexpr Color kInk{0.8f, 0.8f, 0.8f, 1.0f};
constexpr Color kFill{0.06f, 0.06f, 0.1f, 1.0f};
constexpr std::uint16_t kSize = 16;

void text(Canvas& canvas, std::string_view s, float x, float baseline) {
  canvas.draw_text(s, {x, baseline}, Font::ui(), kSize, kInk);
}

// A panel as the toolkit notes it: the region, then its fill and border.
void panel(Canvas& canvas, const Rect& rect) {
  // The region is begun here and not ended, so what a case draws next belongs to the panel until
  // end_region is called or the frame ends.
  canvas.begin_region({RegionKind::Panel, rect});
  canvas.draw_rect(rect, kFill);
  canvas.draw_rect_outline(rect, 2.0f, kInk);
}

void button(Canvas& canvas, const Rect& rect, std::string_view label) {
  const RegionScope scope(canvas, {RegionKind::Button, rect});
  canvas.draw_rect(rect, kFill);
  canvas.draw_rect_outline(rect, 2.0f, kInk);
  // The label starts 6 px in and its baseline is 8 px above the bottom: in a button at {20, 20,
  // 60, 30} that is x 26, baseline 42, with 54 px left for the words.
  text(canvas, label, rect.x + 6.0f, rect.y + rect.h - 8.0f);
}

// The world under the interface: a floor that may be any grey.
void world(Canvas& canvas) {
  // The scene ends when this returns, so an interface drawn afterwards lies over the world without
  // being part of it.
  const RegionScope scene(canvas, {RegionKind::Scene, {0, 0, 400, 300}});
  canvas.draw_rect({0, 0, 400, 300}, {0.1f, 0.13f, 0.1f, 1.0f});
}

constexpr Color kPlate{0.059f, 0.059f, 0.098f, 0.9f};

// Records one frame and returns the kind of each finding, in the order check_layout gives them.
// The font passed is the one the text helper draws with.
std::vector<LayoutFault> faults_of(const std::function<void(Canvas&)>& draw) {
  RecordingCanvas canvas(kWindow);
  draw(canvas);
  const std::array fonts{Font::ui()};
  std::vector<LayoutFault> faults;
  for (const LayoutFinding& finding : check_layout(canvas, kWindow, fonts)) faults.push_back(finding.fault);
  return faults;
}

// A frame to draw and the exact faults it must give; an empty list means none are allowed.
struct Case {
  const char* name;
  std::function<void(Canvas&)> draw;
  std::vector<LayoutFault> expected;
};

using enum LayoutFault;

// One positive and one negative frame per fault, then the rules on what a later
// fill hides.
const std::vector<Case>& cases() {
  static const std::vector<Case> table{
      {"texts on one baseline overlap", [](Canvas& c) { text(c, "Viper Frame", 20, 40); text(c, "Mechanical", 60, 40); },
       {TextOverText}},
      {"texts on their own lines do not",
       [](Canvas& c) { text(c, "Viper Frame", 20, 40); text(c, "Mechanical", 20, 62); }, {}},
      {"a text's shadow is not another text",
       [](Canvas& c) { text(c, "READY", 21, 41); text(c, "READY", 20, 40); }, {}},
      {"nor is a part of it drawn over it in another colour",
       [](Canvas& c) {
         // The second draw repeats the start of the first, one pixel up and to the left, so the
         // pair counts as a text and its shadow.
         text(c, "SABO  !LOW x12", 21, 41);
         text(c, "SABO", 20, 40);
       },
       {}},
      {"a different text one pixel off is",
       [](Canvas& c) { text(c, "READY", 21, 41); text(c, "SABO", 20, 40); }, {TextOverText}},
      {"a rule through a text crosses it",
       [](Canvas& c) { text(c, "Loadout Failed:", 20, 40); c.draw_line({10, 35}, {300, 35}, 1.0f, kInk); },
       {TextCrossed}},
      {"a rule under the text's ink does not",
       [](Canvas& c) { text(c, "Loadout Failed:", 20, 40); c.draw_line({10, 50}, {300, 50}, 1.0f, kInk); }, {}},
      {"a box's border through a text crosses it",
       [](Canvas& c) { text(c, "Loadout Failed:", 20, 40); c.draw_rect_outline({10, 34, 280, 60}, 2.0f, kInk); },
       {TextCrossed}},
      {"a label wider than its button is outside it",
       [](Canvas& c) { button(c, {20, 20, 60, 30}, "Leave Hideout"); }, {OutsideHolder}},
      {"a label inside its button is not", [](Canvas& c) { button(c, {20, 20, 160, 30}, "Leave Hideout"); }, {}},
      {"a button across the panel's edge is outside the panel",
       [](Canvas& c) { panel(c, {10, 10, 200, 100}); button(c, {120, 60, 140, 30}, "Cancel"); },
       {OutsideHolder}},
      {"a button inside the panel is not",
       [](Canvas& c) { panel(c, {10, 10, 200, 100}); button(c, {100, 60, 100, 30}, "Cancel"); }, {}},
      {"a text after the panel's region ended is not held by it",
       [](Canvas& c) {
         // Two regions are begun and one is ended: that closes the panel, the inner one, and the
         // screen stays open.
         c.begin_region({RegionKind::Screen, {0, 0, 400, 300}});
         panel(c, {10, 10, 200, 100});
         c.end_region();
         text(c, "hint", 240, 200);
       },
       {}},
      {"buttons 32 px tall on a 28 px pitch overlap",
       [](Canvas& c) { button(c, {20, 20, 100, 32}, "Promote"); button(c, {20, 48, 100, 32}, "Kick"); },
       {ControlsOverlap}},
      {"buttons that only touch do not",
       [](Canvas& c) { button(c, {20, 20, 100, 32}, "Promote"); button(c, {20, 52, 100, 32}, "Kick"); }, {}},
      {"a fill past the window's edge is outside it", [](Canvas& c) { c.draw_rect({350, 10, 80, 20}, kInk); },
       {OutsideWindow}},
      {"a backdrop over the whole window is not", [](Canvas& c) { c.draw_rect({0, 0, 400, 300}, kFill); }, {}},
      {"what a scene draws past the edges is not",
       [](Canvas& c) {
         const RegionScope scene(c, {RegionKind::Scene, {0, 0, 400, 300}});
         // The fill runs to x 430 in a window 400 wide, a fault elsewhere but allowed inside a
         // scene.
         c.draw_rect({350, 10, 80, 20}, kInk);
       },
       {}},
      {"a list hiding entries without a cue",
       [](Canvas& c) {
         // The last value is the number of entries the list does not show, here 28.
         const RegionScope list(c, {RegionKind::List, {20, 20, 200, 100}, 28});
         text(c, "Scrap Metal", 24, 40);
       },
       {HiddenEntries}},
      {"a list hiding entries with a cue",
       [](Canvas& c) {
         const RegionScope list(c, {RegionKind::List, {20, 20, 200, 100}, 28});
         text(c, "Scrap Metal", 24, 40);
         const RegionScope cue(c, {RegionKind::Cue, {214, 20, 6, 100}});
         c.draw_rect({214, 20, 6, 40}, kInk);
       },
       {}},
      {"a text wholly under a dialog's veil is not seen",
       [](Canvas& c) {
         text(c, "No snapshot yet", 20, 40);
         // Both texts share baseline 40 and would be reported as overlapping if the first still
         // counted. At alpha 0.7 it does not; at 0.5, in the next case, it does.
         c.draw_rect({0, 0, 400, 300}, {0, 0, 0, 0.7f});
         text(c, "KICK PLAYER", 24, 40);
       },
       {}},
      {"a text under a faint veil is",
       [](Canvas& c) {
         text(c, "No snapshot yet", 20, 40);
         c.draw_rect({0, 0, 400, 300}, {0, 0, 0, 0.5f});
         text(c, "KICK PLAYER", 24, 40);
       },
       {TextOverText}},
      {"an opaque dialog hides what its text lies over",
       [](Canvas& c) {
         text(c, "READY TO CRAFT", 20, 60);
         const RegionScope dialog(c, {RegionKind::Dialog, {10, 30, 300, 80}});
         c.draw_rect({10, 30, 300, 80}, kFill);
         text(c, "Mod installed", 30, 60);
       },
       {}},
      {"a see-through dialog does not",
       [](Canvas& c) {
         text(c, "READY TO CRAFT", 20, 60);
         const RegionScope dialog(c, {RegionKind::Dialog, {10, 30, 300, 80}});
         // Density alone does not decide: this box has alpha 0.94 and leaves the text under it
         // counted, while the veil of 0.7 over the whole window hid one.
         c.draw_rect({10, 30, 300, 80}, {0.04f, 0.04f, 0.06f, 0.94f});
         text(c, "Mod installed", 30, 60);
       },
       {TextOverText}},
      {"a text straight over the world fades into a floor of its own grey",
       [](Canvas& c) { world(c); text(c, "(You)", 20, 40); }, {FaintOnWorld}},
      {"a thin backdrop does not keep it readable",
       [](Canvas& c) {
         world(c);
         c.draw_rect({10, 20, 200, 30}, {0.039f, 0.039f, 0.059f, 0.4f});
         text(c, "(You)", 20, 40);
       },
       {FaintOnWorld}},
      {"a plate under it does, its dark shadow not being a text of its own",
       [](Canvas& c) {
         world(c);
         c.draw_rect({10, 20, 200, 30}, kPlate);
         c.draw_text("(You)", {21, 41}, Font::ui(), kSize, {0.0f, 0.0f, 0.0f, 0.8f});
         text(c, "(You)", 20, 40);
       },
       {}},
      {"a plate that holds only part of it does not",
       [](Canvas& c) {
         world(c);
         c.draw_rect({10, 20, 30, 30}, kPlate);
         text(c, "(You)", 20, 40);
       },
       {FaintOnWorld}},
      {"an opaque panel over the world hides the floor",
       [](Canvas& c) {
         world(c);
         panel(c, {10, 10, 200, 100});
         text(c, "(You)", 20, 40);
       },
       {}},
      {"a button's fill over a text is no box: the covered text still counts",
       [](Canvas& c) {
         text(c, "[ESC] Back  [ENTER] Submit", 20, 60);
         // The opaque fill covers the text from x 150 to 270, but a button does not hide what is
         // under it. Its label then overlaps the text and its border crosses it, which gives two
         // faults.
         button(c, {150, 40, 120, 30}, "Cancel");
       },
       {TextOverText, TextCrossed}},
  };
  return table;
}

TEST(LayoutCheckTest, FindsEachFaultAndOnlyWhereItIs) {
  for (const Case& c : cases()) {
    EXPECT_EQ(faults_of(c.draw), c.expected) << c.name;
  }
}

// The rules that hold whatever regions a frame notes, and the rule that every
// screen notes them.
TEST(LayoutCheckTest, TextsUnderTheirPanelOrTheWindowAndScreensWithoutRegions) {
  constexpr Rect kScreen{0, 0, 400, 300};
  const auto rows = [](Canvas& c, std::size_t count) {
    // Rows of 18 px on a 20 px pitch leave a gap; thirteen of them end at 20 + 12 * 20 + 18 = 278,
    // inside the panel and the list used below.
    for (std::size_t i = 0; i < count; ++i) c.draw_rect({20, 20 + 20.0f * static_cast<float>(i), 200, 18}, kFill);
  };
  const std::vector<Case> table{
      {"a text in a row that runs under its panel's bottom",
       [](Canvas& c) {
         panel(c, {10, 10, 200, 100});
         // The panel ends at y 110 and the row begins at 112, so the row and its text both lie
         // under the panel that still holds them.
         const RegionScope row(c, {RegionKind::ListRow, {20, 112, 180, 28}});
         text(c, "Salvage Drill", 24, 132);
       },
       {OutsideHolder, BelowHolder}},
      {"a text in a row inside its panel",
       [](Canvas& c) {
         panel(c, {10, 10, 200, 100});
         const RegionScope row(c, {RegionKind::ListRow, {20, 60, 180, 28}});
         text(c, "Salvage Drill", 24, 80);
       },
       {}},
      {"a scene's text under the window's bottom",
       [](Canvas& c) {
         const RegionScope scene(c, {RegionKind::Scene, {0, 0, 400, 300}});
         // The baseline is 10 px under the window's bottom at 300. A scene may draw past the
         // edges, but its text must not vanish below.
         text(c, "Vault terminal", 40, 310);
       },
       {BelowHolder}},
      {"a scene's text inside the window",
       [](Canvas& c) {
         const RegionScope scene(c, {RegionKind::Scene, {0, 0, 400, 300}});
         text(c, "Vault terminal", 40, 200);
       },
       {}},
  };
  for (const Case& c : table) EXPECT_EQ(faults_of(c.draw), c.expected) << c.name;

  // Like faults_of, but with regions_required set, which makes a screen that draws without noting
  // its parts a fault.
  const auto required = [](const std::function<void(Canvas&)>& draw) {
    RecordingCanvas canvas(kWindow);
    draw(canvas);
    const std::array fonts{Font::ui()};
    std::vector<LayoutFault> faults;
    for (const LayoutFinding& finding : check_layout(canvas, kWindow, fonts, {.regions_required = true}))
      faults.push_back(finding.fault);
    return faults;
  };
  const std::vector<Case> screens{
      {"13 of 2,000 rows drawn with nothing noted",
       [&](Canvas& c) {
         const RegionScope screen(c, {RegionKind::Screen, kScreen});
         // A screen region by itself is not enough: the rows in it still need a region that says
         // what they are.
         rows(c, 13);
       },
       {Undeclared}},
      {"a text drawn with nothing noted", [](Canvas& c) { text(c, "Mission complete", 20, 40); }, {Undeclared}},
      {"the rows noted as a list that hides 1,980 without a cue",
       [&](Canvas& c) {
         const RegionScope screen(c, {RegionKind::Screen, kScreen});
         panel(c, {10, 10, 300, 280});
         const RegionScope list(c, {RegionKind::List, {20, 20, 200, 260}, 1980});
         rows(c, 13);
       },
       {HiddenEntries}},
      {"and with its cue",
       [&](Canvas& c) {
         const RegionScope screen(c, {RegionKind::Screen, kScreen});
         panel(c, {10, 10, 300, 280});
         const RegionScope list(c, {RegionKind::List, {20, 20, 200, 260}, 1980});
         rows(c, 13);
         const RegionScope cue(c, {RegionKind::Cue, {214, 20, 6, 260}});
         c.draw_rect({214, 20, 6, 8}, kInk);
       },
       {}},
      {"a scene alone notes nothing and needs nothing",
       [](Canvas& c) {
         const RegionScope scene(c, {RegionKind::Scene, {0, 0, 400, 300}});
         c.draw_rect({0, 0, 400, 300}, kFill);
       },
       {}},
      {"each screen answers for itself",
       [&](Canvas& c) {
         {
           // The inner block ends the first screen before the second begins. The panel noted in
           // the first does not count for the second, which draws a bare text.
           const RegionScope screen(c, {RegionKind::Screen, kScreen});
           panel(c, {10, 10, 200, 100});
         }
         const RegionScope screen(c, {RegionKind::Screen, kScreen});
         text(c, "Hack in Progress...", 20, 200);
       },
       {Undeclared}},
  };
  for (const Case& c : screens) EXPECT_EQ(required(c.draw), c.expected) << c.name;
}

// A list hiding entries fills its box with whole rows and never ends on a
// heading alone; a key hint breaks only between its pairs.
TEST(LayoutCheckTest, ListsThatStopShortAndHintsSplitInsideAPair) {
  // Rows of 28 px from y 20 in a list box of `box_height`, with a cue beside them.
  const auto list = [](Canvas& c, float box_height, std::size_t rows) {
    // The list is left open, so a case can add lines to it and must call end_region itself.
    c.begin_region({RegionKind::List, {20, 20, 220, box_height}, 30});
    for (std::size_t i = 0; i < rows; ++i) {
      const float y = 20.0f + 28.0f * static_cast<float>(i);
      const RegionScope row(c, {RegionKind::ListRow, {20, y, 200, 28}});
      text(c, "Scrap Metal", 24, y + 20.0f);
    }
    const RegionScope cue(c, {RegionKind::Cue, {230, 20, 6, box_height}});
    c.draw_rect({230, 20, 6, 40}, kInk);
  };
  const auto hint = [](Canvas& c, std::string_view first, std::string_view second) {
    // The two strings become neighbouring lines, 18 px apart at the same x. Pairs such as "R:
    // Repair all" are divided by bars, so breaking after a colon or inside "Repair all" cuts a
    // pair in two.
    text(c, first, 20, 200);
    text(c, second, 20, 218);
  };
  const std::vector<Case> table{
      {"rows stopping two rows short of their box",
       [&](Canvas& c) {
         // Six rows take 6 * 28 = 168 of 250 px. The 82 px left would hold two more rows, so the
         // list stops short while it hides entries.
         list(c, 250, 6);
         c.end_region();
       },
       {ShortList}},
      {"rows that fill it, less than a row to spare",
       [&](Canvas& c) {
         // Eight rows take 224 px and leave 26, less than one row of 28.
         list(c, 250, 8);
         c.end_region();
       },
       {}},
      {"the same box with nothing hidden is a short list, not a fault",
       [&](Canvas& c) {
         // No hidden count is given here, so the empty space below the row is allowed.
         const RegionScope whole(c, {RegionKind::List, {20, 20, 220, 250}});
         const RegionScope row(c, {RegionKind::ListRow, {20, 20, 200, 28}});
         text(c, "Scrap Metal", 24, 40);
       },
       {}},
      {"a \"  ...\" line counts as a row",
       [&](Canvas& c) {
         list(c, 250, 7);
         // Seven rows end at y 216 and the line fills 216 to 244, leaving 26 px; without it 54 px
         // would be free, enough for one more row.
         const RegionScope more(c, {RegionKind::Cue, {20, 216, 200, 28}});
         text(c, "  ...", 24, 236);
         c.end_region();
       },
       {}},
      {"a heading alone under the last row",
       [&](Canvas& c) {
         list(c, 250, 6);
         // The rows end at y 188, so this line is the last in the list with nothing under it. The
         // space below is not reported as a short list on top of that.
         text(c, "SPECIAL OPERATIONS", 30, 210);
         c.end_region();
       },
       {LoneHeading}},
      {"an empty section's heading with its notice is not alone",
       [&](Canvas& c) {
         list(c, 250, 6);
         text(c, "PERMANENT LOCATIONS", 30, 210);
         text(c, "No locations unlocked", 30, 248);
         c.end_region();
       },
       {}},
      {"a hint line ending on its key",
       [&](Canvas& c) { hint(c, "Up/Down: Item | E/Esc:", "Close"); },
       {SplitHint}},
      {"a hint line beginning with the rest of a pair",
       [&](Canvas& c) { hint(c, "Up/Down: Item | R: Repair", "all | Esc: Close"); },
       {SplitHint}},
      {"a hint broken between pairs",
       [&](Canvas& c) { hint(c, "Up/Down: Item | R: Repair all", "Esc: Close"); },
       {}},
      {"lines that are no hint",
       [&](Canvas& c) { hint(c, "vs SCRAP (salvage comparison):", "  Scrap x2-4"); },
       {}},
  };
  for (const Case& c : table) EXPECT_EQ(faults_of(c.draw), c.expected) << c.name;
}

TEST(LayoutCheckTest, AFindingNamesBothElementsAndTheirRectangles) {
  RecordingCanvas canvas(kWindow);
  panel(canvas, {10, 10, 200, 100});
  button(canvas, {120, 60, 140, 30}, "Cancel");
  const std::array fonts{Font::ui()};
  const std::vector<LayoutFinding> findings = check_layout(canvas, kWindow, fonts);
  ASSERT_EQ(findings.size(), 1U);
  // The button runs to x 260, past the panel's right edge at 210. The element comes first and its
  // holder second, each as x,y and width x height.
  EXPECT_EQ(describe(findings[0]), "outside its holder: button (120,60 140x30) / panel (10,10 200x100)");
}

TEST(LayoutCheckTest, DrawsIntoAnOffScreenTargetAreNotPartOfTheFrame) {
  RecordingCanvas canvas(kWindow);
  auto target = canvas.create_render_target(512, 512);
  ASSERT_TRUE(target.ok());
  canvas.begin_target(*target);
  // Both draws would reach past a window of 400 x 300 if they counted for the frame; the target
  // has its own coordinates.
  canvas.draw_rect({0, 0, 512, 512}, kInk);
  text(canvas, "Pump House", 300, 400);
  canvas.end_target();
  const std::array fonts{Font::ui()};
  EXPECT_TRUE(check_layout(canvas, kWindow, fonts).empty());
}

TEST(LayoutCheckTest, ANonFiniteRectangleIsOutsideTheWindow) {
  RecordingCanvas canvas(kWindow);
  // Comparisons with NaN are false, so a check that asks whether an edge lies past the window
  // would let this rectangle through.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  canvas.draw_rect({nan, 10, 20, 20}, kInk);
  const std::array fonts{Font::ui()};
  const std::vector<LayoutFinding> findings = check_layout(canvas, kWindow, fonts);
  ASSERT_EQ(findings.size(), 1U);
  EXPECT_EQ(findings[0].fault, OutsideWindow);
}

}  // namespace
}  // namespace ferrow::gfx
