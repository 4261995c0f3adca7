#include "ferrow/ui/toast_cards.hpp"
#include <utility>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "ferrow/session/display_text.hpp"

#include "colour_alpha.hpp"

namespace ferrow::ui {
namespace {

using colour_alpha::with_alpha;

constexpr std::uint16_t kToastTitleSize = 18;
constexpr std::uint16_t kToastBodySize = 14;
constexpr float kLineGap = 2.0f;
constexpr float kTitlePadding = 24.0f;
constexpr float kBodyPadding = 6.0f;
constexpr float kSlideRate = 10.0f;
constexpr float kStackGap = 8.0f;
constexpr float kFadeIn = 0.2f;
constexpr float kFadeOut = 0.3f;
constexpr float kRightMargin = 330.0f;
// From one column of cards to the next one to the left, and the least room
// left of the leftmost one.
constexpr float kColumnStep = 330.0f;
constexpr float kLeftMargin = 10.0f;
constexpr float kTextInset = 12.0f;
constexpr float kBorder = 2.0f;
// Opaque: a card stands over other screens' panels as well as over the world,
// and what lies beneath must not show through its lines.
constexpr float kFillAlpha = 1.0f;
constexpr float kBodyAlpha = 0.9f;
constexpr float kToastTitleTop = 12.0f;
constexpr float kToastBodyTop = 18.0f;
// How far a card keeps from a control it steps out of the way of.
constexpr float kKeepClearGap = 4.0f;

constexpr gfx::Color kFill{0.039f, 0.039f, 0.059f, 1.0f};
constexpr gfx::Color kBodyColour{0.784f, 0.784f, 0.831f, 1.0f};

// Cards are drawn with the UI font and measured with it too: measured with a
// narrower font, a line that seemed to fit would run past the card and the
// window's edge.
gfx::Font card_font() {
  return gfx::Font::ui();
}

// The height of "Ag" at a size: the card's line step.
float line_height(std::uint16_t size) {
  return gfx::measure_text("Ag", card_font(), size).height;
}

// A card's lines: wrapped to the card's width; only a word too long for a line
// of its own is cut.
std::vector<std::string> card_lines(std::string_view text, std::uint16_t size) {
  const FontMeasure measure(card_font());
  std::vector<std::string> lines = wrap_card_text(measure, text, size);
  for (std::string& line : lines) {
    if (measure.width(line, size) > kCardTextWidth) line = truncate_to_width(measure, line, kCardTextWidth, size);
  }
  return lines;
}

bool meets(const gfx::Rect& a, const gfx::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool finite_rect(const gfx::Rect& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

// A control's rectangle grown by the gap a card keeps from it.
gfx::Rect keep_clear_room(const gfx::Rect& control) {
  return {control.x - kKeepClearGap, control.y - kKeepClearGap, control.w + 2.0f * kKeepClearGap,
          control.h + 2.0f * kKeepClearGap};
}

// Whether a control's room lies across the column from `x` to `x + width`.
bool across_column(const gfx::Rect& room, float x, float width) {
  return room.x < x + width && x < room.x + room.w;
}

// What a card keeps clear of: the controls always, the texts when it can.
struct KeepClear {
  std::span<const gfx::Rect> controls;
  std::span<const gfx::Rect> texts;

  [[nodiscard]] std::array<std::span<const gfx::Rect>, 2> lists() const { return {controls, texts}; }
};

// The highest top from `card.y` down at which the card meets no rectangle of
// `keep_clear` (each grown by the gap); none when the card, moved, would end
// under `bottom`. Each move takes the card past a rectangle's bottom, which it
// cannot meet again, so the search ends.
std::optional<float> clear_top(gfx::Rect card, float bottom, const KeepClear& keep_clear) {
  if (!(card.y + card.h <= bottom)) return std::nullopt;
  for (bool moved = true; moved;) {
    moved = false;
    for (const std::span<const gfx::Rect> list : keep_clear.lists()) {
      for (const gfx::Rect& control : list) {
        if (!finite_rect(control)) continue;
        const gfx::Rect room = keep_clear_room(control);
        if (!meets(card, room)) continue;
        card.y = room.y + room.h;
        moved = true;
      }
    }
    if (moved && !(card.y + card.h <= bottom)) return std::nullopt;
  }
  return card.y;
}

// The clear room a card placed at `place` lies in, from top to bottom: between
// `ceiling` and `floor` and the nearest rectangles of `keep_clear` above and
// below it in its column. The card at its place meets none of them, so each
// one across the column lies wholly above or wholly below it.
struct ClearRoom {
  float top;
  float bottom;
};

ClearRoom room_around(const gfx::Rect& place, float ceiling, float floor, const KeepClear& keep_clear) {
  ClearRoom room{std::min(ceiling, place.y), std::max(floor, place.y + place.h)};
  for (const std::span<const gfx::Rect> list : keep_clear.lists()) {
    for (const gfx::Rect& control : list) {
      if (!finite_rect(control)) continue;
      const gfx::Rect grown = keep_clear_room(control);
      if (!across_column(grown, place.x, place.w)) continue;
      if (grown.y + grown.h <= place.y) room.top = std::max(room.top, grown.y + grown.h);
      if (grown.y >= place.y + place.h) room.bottom = std::min(room.bottom, grown.y);
    }
  }
  return room;
}

// The height of a stack of cards `heights` high, one below the other.
float stack_height(std::span<const float> heights) {
  float total = 0.0f;
  for (const float height : heights) total += height;
  return total + kStackGap * static_cast<float>(heights.size() - 1);
}

// The top left of the one place a stack of cards `heights` high stands in
// whole: the right column first, as high as it clears every rectangle of
// `keep_clear`, then each next column to the left as long as one fits in the
// window; none when no column has the room.
std::optional<gfx::Point> stack_place(std::span<const float> heights, float sw, float sh, float top,
                                      const KeepClear& keep_clear) {
  const float total = stack_height(heights);
  for (float x = sw - kRightMargin;; x -= kColumnStep) {
    if (const std::optional<float> y = clear_top({x, top, kToastCardWidth, total}, sh, keep_clear)) {
      return gfx::Point{x, *y};
    }
    if (x - kColumnStep < kLeftMargin) return std::nullopt;
  }
}

// How much of the texts of `texts` a block at `block` would cover, in square
// pixels.
float covered_text(const gfx::Rect& block, std::span<const gfx::Rect> texts) {
  float area = 0.0f;
  for (const gfx::Rect& text : texts) {
    if (!finite_rect(text)) continue;
    const float w = std::min(block.x + block.w, text.x + text.w) - std::max(block.x, text.x);
    const float h = std::min(block.y + block.h, text.y + text.h) - std::max(block.y, text.y);
    if (w > 0.0f && h > 0.0f) area += w * h;
  }
  return area;
}

// Where a stack of cards `heights` high stands clear of the controls when no
// place is clear of the texts as well: the place that covers the least text
// of those clear of the controls from the top of each column and from just
// below each text across it; the rightmost and then the highest of equals;
// none when no column has the room.
std::optional<gfx::Point> least_covering_place(std::span<const float> heights, float sw, float sh, float top,
                                               std::span<const gfx::Rect> controls,
                                               std::span<const gfx::Rect> texts) {
  const float total = stack_height(heights);
  const KeepClear controls_only{controls, {}};
  std::optional<gfx::Point> best;
  float best_cover = 0.0f;
  // The texts whose room lies across the column: only they can lie under a
  // card in it, and only below them does a place start.
  std::vector<gfx::Rect> in_column;
  in_column.reserve(texts.size());
  const auto consider = [&](float x, float from) {
    const std::optional<float> y = clear_top({x, from, kToastCardWidth, total}, sh, controls_only);
    if (!y) return;
    const float cover = covered_text({x, *y, kToastCardWidth, total}, in_column);
    const bool higher_in_column = best && cover == best_cover && x == best->x && *y < best->y;
    if (!best || cover < best_cover || higher_in_column) {
      best = gfx::Point{x, *y};
      best_cover = cover;
    }
  };
  for (float x = sw - kRightMargin;; x -= kColumnStep) {
    in_column.clear();
    for (const gfx::Rect& text : texts) {
      if (finite_rect(text) && across_column(keep_clear_room(text), x, kToastCardWidth))
        in_column.push_back(text);
    }
    consider(x, top);
    for (const gfx::Rect& text : in_column) {
      const gfx::Rect room = keep_clear_room(text);
      if (room.y + room.h > top) consider(x, room.y + room.h);
    }
    if (x - kColumnStep < kLeftMargin) return best;
  }
}

}  // namespace

gfx::Color toast_border_colour(std::uint8_t kind) {
  switch (kind) {
    case 32:
      return {0.902f, 0.784f, 0.196f, 1.0f};
    case 33:
      return {0.69f, 0.392f, 1.0f, 1.0f};
    case 34:
      return {0.784f, 0.314f, 0.314f, 1.0f};
    case 35:
      return {0.392f, 0.784f, 1.0f, 1.0f};
    default:
      return {0.235f, 0.353f, 0.627f, 1.0f};
  }
}

float toast_card_alpha(float remaining) {
  const float elapsed = kToastSeconds - remaining;
  if (elapsed < kFadeIn) return std::clamp(elapsed / kFadeIn, 0.0f, 1.0f);
  if (remaining < kFadeOut) return std::clamp(remaining / kFadeOut, 0.0f, 1.0f);
  return 1.0f;
}

float toast_card_height(const ToastCard& card) {
  const float title_lines = static_cast<float>(card_lines(card.title, kToastTitleSize).size());
  float height = (line_height(kToastTitleSize) + kLineGap) * title_lines + kTitlePadding;
  if (card.body) {
    const float body_lines = static_cast<float>(card_lines(*card.body, kToastBodySize).size());
    height += (line_height(kToastBodySize) + kLineGap) * body_lines + kBodyPadding;
  }
  return height;
}

void ToastCards::push(std::uint8_t kind, const session::DisplayText& title,
                      const std::optional<session::DisplayText>& body) {
  if (cards_.size() >= kToastCardCap) cards_.pop_front();
  ToastCard card;
  card.title = title.str();
  if (body) card.body = body->str();
  card.remaining = kToastSeconds;
  card.kind = kind;
  cards_.push_back(std::move(card));
}

void ToastCards::push_once(std::uint8_t kind, const session::DisplayText& title) {
  const bool held = std::any_of(cards_.begin(), cards_.end(), [&](const ToastCard& card) {
    return card.kind == kind && !card.body && card.title == title.str();
  });
  if (!held) push(kind, title);
}

void ToastCards::hold() {
  for (ToastCard& card : cards_) card.waiting = true;
}

void ToastCards::hold_unseen() {
  for (ToastCard& card : cards_) card.waiting = card.waiting || !card.seen;
}

void ToastCards::update(float dt) {
  const float k = std::min(kSlideRate * dt, 1.0f);
  for (ToastCard& card : cards_) {
    // A card no one has had the room to see keeps its time.
    if (!card.waiting) card.remaining -= dt;
    card.y += (card.target_y - card.y) * k;
  }
  std::erase_if(cards_, [](const ToastCard& card) { return card.remaining <= 0.0f; });
  float c = kToastStackTop;
  for (ToastCard& card : cards_) {
    card.target_y = c;
    c += toast_card_height(card) + kStackGap;
  }
}

std::vector<std::optional<gfx::Rect>> ToastCards::placements(float sw, float sh, float stack_top,
                                                             std::span<const gfx::Rect> controls,
                                                             std::span<const gfx::Rect> texts) const {
  const float top = std::max(stack_top, kToastStackTop);
  // Above a lowered stack stands what lowered it; above the usual one, nothing.
  const float slide_ceiling = top > kToastStackTop ? top : 0.0f;
  std::vector<float> heights;
  heights.reserve(cards_.size());
  for (const ToastCard& card : cards_) heights.push_back(toast_card_height(card));
  // The most cards, oldest first, that one place holds together, clear of
  // the texts too when there is room for them that way; the rest wait.
  const KeepClear everything{controls, texts};
  const KeepClear controls_only{controls, {}};
  std::size_t shown = heights.size();
  std::optional<gfx::Point> corner;
  KeepClear keep_clear = everything;
  while (shown > 0) {
    const std::span<const float> stack = std::span<const float>(heights).first(shown);
    keep_clear = everything;
    corner = stack_place(stack, sw, sh, top, keep_clear);
    if (!corner && !texts.empty()) {
      keep_clear = controls_only;
      corner = least_covering_place(stack, sw, sh, top, controls, texts);
    }
    if (corner) break;
    --shown;
  }
  std::vector<std::optional<gfx::Rect>> out(cards_.size());
  float y = corner ? corner->y : 0.0f;
  for (std::size_t i = 0; i < shown; ++i) {
    const ToastCard& card = cards_[i];
    const gfx::Rect place{corner->x, y, kToastCardWidth, heights[i]};
    y += heights[i] + kStackGap;
    // On its way to its place the card keeps the distance its stack place has
    // still to go, inside the clear room around its place.
    const ClearRoom room = room_around(place, slide_ceiling, sh, keep_clear);
    gfx::Rect shown_at = place;
    const float slide = card.y - card.target_y;
    if (std::isfinite(slide)) {
      shown_at.y = std::clamp(place.y + slide, room.top, std::max(room.top, room.bottom - heights[i]));
    }
    out[i] = shown_at;
  }
  return out;
}

void ToastCards::draw(gfx::Canvas& canvas, const gfx::Font& font, float sw, float stack_top,
                      std::span<const gfx::Rect> controls, std::span<const gfx::Rect> texts) {
  const float title_step = line_height(kToastTitleSize) + kLineGap;
  const float body_step = line_height(kToastBodySize) + kLineGap;
  const std::vector<std::optional<gfx::Rect>> places =
      placements(sw, canvas.surface_size().y, stack_top, controls, texts);
  for (std::size_t i = 0; i < cards_.size(); ++i) {
    ToastCard& card = cards_[i];
    card.waiting = !places[i];
    card.seen = card.seen || places[i].has_value();
    const float alpha = toast_card_alpha(card.remaining);
    if (!(alpha > 0.0f) || !places[i]) continue;
    const std::vector<std::string> title = card_lines(card.title, kToastTitleSize);
    const gfx::Rect rect = *places[i];
    const float x = rect.x;
    const float top = rect.y;
    // A card floats over the game: a box that holds its lines.
    const gfx::RegionScope region(canvas, {gfx::RegionKind::Tooltip, rect});
    canvas.draw_rect(rect, with_alpha(kFill, kFillAlpha * alpha));
    canvas.draw_rect_outline(rect, kBorder, with_alpha(toast_border_colour(card.kind), alpha));
    float baseline = top + kToastTitleTop + (title_step - kLineGap) / 2.0f;
    for (const std::string& line : title) {
      canvas.draw_text(line, {x + kTextInset, baseline}, font, kToastTitleSize,
                       with_alpha(gfx::kWhite, alpha));
      baseline += title_step;
    }
    if (!card.body) continue;
    baseline = top + kToastBodyTop + static_cast<float>(title.size()) * title_step;
    for (const std::string& line : card_lines(*card.body, kToastBodySize)) {
      canvas.draw_text(line, {x + kTextInset, baseline}, font, kToastBodySize,
                       with_alpha(kBodyColour, kBodyAlpha * alpha));
      baseline += body_step;
    }
  }
}

}  // namespace ferrow::ui
