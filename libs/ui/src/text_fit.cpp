/*
 * Fits text to a width by wrapping it, cutting it with a truncation mark, or choosing a smaller
 * size. The work rests on a TextMeasure, and the overloads that take a font wrap it in a
 * FontMeasure. Wrapping goes through wrap_pieces, which splits at line feeds and fills lines word
 * by word; cutting goes through longest_fitting_prefix, which stops only between whole UTF-8
 * characters. Both searches for a prefix use bisection and so count on longer prefixes not being
 * narrower.
 */
#include "ferrow/ui/text_fit.hpp"

#include <algorithm>
#include <cstddef>

#include "ferrow/shared/saturating.hpp"
#include "ferrow/shared/utf8_text.hpp"

#include "utf8_bytes.hpp"

namespace ferrow::ui {
namespace {

using utf8_bytes::is_continuation;

// The bytes of the first character of `text` (one for a stray continuation byte).
std::size_t first_char_bytes(std::string_view text) {
  // Starting at one means that malformed text still moves forward by a byte. The two-byte "é"
  // gives 2, and empty text gives 0.
  std::size_t end = 1;
  while (end < text.size() && is_continuation(text[end])) ++end;
  return std::min(end, text.size());
}

// Whether pieces of white space only, or empty ones, still give a line.
enum class EmptyPieces { Line, Nothing };

// Greedy filling of one piece (a text without line feeds) into `lines`.
void wrap_piece(const TextMeasure& measure, std::string_view piece, std::uint16_t size, float max_width,
                std::vector<std::string>& lines) {
  // The word is added on trial and taken back if the line gets too wide. With room for 5
  // characters, "red green" is tried, cut back to "red" and stored, and "green" starts the next
  // line. A word too wide by itself still gets a line, unbroken.
  std::string line;
  for (std::string_view word = utf8::take_word(piece); !word.empty(); word = utf8::take_word(piece)) {
    const std::size_t kept = line.size();
    if (!line.empty()) line.push_back(' ');
    line.append(word);
    if (measure.width(line, size) <= max_width) continue;
    line.resize(kept);
    if (!line.empty()) lines.push_back(std::move(line));
    line.assign(word);
  }
  if (!line.empty()) lines.push_back(std::move(line));
}

std::vector<std::string> wrap_pieces(const TextMeasure& measure, std::string_view text, float size,
                                     float max_width, EmptyPieces empty_pieces) {
  const std::uint16_t px = text_pixel_size(size);
  std::vector<std::string> lines;
  while (true) {
    const std::size_t feed = text.find('\n');
    const std::string_view piece = text.substr(0, feed);
    // "a\n\nb" gives three lines with EmptyPieces::Line and two with Nothing. A line feed at the
    // end leaves a last empty piece, treated in the same way.
    if (piece.empty() && empty_pieces == EmptyPieces::Line) {
      lines.emplace_back();
    } else {
      wrap_piece(measure, piece, px, max_width, lines);
    }
    if (feed == std::string_view::npos) break;
    text.remove_prefix(feed + 1);
  }
  return lines;
}

// The longest run of whole characters at the front of `text` (the whole text
// among them) that fits in `max_width`: searched from one character up,
// doubling, then by bisection, so that the characters read and measured are
// in proportion to the run found, not to the text. A long text broken into
// many lines so costs in proportion to its length.
std::string_view fitting_prefix(const TextMeasure& measure, std::string_view text, float max_width,
                                std::uint16_t size) {
  const std::size_t limit = text.size();
  // ends[i]: where the prefix of i + 1 characters ends, found as needed.
  std::vector<std::size_t> ends;
  // Returns false when the text has fewer than `count` characters; `ends` then holds the ends of
  // all of them.
  const auto end_of = [&](std::size_t count) {
    while (ends.size() < count) {
      const std::size_t from = ends.empty() ? 0 : ends.back();
      if (from >= limit) return false;
      const std::size_t end = from + first_char_bytes(text.substr(from));
      if (end > limit) return false;
      ends.push_back(end);
    }
    return true;
  };
  const auto fits = [&](std::size_t count) {
    return measure.width(text.substr(0, ends[count - 1]), size) <= max_width;
  };
  // Prefixes of `low` characters fit; of `high` (or more) do not.
  std::size_t low = 0;
  std::size_t high = 0;
  // With 10 characters of which 5 fit, counts 1, 2 and 4 fit and 8 does not. The bisection then
  // tries 6, which fails, and 5, which fits.
  for (std::size_t count = 1;; count *= 2) {
    if (!end_of(count)) {
      // The text ran out at a count already known to fit, so this is the whole text, or nothing
      // when the text is empty.
      if (ends.size() <= low) return text.substr(0, low == 0 ? 0 : ends[low - 1]);
      count = ends.size();
      // Doubling stepped past the end, so the full length is tested in its place before bisecting
      // below it.
      if (fits(count)) return text.substr(0, ends[count - 1]);
      high = count;
      break;
    }
    if (!fits(count)) {
      high = count;
      break;
    }
    low = count;
  }
  while (high - low > 1) {
    const std::size_t mid = low + (high - low) / 2;
    if (fits(mid)) {
      low = mid;
    } else {
      high = mid;
    }
  }
  // `low` is still 0 when not even the first character fits, and the result is then empty.
  return text.substr(0, low == 0 ? 0 : ends[low - 1]);
}

}  // namespace

float FontMeasure::width(std::string_view text, std::uint16_t size) const {
  return gfx::measure_text(text, font_, size).width;
}

// Measuring and drawing both go through this conversion, so a line is drawn at the size it was
// measured in.
std::uint16_t text_pixel_size(float size) {
  return saturating_cast<std::uint16_t>(size);
}

// The whole text is not a candidate, so callers first check whether it fits. Text of a single
// character gives an empty result.
std::string_view longest_fitting_prefix(const TextMeasure& measure, std::string_view text, float max_width,
                                        std::uint16_t size) {
  // Where each proper prefix of one or more characters ends, shortest first.
  std::vector<std::size_t> ends;
  for (std::size_t pos = 1; pos < text.size(); ++pos) {
    // For "aéb", whose bytes number four, the ends are 1 and 3; position 2 lies inside the "é" and
    // is passed over.
    if (!is_continuation(text[pos])) ends.push_back(pos);
  }
  // Bisection: ends[i] fits for every i <= low, and does not for every i >= high.
  std::ptrdiff_t low = -1;
  auto high = static_cast<std::ptrdiff_t>(ends.size());
  while (high - low > 1) {
    const std::ptrdiff_t mid = low + (high - low) / 2;
    const std::string_view prefix = text.substr(0, ends[static_cast<std::size_t>(mid)]);
    if (measure.width(prefix, size) <= max_width) {
      low = mid;
    } else {
      high = mid;
    }
  }
  return low < 0 ? std::string_view{} : text.substr(0, ends[static_cast<std::size_t>(low)]);
}

std::string truncate_to_width(const TextMeasure& measure, std::string_view text, float max_width, float size) {
  const std::uint16_t px = text_pixel_size(size);
  if (measure.width(text, px) <= max_width) return std::string(text);
  const float available = max_width - measure.width(kTruncationMark, px);
  // The mark is returned even where it is wider than the room, so a cut text does not vanish.
  if (!(available > 0.0f)) return std::string(kTruncationMark);
  std::string out(longest_fitting_prefix(measure, text, available, px));
  out.append(kTruncationMark);
  return out;
}

std::string truncate_to_width(const gfx::Font& font, std::string_view text, float max_width, float size) {
  return truncate_to_width(FontMeasure(font), text, max_width, size);
}

std::string truncate_keeping_tail(const TextMeasure& measure, std::string_view text, std::string_view tail,
                                  float max_width, float size) {
  const std::uint16_t px = text_pixel_size(size);
  std::string whole = std::string(text).append(tail);
  if (measure.width(whole, px) <= max_width) return whole;
  // If each character and the mark are 1 wide, "Long name" with the tail " x3" in a width of 8
  // leaves room for 4. The result is "Long", the mark and " x3".
  const float room = max_width - measure.width(tail, px) - measure.width(kTruncationMark, px);
  if (room >= 0.0f) {
    std::string_view head = longest_fitting_prefix(measure, text, room, px);
    // A cut after a word leaves no blank before the mark.
    while (!head.empty() && head.back() == ' ') head.remove_suffix(1);
    std::string kept = std::string(head).append(kTruncationMark).append(tail);
    // The parts measured apart may come out wider together (kerning across the joins).
    if (measure.width(kept, px) <= max_width) return kept;
  }
  // Reached when the tail and mark leave no room or the joined text is still too wide. The cut is
  // then made at the end, so the tail may be lost.
  return truncate_to_width(measure, whole, max_width, size);
}

std::vector<std::string> wrap_text(const TextMeasure& measure, std::string_view text, float size,
                                   float max_width) {
  return wrap_pieces(measure, text, size, max_width, EmptyPieces::Line);
}

std::vector<std::string> wrap_text(const gfx::Font& font, std::string_view text, float size, float max_width) {
  return wrap_text(FontMeasure(font), text, size, max_width);
}

// Wraps at words first and then splits just the lines that are still too wide. With room for 4
// characters, "abcdefghij" becomes "abcd", "efgh" and "ij".
std::vector<std::string> wrap_text_breaking_words(const TextMeasure& measure, std::string_view text, float size,
                                                  float max_width) {
  const std::uint16_t px = text_pixel_size(size);
  std::vector<std::string> lines;
  for (std::string& line : wrap_text(measure, text, size, max_width)) {
    std::string_view rest = line;
    // Each piece is found by measuring about as much text as it holds.
    while (!rest.empty()) {
      std::string_view piece = fitting_prefix(measure, rest, max_width, px);
      // Not even one character fits: it goes alone, so the text still moves on.
      if (piece.empty()) piece = rest.substr(0, first_char_bytes(rest));
      // The rest fits as a whole and is added after the loop. An empty line skips the loop and is
      // added there too, so blank lines survive.
      if (piece.size() == rest.size()) break;
      lines.emplace_back(piece);
      rest.remove_prefix(piece.size());
    }
    lines.emplace_back(rest);
  }
  return lines;
}

float draw_wrapped_text(gfx::Canvas& canvas, const gfx::Font& font, std::string_view text, gfx::Color color,
                        float x, float y, float size, float max_width, float line_height) {
  const std::vector<std::string> lines = wrap_text(font, text, size, max_width);
  const std::uint16_t px = text_pixel_size(size);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    canvas.draw_text(lines[i], {x, y + static_cast<float>(i) * line_height}, font, px, color);
  }
  // Returns where the next text can start: three lines from 100 at a line height of 20 give 160.
  // Empty text wraps to one empty line and so still takes up a line.
  return y + static_cast<float>(lines.size()) * line_height;
}

FittedLine fit_line(const TextMeasure& measure, std::string_view text, float max_width, float size,
                    float min_size) {
  const std::uint16_t largest = text_pixel_size(size);
  // A minimum above the wanted size is lowered to it, so the loop tries at least that size when it
  // is not zero.
  const std::uint16_t smallest = std::min(text_pixel_size(min_size), largest);
  // Sizes from 16 down to 12 are tried one by one. The test against zero ends the loop where the
  // smallest size is 0, as an unsigned number cannot fall below that.
  for (std::uint16_t px = largest; px >= smallest && px > 0; --px) {
    if (measure.width(text, px) <= max_width) return {std::string(text), px};
  }
  return {truncate_to_width(measure, text, max_width, smallest), smallest};
}

std::vector<std::string> wrap_text_within(const TextMeasure& measure, std::string_view text, float size,
                                          float max_width, std::size_t max_lines) {
  std::vector<std::string> lines = wrap_text(measure, text, size, max_width);
  const std::size_t kept = std::max<std::size_t>(max_lines, 1);
  const bool left_out = lines.size() > kept;
  if (left_out) lines.resize(kept);
  const std::uint16_t px = text_pixel_size(size);
  for (std::string& line : lines) {
    // wrap_text leaves a single wide word unbroken, so such lines are cut here.
    if (measure.width(line, px) > max_width) line = truncate_to_width(measure, line, max_width, size);
  }
  if (left_out) {
    std::string& last = lines.back();
    // The last line may have been cut just above and already end in the mark, which should not
    // appear twice.
    if (!last.ends_with(kTruncationMark)) {
      last.append(kTruncationMark);
      if (measure.width(last, px) > max_width) {
        last.resize(last.size() - kTruncationMark.size());
        const float available = max_width - measure.width(kTruncationMark, px);
        // The mark was taken off again, so the line is shortened to leave room for it. Only the
        // mark remains when there is no such room.
        last.resize(available > 0.0f ? longest_fitting_prefix(measure, last, available, px).size() : 0);
        last.append(kTruncationMark);
      }
    }
  }
  return lines;
}

// Breaks a hint only at its separators, keeping each part whole even if it is wider than the
// limit. The separator at a break is replaced by a line feed, and empty parts vanish along with
// theirs.
std::string wrap_key_hint(const TextMeasure& measure, std::string_view hint, float size, float max_width) {
  const std::uint16_t px = text_pixel_size(size);
  std::string wrapped;
  std::string line;
  const auto end_line = [&] {
    if (line.empty()) return;
    if (!wrapped.empty()) wrapped += '\n';
    wrapped += line;
    line.clear();
  };
  for (std::size_t from = 0; from <= hint.size();) {
    const std::size_t bar = std::min(hint.find(kKeyHintSeparator, from), hint.size());
    const std::string_view part = hint.substr(from, bar - from);
    // After the last part this lies beyond the end of the hint, which ends the loop.
    from = bar + kKeyHintSeparator.size();
    if (part.empty()) continue;
    if (!line.empty()) {
      const std::string longer = line + std::string(kKeyHintSeparator) + std::string(part);
      if (measure.width(longer, px) <= max_width) {
        line = longer;
        continue;
      }
      end_line();
    }
    line = part;
  }
  end_line();
  return wrapped;
}

std::size_t draw_text_in_box(gfx::Canvas& canvas, const gfx::Font& font, std::string_view text,
                             const gfx::Rect& box, const TextBoxStyle& style) {
  const std::uint16_t px = text_pixel_size(style.size);
  // The ink of a line: from `ascent` above its baseline, `probe.height` tall.
  const gfx::TextMetrics probe = canvas.measure_text("Hg", font, px);
  const float ascent = probe.offset_y;
  const float step = style.line_height > 0.0f ? style.line_height : probe.height;
  std::size_t fit = 1;
  // A box 50 high with ink of 14 and a step of 18 gives 1 + 36 / 18 = 3 lines, whose ink fills
  // exactly 50. A box too low for one line still gets one.
  if (step > 0.0f && box.h > probe.height) fit += static_cast<std::size_t>((box.h - probe.height) / step);
  const std::vector<std::string> lines = wrap_text_within(FontMeasure(font), text, style.size, box.w, fit);
  // Text of blanks alone wraps to no lines, and the subtraction below would wrap around for a
  // count of zero.
  if (lines.empty()) return 0;
  const float block = probe.height + step * static_cast<float>(lines.size() - 1);
  float baseline = box.y + ascent;
  // A block taller than the box starts at its top edge instead of above it.
  if (style.centred) baseline += std::max(0.0f, (box.h - block) / 2.0f);
  for (const std::string& line : lines) {
    float x = box.x;
    if (style.centred) x += (box.w - canvas.measure_text(line, font, px).width) / 2.0f;
    canvas.draw_text(line, {x, baseline}, font, px, style.color);
    baseline += step;
  }
  return lines.size();
}

std::vector<std::string> wrap_card_text(const TextMeasure& measure, std::string_view text, float size) {
  std::vector<std::string> lines = wrap_pieces(measure, text, size, kCardTextWidth, EmptyPieces::Nothing);
  // Blank lines are dropped from card text, but callers can rely on at least one line, if only an
  // empty one.
  if (lines.empty()) lines.emplace_back();
  return lines;
}

std::vector<std::string> wrap_card_text(std::string_view text, float size) {
  return wrap_card_text(FontMeasure(gfx::Font::builtin()), text, size);
}

}  // namespace ferrow::ui
