/*
 * Unit tests for panels, buttons, tab bars, hit rectangles and rows or columns of buttons, checked
 * against hand-computed pixel values. Layout functions are called directly and their rectangles
 * compared. Drawing functions write to a recording canvas, and the tests then read back its
 * command list, where position in the list stands for paint order. A second group passes such a
 * recording to the layout checker and expects no findings, or one particular kind. Tests share no
 * state with each other, but the hit-test cases run in sequence on one list, so their order
 * matters.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/layout_check.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/ui/panel.hpp"
#include "ferrow/ui/text_fit.hpp"

namespace ferrow::ui {
namespace {

using gfx::Color;
using gfx::Point;
using gfx::Rect;
using Rec = gfx::RecordingCanvas;

// Leaves every field but the design size at its default, so tests built on it also pin the
// defaults, such as no title, no close button and a veil of alpha 0.7.
PanelSpec centred(float w, float h) {
  PanelSpec spec;
  spec.design_width = w;
  spec.design_height = h;
  return spec;
}

// The height is passed on but should have no effect: the cases give 123 and expect a panel as high
// as the window less a margin of 20 at top and bottom.
PanelSpec right_anchored(float w, float h) {
  PanelSpec spec = centred(w, h);
  spec.anchor = kPanelRightAnchored;
  return spec;
}

// Takes the spec by value, so it can wrap either builder above without changing the caller's copy.
// The text matters to the title bar test, which measures the same word itself.
PanelSpec titled(PanelSpec spec) {
  spec.title = "STATION";
  return spec;
}

// One row of the layout table. The rectangles are in window pixels, with the scale already
// applied.
struct LayoutCase {
  std::string name;
  PanelSpec spec;
  Point screen;
  Rect rect;
  float scale;
  Rect content;
};

// The scale of a centred panel is the smallest of 1, window width / design width and window height
// / design height. For 800 x 600 on 400 x 900 that is min(1, 0.5, 1.5) = 0.5, giving 400 x 300 at
// y = (900 - 300) / 2 = 300. The content is inset by 20 at each side, 10 at the top and 50 at the
// bottom, all times the scale. A title makes the top inset 70, so the same panel's content starts
// at 300 + 35 and is 300 - 60 = 240 high.
TEST(PanelLayout, FitsThePanelToTheWindow) {
  // The right-anchored rows place the panel 20 from the right edge: 1280 - 20 - 400 = 860. A
  // window 30 high leaves 30 - 40 = -10, which must collapse to an empty panel of scale 0, while
  // exactly 40 leaves height 0 yet keeps scale 1 and the full width. The rows of size 0 guard the
  // divisions behind the scale.
  const std::vector<LayoutCase> cases = {
      {"fits at scale 1, centred", centred(800, 600), {1600, 900}, {400, 150, 800, 600}, 1.0f,
       {420, 160, 760, 540}},
      {"narrow window halves the panel", centred(800, 600), {400, 900}, {0, 300, 400, 300}, 0.5f,
       {10, 305, 380, 270}},
      {"a title moves the content down 70 x scale", titled(centred(800, 600)), {400, 900}, {0, 300, 400, 300},
       0.5f, {10, 335, 380, 240}},
      {"never scaled up", centred(200, 100), {1280, 720}, {540, 310, 200, 100}, 1.0f, {560, 320, 160, 40}},
      {"right-anchored ignores its design height", right_anchored(400, 123), {1280, 720}, {860, 20, 400, 680},
       1.0f, {880, 30, 360, 620}},
      {"right-anchored on a short window", right_anchored(400, 123), {1280, 30}, {1260, 20, 0, 0}, 0.0f,
       {1260, 20, 0, 0}},
      {"right-anchored exactly 40 high", right_anchored(400, 123), {1280, 40}, {860, 20, 400, 0}, 1.0f,
       {880, 30, 360, 0}},
      {"minimised window", centred(800, 600), {0, 0}, {0, 0, 0, 0}, 0.0f, {0, 0, 0, 0}},
      {"a design size of 0", centred(0, 0), {1280, 720}, {640, 360, 0, 0}, 1.0f, {660, 370, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The pointer at (-1, -1) lies outside the window, so hover plays no part in these cases.
    const PanelLayout layout = layout_panel(c.spec, c.screen, {-1, -1}, false);
    EXPECT_EQ(layout.rect, c.rect);
    EXPECT_FLOAT_EQ(layout.scale, c.scale);
    EXPECT_EQ(layout.content, c.content);
    // A zero window or design size could turn the scale into infinity or NaN and spread it to the
    // other fields, so each is checked by itself and a failure shows which kind of value broke.
    for (const float v : {layout.rect.x, layout.rect.y, layout.rect.w, layout.rect.h, layout.content.x,
                          layout.content.y, layout.content.w, layout.content.h, layout.scale}) {
      EXPECT_TRUE(std::isfinite(v));
    }
    EXPECT_GE(layout.rect.w, 0.0f);
    EXPECT_GE(layout.rect.h, 0.0f);
    // Subtracting the insets from a small panel would go negative: a height of 0 less 60 must come
    // out as 0, as in the row that is exactly 40 high.
    EXPECT_GE(layout.content.w, 0.0f);
    EXPECT_GE(layout.content.h, 0.0f);
  }
}

// One pointer state and the expected answer. A click needs both the hover and the press, so a row
// with hovered false must also have clicked false.
struct CloseCase {
  std::string name;
  bool close_button;
  Point pointer;
  bool left_pressed;
  bool hovered;
  bool clicked;
};

// The square sits 44 left of the panel's right edge and 10 below its top: 400 + 800 - 44 = 1156
// and 150 + 10 = 160. It is half-open, so x = 1156 counts as inside while x = 1156 + 32 = 1188
// does not, and likewise y = 192.
TEST(PanelLayout, CloseGlyphHoverAndClick) {
  // 800 x 600 on 1600 x 900: the glyph square is 32 x 32 at (1156, 160).
  const std::vector<CloseCase> cases = {
      {"click inside", true, {1170, 170}, true, true, true},
      {"top-left corner is inside", true, {1156, 160}, true, true, true},
      {"hover without a press", true, {1170, 170}, false, true, false},
      {"press outside", true, {1100, 170}, true, false, false},
      {"right edge is outside", true, {1188, 170}, true, false, false},
      {"bottom edge is outside", true, {1170, 192}, true, false, false},
      {"no close button", false, {1170, 170}, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PanelSpec spec = centred(800, 600);
    spec.close_button = c.close_button;
    // Hover and click come out of the layout step alone, without a canvas, so input can be handled
    // before anything is drawn.
    const PanelLayout layout = layout_panel(spec, {1600, 900}, c.pointer, c.left_pressed);
    EXPECT_EQ(layout.close_hovered, c.hovered);
    EXPECT_EQ(layout.close_clicked, c.clicked);
  }
}

// The room begins 12 after the title's end and stops 12 before the close glyph, or 12 before the
// panel's edge when there is none. A caller can then put its own text on the title's baseline
// without touching either.
TEST(PanelLayout, TheTitleBarRoomLiesBetweenTheTitleAndTheCloseGlyph) {
  Rec canvas({1600, 900});
  const gfx::Font font = gfx::Font::ui();
  // On 1600 x 900 at scale 1: the title at x = panel + 12, its baseline 34 below the panel's top.
  const float title_end = canvas.measure_text("STATION", font, 22).width + 12.0f;
  // Edges are kept relative to the panel because its x changes with the design width; the loop
  // adds the panel's position back.
  struct Case {
    std::string name;
    float design_width;
    bool close_button;
    float left;   // from the panel's left edge
    float right;  // from the panel's left edge
  };
  // In the last row the right limit would be 120 - 44 - 12 = 64, which is left of where the room
  // starts. The expected right edge equals the left one, so the room has width 0 and not a
  // negative width.
  const std::vector<Case> cases = {
      {"up to the close glyph", 800, true, title_end + 12, 800 - 44 - 12},
      {"up to the edge without one", 800, false, title_end + 12, 800 - 12},
      {"none left beside a long title", 120, true, title_end + 12, title_end + 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanelSpec spec = titled(centred(c.design_width, 600));
    spec.close_button = c.close_button;
    const PanelLayout layout = layout_panel(spec, {1600, 900}, {-1, -1}, false);
    const std::optional<TitleBarRoom> room = title_bar_room(canvas, font, spec, layout);
    // Must stop the test here, because the lines below dereference the optional.
    ASSERT_TRUE(room.has_value());
    EXPECT_FLOAT_EQ(room->left, layout.rect.x + c.left);
    EXPECT_FLOAT_EQ(room->right, layout.rect.x + c.right);
    EXPECT_FLOAT_EQ(room->baseline, layout.rect.y + 34);
  }
  // Without a title there is no title bar, and the function reports that with an empty optional,
  // not with a room of width 0.
  const PanelSpec untitled = centred(800, 600);
  EXPECT_FALSE(title_bar_room(canvas, font, untitled, layout_panel(untitled, {1600, 900}, {-1, -1}, false)));
}

// Runs at scale 0.5 so that scaled and fixed sizes can be told apart: text sizes and offsets are
// halved, while the border stays 2 thick and the rule 1.
TEST(PanelDraw, DrawsVeilBodyBorderTitleRuleAndGlyphInOrder) {
  Rec canvas({1600, 900});
  const gfx::Font font = gfx::Font::ui();
  PanelSpec spec = titled(centred(800, 600));
  spec.close_button = true;
  spec.border_style = 3;
  // The window passed here is 400 wide although the canvas was made 1600 wide. Layout and veil
  // must follow the argument, as the expected rectangles show.
  const PanelLayout layout = draw_panel(canvas, font, spec, {400, 900}, {-1, -1}, false);
  EXPECT_EQ(layout.rect, (Rect{0, 300, 400, 300}));

  const auto& commands = canvas.commands();
  // A fatal check, since the indexing below would run past the end of a shorter list.
  ASSERT_EQ(commands.size(), 6u);
  // std::get throws if the command at this index is of another kind, so each of these reads also
  // checks the paint order: the veil has to come first or it would darken the panel.
  const auto veil = std::get<Rec::FillRect>(commands[0]);
  EXPECT_EQ(veil.rect, (Rect{0, 0, 400, 900}));
  EXPECT_EQ(veil.color, (Color{0, 0, 0, 0.7f}));
  const auto body = std::get<Rec::FillRect>(commands[1]);
  EXPECT_EQ(body.rect, layout.rect);
  EXPECT_EQ(body.color, (Color{0.059f, 0.059f, 0.098f, 1}));
  const auto border = std::get<Rec::RectOutline>(commands[2]);
  EXPECT_EQ(border.rect, layout.rect);
  EXPECT_EQ(border.thickness, 2.0f);
  EXPECT_EQ(border.color, (Color{0.902f, 0.784f, 0.196f, 1}));
  const auto title = std::get<Rec::Text>(commands[3]);
  EXPECT_EQ(title.text, "STATION");
  // The title's offsets are 12 x 0.5 = 6 from the left and, from the top, 6 plus the text size 22
  // x 0.5 = 11, because text is placed by its baseline and not by its top.
  EXPECT_EQ(title.baseline, (Point{6, 300 + 6 + 11}));
  EXPECT_EQ(title.size, 11);
  EXPECT_EQ(title.color, (Color{0.392f, 0.784f, 1, 1}));
  const auto rule = std::get<Rec::Line>(commands[4]);
  // The rule lies 46 x 0.5 = 23 below the panel's top and stops 1 short of each side.
  EXPECT_EQ(rule.a, (Point{1, 323}));
  EXPECT_EQ(rule.b, (Point{399, 323}));
  EXPECT_EQ(rule.thickness, 1.0f);
  EXPECT_EQ(rule.color, (Color{0.165f, 0.165f, 0.227f, 1}));
  // The glyph square: 16 x 16 at (378, 305); "X" at size 9 centred in it.
  const auto glyph = std::get<Rec::Text>(commands[5]);
  // Measured at the size drawn, 18 x 0.5 = 9. For the vertical centre half the text height is
  // added, not subtracted, because the baseline is at the bottom of the letter.
  const gfx::TextMetrics x = gfx::measure_text("X", font, 9);
  EXPECT_EQ(glyph.text, "X");
  EXPECT_EQ(glyph.size, 9);
  EXPECT_FLOAT_EQ(glyph.baseline.x, 378 + (16 - x.width) / 2);
  EXPECT_FLOAT_EQ(glyph.baseline.y, 305 + (16 + x.height) / 2);
  EXPECT_EQ(glyph.color, (Color{0.471f, 0.471f, 0.565f, 1}));
}

// An absent alpha means the default of 0.7, which differs from an explicit 0: zero and negative
// values leave the veil out altogether, with no transparent rectangle recorded in its place.
TEST(PanelDraw, VeilFollowsTheBackdropAlpha) {
  struct Case {
    std::optional<float> alpha;
    std::optional<float> veil;  // absent: no veil
  };
  for (const Case c : {Case{std::nullopt, 0.7f}, Case{0.0f, std::nullopt}, Case{-0.5f, std::nullopt},
                       Case{0.25f, 0.25f}}) {
    SCOPED_TRACE(c.alpha ? std::to_string(*c.alpha) : "absent");
    Rec canvas;
    PanelSpec spec = centred(800, 600);
    spec.backdrop_alpha = c.alpha;
    draw_panel(canvas, gfx::Font::ui(), spec, {1280, 720}, {0, 0}, false);
    // The spec has no title or close button, and its border is an outline, so the fills are just
    // the optional veil followed by the body.
    const auto fills = canvas.all<Rec::FillRect>();
    ASSERT_FALSE(fills.empty());
    if (c.veil) {
      ASSERT_EQ(fills.size(), 2u);
      EXPECT_EQ(fills[0].rect, (Rect{0, 0, 1280, 720}));
      EXPECT_EQ(fills[0].color, (Color{0, 0, 0, *c.veil}));
    } else {
      ASSERT_EQ(fills.size(), 1u);
      // With no veil the first fill must be the body: (1280 - 800) / 2 = 240 and (720 - 600) / 2 =
      // 60.
      EXPECT_EQ(fills[0].rect, (Rect{240, 60, 800, 600}));
    }
  }
}

// The colour comes from the same hover result that the layout returns, so what the user sees and
// what a click hits cannot be tested apart here. At scale 1 the glyph is 18 px, twice the size in
// the half-scale test.
TEST(PanelDraw, HoveredCloseGlyphIsWhite) {
  Rec canvas;
  PanelSpec spec = centred(800, 600);
  spec.close_button = true;
  // 1280 x 720: the glyph square is at (996, 70).
  const PanelLayout layout = draw_panel(canvas, gfx::Font::ui(), spec, {1280, 720}, {1000, 80}, true);
  EXPECT_TRUE(layout.close_clicked);
  const auto texts = canvas.all<Rec::Text>();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].color, gfx::kWhite);
  EXPECT_EQ(texts[0].size, 18);
}

// The three colours a button is drawn with, used both for what a table row expects and for what
// was recorded.
struct ButtonColours {
  Color fill;
  Color border;
  Color label;
};

// Mode and progress stay at their defaults, so the result is a plain button until a test sets
// them. The round numbers of the rectangle keep the expected positions easy to work out.
Button button_with(ButtonStyle style, bool enabled, bool hovered, bool selected) {
  Button b;
  b.label = "GO";
  b.rect = {100, 200, 120, 32};
  b.style = style;
  b.enabled = enabled;
  b.hovered = hovered;
  b.selected = selected;
  return b;
}

// Draws on a fresh canvas and reads the colours back. One fill, one outline and one text are
// expected for every style, including text-only, whose unseen parts are still recorded as
// transparent.
ButtonColours drawn_colours(const Button& button) {
  Rec canvas;
  draw_button(canvas, gfx::Font::ui(), button);
  const auto fills = canvas.all<Rec::FillRect>();
  const auto outlines = canvas.all<Rec::RectOutline>();
  const auto texts = canvas.all<Rec::Text>();
  EXPECT_EQ(fills.size(), 1u);
  EXPECT_EQ(outlines.size(), 1u);
  EXPECT_EQ(texts.size(), 1u);
  // The count checks above cannot be fatal, because ASSERT macros only work in functions returning
  // void. This return keeps the indexing below from reading an empty list.
  if (fills.empty() || outlines.empty() || texts.empty()) return {};
  return {fills[0].color, outlines[0].color, texts[0].color};
}

struct StyleCase {
  std::string name;
  Button button;
  ButtonColours colours;
};

// The rows fix the precedence between states: disabled beats everything, and for green, selected
// beats hovered.
TEST(Button, ColoursByStyleHoverSelectionAndState) {
  const Color disabled_ink{0.314f, 0.314f, 0.376f, 1};
  // One set of colours for every disabled button. Even text-only, which has no visible border when
  // enabled, gets a border here.
  const ButtonColours disabled{{0.059f, 0.059f, 0.098f, 1}, disabled_ink, disabled_ink};
  const Color neutral{0.102f, 0.102f, 0.18f, 1};
  // Style values outside the enumeration must fall back to grey and not index past a table: 255
  // gives the same colours as the grey row, and 9 with hover gives a lighter version of them.
  const std::vector<StyleCase> cases = {
      {"green", button_with(ButtonStyle::Green, true, false, false),
       {{0.078f, 0.216f, 0.098f, 1}, {0.392f, 1, 0.392f, 1}, {0.392f, 1, 0.392f, 1}}},
      {"green hovered", button_with(ButtonStyle::Green, true, true, false),
       {{0.078f, 0.216f, 0.098f, 1}, {0.51f, 1, 0.51f, 1}, {0.51f, 1, 0.51f, 1}}},
      {"green selected", button_with(ButtonStyle::Green, true, false, true),
       {{0.235f, 0.392f, 0.235f, 1}, {0.627f, 1, 0.627f, 1}, {0.627f, 1, 0.627f, 1}}},
      {"green selected and hovered", button_with(ButtonStyle::Green, true, true, true),
       {{0.235f, 0.392f, 0.235f, 1}, {0.627f, 1, 0.627f, 1}, {0.627f, 1, 0.627f, 1}}},
      {"orange hovered", button_with(ButtonStyle::Orange, true, true, false),
       {{0.314f, 0.196f, 0.098f, 1}, {1, 0.725f, 0.118f, 1}, {1, 0.725f, 0.118f, 1}}},
      {"teal ignores selected", button_with(ButtonStyle::Teal, true, false, true),
       {{0.078f, 0.235f, 0.216f, 1}, {0, 1, 0.863f, 1}, {0, 1, 0.863f, 1}}},
      {"grey", button_with(ButtonStyle::Grey, true, false, false),
       {{0.157f, 0.157f, 0.196f, 1}, {0.706f, 0.706f, 0.706f, 1}, {0.706f, 0.706f, 0.706f, 1}}},
      {"blue hovered turns darker", button_with(ButtonStyle::Blue, true, true, false),
       {neutral, {0.392f, 0.784f, 1, 1}, {0.392f, 0.784f, 1, 1}}},
      {"slate has its own label colour", button_with(ButtonStyle::Slate, true, false, false),
       {{0.059f, 0.059f, 0.098f, 1}, {0.235f, 0.353f, 0.627f, 1}, {0.784f, 0.784f, 0.831f, 1}}},
      {"red hovered", button_with(ButtonStyle::Red, true, true, false),
       {neutral, {0.784f, 0.314f, 0.314f, 1}, {0.784f, 0.314f, 0.314f, 1}}},
      {"lime", button_with(ButtonStyle::Lime, true, false, false),
       {{0.078f, 0.216f, 0.098f, 1}, {0.314f, 0.863f, 0.392f, 1}, {0.314f, 0.863f, 0.392f, 1}}},
      {"text only", button_with(ButtonStyle::TextOnly, true, false, false),
       {gfx::kTransparent, gfx::kTransparent, {0.471f, 0.471f, 0.565f, 1}}},
      {"text only hovered", button_with(ButtonStyle::TextOnly, true, true, false),
       {{0.157f, 0.157f, 0.251f, 1}, gfx::kTransparent, {0.784f, 0.784f, 0.831f, 1}}},
      {"style 9 draws as grey", button_with(static_cast<ButtonStyle>(9), true, true, false),
       {{0.196f, 0.196f, 0.235f, 1}, {0.784f, 0.784f, 0.784f, 1}, {0.784f, 0.784f, 0.784f, 1}}},
      {"style 255 draws as grey", button_with(static_cast<ButtonStyle>(255), true, false, false),
       {{0.157f, 0.157f, 0.196f, 1}, {0.706f, 0.706f, 0.706f, 1}, {0.706f, 0.706f, 0.706f, 1}}},
      {"disabled green, hovered and selected", button_with(ButtonStyle::Green, false, true, true), disabled},
      {"disabled text only", button_with(ButtonStyle::TextOnly, false, true, false), disabled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ButtonColours drawn = drawn_colours(c.button);
    EXPECT_EQ(drawn.fill, c.colours.fill);
    EXPECT_EQ(drawn.border, c.colours.border);
    EXPECT_EQ(drawn.label, c.colours.label);
  }
}

// Order matters: the fill is recorded first because it covers the whole rectangle and would hide a
// border or label drawn before it.
TEST(Button, PlainButtonDrawsFillBorderAndCentredLabel) {
  Rec canvas;
  const gfx::Font font = gfx::Font::ui();
  const Button button = button_with(ButtonStyle::Green, true, false, false);
  draw_button(canvas, font, button);
  ASSERT_EQ(canvas.commands().size(), 3u);
  EXPECT_EQ(std::get<Rec::FillRect>(canvas.commands()[0]).rect, button.rect);
  const auto border = std::get<Rec::RectOutline>(canvas.commands()[1]);
  EXPECT_EQ(border.rect, button.rect);
  EXPECT_EQ(border.thickness, 2.0f);
  const auto label = std::get<Rec::Text>(canvas.commands()[2]);
  const gfx::TextMetrics m = gfx::measure_text("GO", font, 16);
  EXPECT_EQ(label.size, 16);
  // Centring uses the measured text: half of the spare width goes left of the label, and the
  // baseline sits half the text height below the button's middle.
  EXPECT_FLOAT_EQ(label.baseline.x, 100 + (120 - m.width) / 2);
  EXPECT_FLOAT_EQ(label.baseline.y, 200 + (32 + m.height) / 2);
}

// One progress case. An absent progress_label means that the button's own label, "GO", is drawn
// instead.
struct ProgressCase {
  std::string name;
  ButtonStyle style;
  float progress;
  std::optional<std::string> progress_label;
  float bar_width;
  Color bar;
  std::string text;
};

// The bar's width is the button's 120 times the progress held to 0..1: 0.5 gives 60, 0.25 gives
// 30, 1.5 gives 120 and -0.2 gives 0. NaN needs its own row, because comparisons with it are false
// and a plain clamp can let it through into the rectangle.
TEST(Button, ProgressModeFillsABarUnderTheBorder) {
  const std::vector<ProgressCase> cases = {
      {"half", ButtonStyle::Orange, 0.5f, "50%", 60, {0.392f, 0.275f, 0.118f, 0.706f}, "50%"},
      {"above 1 fills all", ButtonStyle::Green, 1.5f, std::nullopt, 120, {0.235f, 0.392f, 0.235f, 0.706f}, "GO"},
      {"below 0 is empty", ButtonStyle::Teal, -0.2f, "0%", 0, {0.118f, 0.353f, 0.314f, 0.706f}, "0%"},
      {"NaN is empty", ButtonStyle::Blue, std::nanf(""), std::nullopt, 0, {0.078f, 0.157f, 0.216f, 0.706f}, "GO"},
      {"red", ButtonStyle::Red, 1.0f, std::nullopt, 120, {0.196f, 0.078f, 0.078f, 0.706f}, "GO"},
      {"lime", ButtonStyle::Lime, 1.0f, std::nullopt, 120, {0.235f, 0.392f, 0.235f, 0.706f}, "GO"},
      {"grey, slate and text-only share a bar", ButtonStyle::Slate, 0.25f, std::nullopt, 30,
       {0.235f, 0.235f, 0.275f, 0.706f}, "GO"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Button button = button_with(c.style, true, false, false);
    button.mode = ButtonMode::Progress;
    button.progress = c.progress;
    button.progress_label = c.progress_label;
    Rec canvas;
    draw_button(canvas, gfx::Font::ui(), button);
    // Four commands even at progress 0: the empty bar is recorded with width 0, so the positions
    // of border and label do not depend on the progress.
    ASSERT_EQ(canvas.commands().size(), 4u);
    const auto bar = std::get<Rec::FillRect>(canvas.commands()[1]);
    EXPECT_EQ(bar.rect, (Rect{100, 200, c.bar_width, 32}));
    EXPECT_EQ(bar.color, c.bar);
    // The border follows the bar, which spans the button's full height and would otherwise paint
    // over its edge.
    EXPECT_TRUE(std::holds_alternative<Rec::RectOutline>(canvas.commands()[2]));
    EXPECT_EQ(std::get<Rec::Text>(canvas.commands()[3]).text, c.text);
  }
}

// With no labels there is nothing to divide the width by, so the function has to return before it
// works out a tab width.
TEST(TabBar, DrawsNothingWithoutLabels) {
  Rec canvas;
  draw_tab_bar(canvas, gfx::Font::ui(), TabBar{}, 0, 0, 300);
  EXPECT_TRUE(canvas.commands().empty());
}

// A width of 300 over three labels gives tabs of 100, each 40 high, starting at x = 10. The three
// tabs cover the three looks: plain, selected and hovered.
TEST(TabBar, SelectedHoveredAndPlainTabs) {
  Rec canvas;
  const gfx::Font font = gfx::Font::ui();
  TabBar bar;
  bar.labels = {"GEAR", "MODS", "INFO"};
  bar.selected = 1;
  bar.hovered = 2;
  draw_tab_bar(canvas, font, bar, 10, 50, 300);

  const auto fills = canvas.all<Rec::FillRect>();
  ASSERT_EQ(fills.size(), 4u);  // three tabs and the selected tab's underline
  EXPECT_EQ(fills[0].rect, (Rect{10, 50, 100, 40}));
  EXPECT_EQ(fills[0].color, (Color{0.059f, 0.059f, 0.098f, 1}));
  EXPECT_EQ(fills[1].rect, (Rect{110, 50, 100, 40}));
  EXPECT_EQ(fills[1].color, (Color{0.157f, 0.157f, 0.251f, 1}));
  // The underline is 3 high and ends with the tab: 50 + 40 - 3 = 87. It is recorded straight after
  // its own tab's fill, which is why the third tab is at index 3.
  EXPECT_EQ(fills[2].rect, (Rect{110, 87, 100, 3}));
  EXPECT_EQ(fills[2].color, (Color{0.392f, 0.784f, 1, 1}));
  EXPECT_EQ(fills[3].rect, (Rect{210, 50, 100, 40}));
  EXPECT_EQ(fills[3].color, (Color{0.209f, 0.209f, 0.248f, 1}));

  const auto lines = canvas.all<Rec::Line>();
  ASSERT_EQ(lines.size(), 2u);
  // Separators stand at the left edge of the second and third tabs, x = 110 and 210. The first tab
  // has none.
  for (std::size_t i = 0; i < 2; ++i) {
    const float x = 110 + 100 * static_cast<float>(i);
    EXPECT_EQ(lines[i].a, (Point{x, 50}));
    EXPECT_EQ(lines[i].b, (Point{x, 90}));
    EXPECT_EQ(lines[i].thickness, 1.0f);
    EXPECT_EQ(lines[i].color, (Color{0.165f, 0.165f, 0.227f, 1}));
  }

  const auto texts = canvas.all<Rec::Text>();
  ASSERT_EQ(texts.size(), 3u);
  // Hover changes only the fill: the hovered third tab keeps the same label colour as the plain
  // first one.
  const std::vector<Color> label_colours = {{0.314f, 0.314f, 0.376f, 1}, gfx::kWhite, {0.314f, 0.314f, 0.376f, 1}};
  for (std::size_t i = 0; i < 3; ++i) {
    const gfx::TextMetrics m = gfx::measure_text(bar.labels[i], font, 16);
    EXPECT_EQ(texts[i].color, label_colours[i]);
    EXPECT_FLOAT_EQ(texts[i].baseline.x, 10 + 100 * static_cast<float>(i) + (100 - m.width) / 2);
    EXPECT_FLOAT_EQ(texts[i].baseline.y, 50 + (m.height + 40) / 2);
  }
  // Each separator comes after its tab's fill.
  const auto& commands = canvas.commands();
  std::vector<std::size_t> kinds;
  for (const auto& c : commands) kinds.push_back(c.index());
  // The index of each kind is taken from a sample command, so the test does not depend on the
  // order of alternatives in the variant.
  const std::size_t fill = Rec::Command(Rec::FillRect{}).index();
  const std::size_t line = Rec::Command(Rec::Line{}).index();
  const std::size_t text = Rec::Command(Rec::Text{}).index();
  EXPECT_EQ(kinds, (std::vector<std::size_t>{fill, text, fill, fill, line, text, fill, line, text}));
}

// Selection wins over hover: the expected fill is that of the selected tab in the test above, not
// the lighter hover shade.
TEST(TabBar, HoveredSelectedTabLooksSelected) {
  Rec canvas;
  TabBar bar;
  bar.labels = {"A", "B"};
  bar.selected = 0;
  bar.hovered = 0;
  draw_tab_bar(canvas, gfx::Font::ui(), bar, 0, 0, 200);
  EXPECT_EQ(canvas.all<Rec::FillRect>()[0].color, (Color{0.157f, 0.157f, 0.251f, 1}));
}

// The cases share one list, and each test call may update last_hit, so the expected values carry
// over from row to row and the rows cannot be reordered freely.
TEST(HitRect, FirstEntryInListOrderWinsAndAMissKeepsTheLastHit) {
  HitRectList list;
  const std::vector<Rect> rects = {{0, 0, 100, 100}, {50, 50, 100, 100}, {300, 0, 10, 10}};
  set_hit_rects(list, rects);
  ASSERT_EQ(list.entries.size(), 3u);
  // An entry's id is its index in the span that was set.
  EXPECT_EQ(list.entries[2].id, 2u);
  EXPECT_EQ(list.entries[2].rect, rects[2]);

  struct Case {
    Point point;
    std::optional<std::uint64_t> hit;
    std::uint64_t last_hit;
  };
  const std::vector<Case> cases = {
      {{75, 75}, 0, 0},            // in both: the earlier entry
      {{120, 120}, 1, 1},          // only in the second
      {{150, 120}, std::nullopt, 1},  // right edge is outside: a miss keeps the last hit
      {{300, 0}, 2, 2},            // top-left corner is inside
      {{305, 10}, std::nullopt, 2},   // bottom edge is outside
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.point.x) + ", " + std::to_string(c.point.y));
    // Must come before the last_hit check, as this call is what updates it. After a miss only the
    // empty return value tells that nothing was hit, since last_hit still names the earlier entry.
    EXPECT_EQ(hit_test_rects(list, c.point), c.hit);
    EXPECT_EQ(list.last_hit, c.last_hit);
  }
}

// An empty list clears the entries but leaves first_x, first_width and first_y as they were, so
// those fields do not show whether any rectangle is set.
TEST(HitRect, SettingRectanglesKeepsTheFirstRectangleFields) {
  HitRectList list;
  const std::vector<Rect> rects = {{5, 6, 70, 8}, {1, 2, 3, 4}};
  set_hit_rects(list, rects);
  EXPECT_EQ(list.first_x, 5.0f);
  EXPECT_EQ(list.first_width, 70.0f);
  EXPECT_EQ(list.first_y, 6.0f);
  set_hit_rects(list, {});
  EXPECT_TRUE(list.entries.empty());
  EXPECT_EQ(list.first_x, 5.0f);
  EXPECT_EQ(list.first_width, 70.0f);
  EXPECT_EQ(list.first_y, 6.0f);
  // The point (6, 7) is inside the old first rectangle, so a miss shows that hit testing reads the
  // entries and not the kept fields.
  EXPECT_EQ(hit_test_rects(list, {6, 7}), std::nullopt);
}

// What the layout check finds in a recorded frame, one line per finding.
std::vector<std::string> layout_findings(const Rec& canvas, Point window) {
  // The checker is given the font the tests draw their texts with.
  const std::array fonts{gfx::Font::ui()};
  std::vector<std::string> lines;
  for (const gfx::LayoutFinding& finding : gfx::check_layout(canvas, window, fonts))
    lines.push_back(gfx::describe(finding));
  return lines;
}

// Guards against adding design offsets straight to the content's origin. The scale is min(1024 /
// 1100, 600 / 700) = 0.857, so the panel is about 943 wide and ends at x = 983. A raw offset of
// 900 from the content's left edge at 57.7 puts the button at 957.7 to 1117.7, past the panel and
// the window.
TEST(PanelLayout, ContentsPlacedAtDesignOffsetsStayInsideAShrunkPanel) {
  // 1100 x 700 shrinks to 0.857 on 1024 x 600; a button at the far corner of the
  // design content (1060 x 580) and a text beside it.
  const Point window{1024, 600};
  const gfx::Font font = gfx::Font::ui();
  PanelSpec spec = titled(centred(1100, 700));
  // Turns the veil off, so the panel's body is the first rectangle in the recording and no fill
  // covers the whole window behind it.
  spec.backdrop_alpha = 0.0f;
  struct Case {
    const char* name;
    bool scaled;
  };
  for (const Case c : {Case{"through the panel's scale", true}, Case{"at raw design offsets", false}}) {
    SCOPED_TRACE(c.name);
    Rec canvas(window);
    const PanelLayout panel = draw_panel(canvas, font, spec, window, {-1, -1}, false);
    // At scale 1 both cases would give the same positions and the test would show nothing.
    ASSERT_LT(panel.scale, 1.0f);
    Button button;
    button.label = "LAUNCH";
    const Rect design{900, 540, 160, 40};
    button.rect = c.scaled ? panel.at(design.x, design.y, design.w, design.h)
                           : Rect{panel.content.x + design.x, panel.content.y + design.y, design.w, design.h};
    draw_button(canvas, font, button);
    // Only x and y are used for the text, so the raw case leaves the size at 0. The text size is
    // scaled in both cases, which leaves placement as the one difference.
    const Rect note = c.scaled ? panel.at(700, 560, 180, 20) : Rect{panel.content.x + 700, panel.content.y + 560, 0, 0};
    canvas.draw_text("Pod: 9.0 / 12.0 kg", {note.x, note.y}, font, text_pixel_size(panel.scaled(14)), gfx::kWhite);
    const std::vector<std::string> findings = layout_findings(canvas, window);
    if (c.scaled) {
      EXPECT_TRUE(findings.empty()) << testing::PrintToString(findings);
    } else {
      // Other findings may appear as well; one that starts with these words is enough. The test
      // therefore depends on the wording that describe produces.
      EXPECT_TRUE(std::ranges::any_of(findings, [](const std::string& f) { return f.starts_with("outside its holder"); }))
          << testing::PrintToString(findings);
    }
  }
}

// The strip uses the 50 kept free below the content. The panel ends at 150 + 600 = 750 and the
// content at 700, so a height of 48 stops at 748, just inside the 2 px border.
TEST(PanelLayout, TheButtonStripLiesUnderTheContentInsideTheBorder) {
  const PanelLayout panel = layout_panel(titled(centred(800, 600)), {1600, 900}, {-1, -1}, false);
  EXPECT_EQ(panel.button_strip(), (Rect{420, 700, 760, 48}));
}

// Shrinking is tried before cutting, so the whole label stays readable for as long as possible. At
// 14 px the text takes about 125 x 14 / 16 = 109 and fits 120; at 12 px it still needs about 94,
// too much for 70, so it ends in dots.
TEST(Button, ALabelTooWideIsSetSmallerThenCutInsideTheButton) {
  const gfx::Font font = gfx::Font::ui();
  struct Case {
    const char* label;
    float width;
    std::uint16_t size;
    bool cut;
  };
  // "Leave Hideout" is 125 px wide at 16 px: it fits 160, shrinks for 120 and is cut for 70.
  for (const Case c : {Case{"Leave Hideout", 160, 16, false}, Case{"Leave Hideout", 120, 14, false},
                       Case{"Leave Hideout", 70, 12, true}}) {
    SCOPED_TRACE(c.width);
    Rec canvas;
    Button button;
    button.label = c.label;
    button.rect = {100, 200, c.width, 32};
    draw_button(canvas, font, button);
    // at() throws if no text was recorded, which fails the test without reading out of range.
    const auto label = canvas.all<Rec::Text>().at(0);
    EXPECT_EQ(label.size, c.size);
    EXPECT_EQ(label.text.ends_with("..."), c.cut);
    EXPECT_TRUE(layout_findings(canvas, {1280, 720}).empty()) << label.text;
  }
}

// Three buttons of 120 with two gaps of 8 need 376, more than the 300 given, so each can be at
// most (300 - 16) / 3 = 94.7 wide. Both steps are tested together: the row narrows its buttons,
// then each button fits its label.
TEST(ButtonRow, LabelsWiderThanTheirButtonsStayInsideTheRow) {
  const gfx::Font font = gfx::Font::ui();
  const Rect area{40, 300, 300, 32};
  const std::vector<std::string> labels{"Leave Hideout", "Disband Party", "Promote to Leader"};
  const std::vector<Rect> rects = button_row(area, labels.size(), 120, 8);
  ASSERT_EQ(rects.size(), labels.size());
  Rec canvas;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const Rect& r = rects[i];
    // There is no tolerance here, so rounding that pushed the last button even slightly past the
    // area's right edge would fail.
    EXPECT_TRUE(r.x >= area.x && r.x + r.w <= area.x + area.w) << i;
    if (i > 0) {
      EXPECT_GE(r.x, rects[i - 1].x + rects[i - 1].w + 8) << i;
    }
    Button button;
    button.label = labels[i];
    button.rect = r;
    draw_button(canvas, font, button);
  }
  EXPECT_TRUE(layout_findings(canvas, {1280, 720}).empty()) << testing::PrintToString(layout_findings(canvas, {1280, 720}));
}

// Two buttons of 110 and a gap of 8 take 228 of 400, leaving 172: none of it goes before the row
// for left, half (86) for centre and all for right. The width asked for is a maximum, and spare
// room does not stretch the buttons.
TEST(ButtonRow, KeepsTheWidthThatFitsAndAlignsTheRow) {
  const Rect area{0, 10, 400, 30};
  struct Case {
    RowAlign align;
    float first_x;
  };
  for (const Case c : {Case{RowAlign::Left, 0}, Case{RowAlign::Centre, 86}, Case{RowAlign::Right, 172}}) {
    const std::vector<Rect> rects = button_row(area, 2, 110, 8, c.align);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], (Rect{c.first_x, 10, 110, 30}));
    EXPECT_EQ(rects[1], (Rect{c.first_x + 118, 10, 110, 30}));
  }
  EXPECT_TRUE(button_row(area, 0, 110, 8).empty());
}

// Only the height gives way, never the gap: (100 - 3 x 8) / 4 = 19. The last button then ends at
// 20 + 3 x 27 + 19 = 120, exactly the column's bottom. With room to spare, the buttons keep their
// 32 and stack from the top.
TEST(ButtonColumn, ButtonsNeverOverlapEvenWhenTheColumnIsShort) {
  struct Case {
    const char* name;
    float area_height;
    float height;
  };
  // 4 buttons of 32 with gaps of 8 take 152; a 100 px column lowers them to 19.
  for (const Case c : {Case{"room to spare", 200, 32}, Case{"lowered to fit", 100, 19}}) {
    SCOPED_TRACE(c.name);
    const std::vector<Rect> rects = button_column({10, 20, 150, c.area_height}, 4, 32, 8);
    ASSERT_EQ(rects.size(), 4u);
    for (std::size_t i = 0; i < rects.size(); ++i) {
      EXPECT_EQ(rects[i], (Rect{10, 20 + static_cast<float>(i) * (c.height + 8), 150, c.height}));
    }
    EXPECT_LE(rects.back().y + rects.back().h, 20 + c.area_height);
  }
}

}  // namespace
}  // namespace ferrow::ui
