#include "ferrow/ui/wrapped_lines.hpp"

#include "ferrow/ui/text_fit.hpp"

namespace ferrow::ui {

const std::vector<std::string>& WrappedLines::lines(const gfx::Font& font, std::string_view text, float size,
                                                    float width) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    // Sizes and widths compare bit for bit: a NaN never matches, so it wraps again.
    if (entry.filled && entry.font == font && entry.size == size && entry.width == width && entry.text == text) {
      older_ = 1 - i;
      return entry.lines;
    }
  }
  Entry& entry = entries_[older_];
  entry.lines = wrap_text_breaking_words(FontMeasure(font), text, size, width);
  entry.font = font;
  entry.text.assign(text);
  entry.size = size;
  entry.width = width;
  entry.filled = true;
  older_ = 1 - older_;
  return entry.lines;
}

}  // namespace ferrow::ui
