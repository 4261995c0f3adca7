#include "ferrow/ui/wrapped_lines.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/font.hpp"
#include "ferrow/ui/text_fit.hpp"

namespace ferrow::ui {
namespace {

// Whatever the order of the asks (update and draw alternating, the text or the
// width changing between them), the lines are those of the text and width
// asked for, never those kept from an earlier ask.
TEST(WrappedLines, LinesFollowTheTextTheFontAndTheWidth) {
  struct Ask {
    gfx::Font font;
    std::string text;
    float width;
  };
  const std::string words = "The instance router answered with an error and the request was not retried";
  const std::vector<Ask> asks = {
      {gfx::Font::ui(), words, 200.0f},       {gfx::Font::ui(), words, 200.0f},
      {gfx::Font::builtin(), words, 200.0f},  {gfx::Font::ui(), words, 200.0f},
      {gfx::Font::ui(), words, 120.0f},       {gfx::Font::ui(), words + " again", 120.0f},
      {gfx::Font::ui(), "", 120.0f},          {gfx::Font::ui(), words, 200.0f},
  };
  WrappedLines wrapped;
  for (const Ask& ask : asks) {
    SCOPED_TRACE(ask.text.substr(0, 20) + " " + std::to_string(ask.width));
    const std::vector<std::string>& lines = wrapped.lines(ask.font, ask.text, 16.0f, ask.width);
    EXPECT_EQ(lines, wrap_text_breaking_words(FontMeasure(ask.font), ask.text, 16.0f, ask.width));
  }
}

}  // namespace
}  // namespace ferrow::ui
