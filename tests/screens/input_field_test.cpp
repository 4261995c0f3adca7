// The labelled entry box of the account forms, as recorded drawing commands.
#include "ferrow/screens/input_field.hpp"

#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/ui/form_field.hpp"

namespace ferrow::screens {
namespace {

using Canvas = gfx::RecordingCanvas;

// Draws one password box per table row into a recording canvas and compares the recorded texts,
// fill and outline with that row. Focus picks the fill and outline colours, and the caret needs
// both focus and its visible flag. The value is masked before it is passed in, so the drawing
// function only adds the caret to the text it receives.
TEST(InputField, LabelBoxAndCaretByFocus) {
  struct Case {
    const char* name;
    bool focused;
    bool caret_visible;
    std::string shown;
    gfx::Color fill;
    gfx::Color outline;
  };
  const gfx::Color focused_fill{0.157f, 0.157f, 0.251f, 1.0f};
  const gfx::Color focused_outline{0.235f, 0.353f, 0.627f, 1.0f};
  const gfx::Color idle_fill{0.102f, 0.102f, 0.180f, 1.0f};
  const gfx::Color idle_outline{0.165f, 0.165f, 0.227f, 1.0f};
  const Case cases[] = {
      {"focused, caret on", true, true, "*********|", focused_fill, focused_outline},
      {"focused, caret off", true, false, "*********", focused_fill, focused_outline},
      {"not focused never shows the caret", false, true, "*********", idle_fill, idle_outline},
  };
  // Seven letters and a 2-byte character: nine bytes, nine asterisks.
  const std::string value = ui::account::masked("abcdefg\u00e9");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas;
    draw_input_field(canvas, gfx::Font::ui(), "Password", value, 100.0f, 200.0f, 335.0f, c.focused,
                     c.caret_visible);
    const auto texts = canvas.all<Canvas::Text>();
    // The caret is a bar appended to the value, not a drawing of its own, so there are two texts
    // with or without it: label first, value second.
    ASSERT_EQ(texts.size(), 2U);
    EXPECT_EQ(texts[0].text, "Password");
    EXPECT_EQ(texts[0].baseline, (gfx::Point{100.0f, 200.0f}));
    EXPECT_EQ(texts[0].size, 14);
    EXPECT_EQ(texts[1].text, c.shown);
    // The value starts 10 to the right of the box's left edge, and its baseline is 23 below the
    // box's top at 220.
    EXPECT_EQ(texts[1].baseline, (gfx::Point{110.0f, 243.0f}));
    EXPECT_EQ(texts[1].size, 16);
    const auto fills = canvas.all<Canvas::FillRect>();
    const auto outlines = canvas.all<Canvas::RectOutline>();
    ASSERT_EQ(fills.size(), 1U);
    ASSERT_EQ(outlines.size(), 1U);
    // The drawn box is compared with the shared helper and then with plain numbers, so neither the
    // helper nor the drawing can move unnoticed.
    EXPECT_EQ(fills[0].rect, input_box_rect(100.0f, 200.0f, 335.0f));
    EXPECT_EQ(fills[0].rect, (gfx::Rect{100.0f, 220.0f, 335.0f, 35.0f}));
    EXPECT_EQ(fills[0].color, c.fill);
    EXPECT_EQ(outlines[0].color, c.outline);
  }
}

}  // namespace
}  // namespace ferrow::screens
