#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/types.hpp"

namespace ferrow::ui {

// Fitting texts to a width in logical pixels: cutting one line with "...", wrapping
// into lines at white space, and drawing wrapped lines.

// What the text functions measure with: the width of UTF-8 text at a whole-pixel size.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  [[nodiscard]] virtual float width(std::string_view text, std::uint16_t size) const = 0;
};

// Measures with a font through gfx::measure_text.
class FontMeasure final : public TextMeasure {
 public:
  explicit FontMeasure(gfx::Font font) : font_(std::move(font)) {}
  [[nodiscard]] float width(std::string_view text, std::uint16_t size) const override;

 private:
  gfx::Font font_;
};

// A pixel size as text is drawn and measured: clamped to 0..65535 and truncated
// (NaN is 0).
[[nodiscard]] std::uint16_t text_pixel_size(float size);

// The ending of a cut line.
inline constexpr std::string_view kTruncationMark = "...";
// Notice cards wrap their texts to this width with the built-in font.
inline constexpr float kCardTextWidth = 296.0f;

// The longest prefix of `text` that ends on a character boundary, holds at least one
// character and measures at most `max_width`, or an empty view when there is none.
// `text` as a whole is known not to fit. The width of a prefix grows with its
// length, so the prefix is found by bisection over the character count: at most
// ceil(log2(characters)) measurements.
[[nodiscard]] std::string_view longest_fitting_prefix(const TextMeasure& measure, std::string_view text,
                                                      float max_width, std::uint16_t size);

// One line fitted to `max_width`: the text itself when it fits, else its longest
// prefix that fits together with "...", followed by "..."; "..." alone when no
// character fits. At most 2 + ceil(log2(bytes + 1)) measurements.
[[nodiscard]] std::string truncate_to_width(const TextMeasure& measure, std::string_view text, float max_width,
                                            float size);
[[nodiscard]] std::string truncate_to_width(const gfx::Font& font, std::string_view text, float max_width,
                                            float size);

// `text` followed by `tail` (a stack's " x3") fitted to `max_width` with the
// tail kept whole: the two as they are when they fit, else the longest prefix
// of `text` that fits with "..." in the width the tail leaves (without the
// blanks it ends in), "...", then the tail. When the tail leaves no room for
// "..." the whole is cut as one line, as truncate_to_width cuts it.
[[nodiscard]] std::string truncate_keeping_tail(const TextMeasure& measure, std::string_view text,
                                                std::string_view tail, float max_width, float size);

// The lines of `text` wrapped to `max_width`: every line feed ends a line (an empty
// piece is an empty line), words are split at runs of Unicode white space and joined
// by one space, and a word wider than the width stands alone, unbroken. A piece of
// white space only gives no line. Each candidate line is measured once.
[[nodiscard]] std::vector<std::string> wrap_text(const TextMeasure& measure, std::string_view text, float size,
                                                 float max_width);
[[nodiscard]] std::vector<std::string> wrap_text(const gfx::Font& font, std::string_view text, float size,
                                                 float max_width);

// The lines of `text` wrapped as wrap_text does, with a word wider than
// `max_width` (an address, a long code) broken between characters over as many
// lines as it takes, so that every line fits and nothing of the text is lost.
// A character wider than the width by itself stands alone on its line.
[[nodiscard]] std::vector<std::string> wrap_text_breaking_words(const TextMeasure& measure, std::string_view text,
                                                                float size, float max_width);

// Wraps `text` with wrap_text and draws line i with its baseline at
// (x, y + i × line_height); returns the y of the line that would come next.
float draw_wrapped_text(gfx::Canvas& canvas, const gfx::Font& font, std::string_view text, gfx::Color color,
                        float x, float y, float size, float max_width, float line_height);

// A line fitted to a width by getting smaller before it is cut: `size` when the
// text fits there, else the largest whole size down to `min_size` at which it
// fits, else the text cut with "..." at `min_size`.
struct FittedLine {
  std::string text;
  std::uint16_t size = 0;
  friend bool operator==(const FittedLine&, const FittedLine&) = default;
};
[[nodiscard]] FittedLine fit_line(const TextMeasure& measure, std::string_view text, float max_width, float size,
                                  float min_size);

// The lines of `text` wrapped as wrap_text does, at most `max_lines` of them
// (at least one): a line wider than `max_width` (a long word) is cut with "...",
// and the last line ends in "..." when lines were left out.
[[nodiscard]] std::vector<std::string> wrap_text_within(const TextMeasure& measure, std::string_view text,
                                                        float size, float max_width, std::size_t max_lines);

// A key hint's parts ("Up/Down: Item | Enter: Recycle | Esc: Close") packed
// into lines of at most `max_width`: parts stay whole and joined by " | " on a
// line, and a line breaks only between two parts; a part wider than the width
// stands alone. The lines joined by line feeds, for draw_text_in_box.
inline constexpr std::string_view kKeyHintSeparator = " | ";
[[nodiscard]] std::string wrap_key_hint(const TextMeasure& measure, std::string_view hint, float size,
                                        float max_width);

// How draw_text_in_box sets its lines.
struct TextBoxStyle {
  float size = 14.0f;
  float line_height = 18.0f;
  gfx::Color color = gfx::kWhite;
  // Each line centred in the box's width and the lines centred in its height;
  // else from the top-left corner.
  bool centred = false;
};

// Draws `text` wrapped inside `box` (wrap_text_within): as many whole lines as
// the box's height holds, at least one, with the ink of each inside the box's
// width. Key hints and notes in a panel go through it, so they wrap or are cut
// within the panel. Returns the number of lines drawn.
std::size_t draw_text_in_box(gfx::Canvas& canvas, const gfx::Font& font, std::string_view text,
                             const gfx::Rect& box, const TextBoxStyle& style);

// The lines of a notice card's text: wrapped like wrap_text to kCardTextWidth with
// the built-in font, except that an empty piece gives no line; a text that gives no
// line at all gives one empty line.
[[nodiscard]] std::vector<std::string> wrap_card_text(const TextMeasure& measure, std::string_view text,
                                                      float size);
[[nodiscard]] std::vector<std::string> wrap_card_text(std::string_view text, float size);

}  // namespace ferrow::ui
