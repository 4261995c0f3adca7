#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/gfx/font.hpp"

// A text wrapped once per change: a screen that lays out a message every frame
// asks for its lines every frame, and the text is wrapped again only when the
// text, the font, the size or the width differs from the last times.
namespace ferrow::ui {

class WrappedLines {
 public:
  // The lines of `text` wrapped to `width` at `size`, words broken where one
  // is wider than the line (wrap_text_breaking_words).
  [[nodiscard]] const std::vector<std::string>& lines(const gfx::Font& font, std::string_view text, float size,
                                                      float width);

 private:
  struct Entry {
    bool filled = false;
    gfx::Font font;
    std::string text;
    float size = 0.0f;
    float width = 0.0f;
    std::vector<std::string> lines;
  };
  // Two layouts are kept: a screen's update and its draw may ask with a
  // different font or window size, and neither should wrap again for that.
  std::array<Entry, 2> entries_;
  std::size_t older_ = 0;
};

}  // namespace ferrow::ui
