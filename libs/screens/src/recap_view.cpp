/*
 * Prepares and draws a recap panel. Items are valued and ranked into text lines, kills are ranked
 * by count, and a duration becomes text; the draw functions then place these in two columns
 * measured from the panel's rectangle. RecapItemList keeps its lines and one scroll offset in
 * pixels. The wheel and key methods change that offset within max_scroll, and draw turns it into a
 * first whole row through first_row, so the window shows no partly scrolled row. RecapFade, apart
 * from these, holds a value that climbs from its start to 1.
 */
#include "ferrow/screens/recap_view.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "ferrow/session/display_text.hpp"
#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/saturating.hpp"
#include "ferrow/ui/clipped_list.hpp"
#include "ferrow/ui/item_text.hpp"
#include "ferrow/ui/text_fit.hpp"

namespace ferrow::screens {
namespace {

// Indexed by the numeric value of ItemGrade, so the order here must follow the enum's.
constexpr std::array<float, kItemGradeCount> kGradeFactors = {1.0f, 1.3f, 1.7f, 2.5f};
// The palette index for an item without a grade. The top and list arrays of a RecapPalette both
// need an entry here.
constexpr std::size_t kUngradedSlot = 4;
constexpr std::uint32_t kSecondsPerMinute = 60;

constexpr std::uint16_t kSubtitleSize = 16;
constexpr std::uint16_t kRecapHeadingSize = 14;
// Used both to fit an item line and to draw it. If the two sizes differed, a fitted line could run
// past its width.
constexpr std::uint16_t kItemSize = 14;
constexpr std::uint16_t kMarkSize = 12;
constexpr std::uint16_t kRecapStatSize = 16;
constexpr std::uint16_t kRecapColumnHeadingSize = 18;
constexpr float kRecapColumnInset = 40.0f;
constexpr float kRecapRightColumnGap = 20.0f;
constexpr float kRecapColumnHeadingTop = 50.0f;
constexpr float kRecapEmptyLineTop = 90.0f;
constexpr std::uint16_t kButtonLabelSize = 22;
constexpr std::uint16_t kRecapHintSize = 14;
constexpr float kRecapPanelWidth = 700.0f;
// Tall enough for the buttons and their hint under the item list.
constexpr float kRecapPanelHeight = 560.0f;
// Also sets the right limit of the item column in draw_recap_items, so the items end where the
// rule under the subtitle does.
constexpr float kRuleInset = 30.0f;
constexpr float kRecapRuleTop = 30.0f;
constexpr float kSubtitleTop = 5.0f;
// This and the row offset below are text baselines measured from the content's top, not the tops
// of boxes.
constexpr float kTopHeading = 90.0f;
constexpr float kTopFirstRow = 112.0f;
constexpr float kAllItemsGap = 10.0f;
constexpr float kListGap = 22.0f;
constexpr float kMarkInset = 10.0f;
// A row of the window from this far above its text's baseline; the heading's
// line likewise.
constexpr float kRowAscent = 18.0f;
constexpr float kHeadingAscent = 16.0f;
// The "... N more" line under the rows, its baseline from its top; "... N
// above" stands this far after the heading.
constexpr float kMoreLineHeight = 22.0f;
constexpr float kMoreLineBaseline = 18.0f;
constexpr float kAboveGap = 12.0f;
constexpr float kStatValueOffset = 200.0f;
constexpr float kRecapButtonOutline = 2.0f;

std::size_t palette_slot(std::optional<ItemGrade> grade) {
  return grade ? static_cast<std::size_t>(*grade) : kUngradedSlot;
}

// An item line fitted to `width`, its count kept whole.
std::string fitted_line(const gfx::Font& font, const RecapItemLine& line, float width) {
  // Splits the line into name and count so that a long name is shortened and the count stays. For
  // "  Rope x12" the text is 10 bytes and count_bytes is 4, so the split is at 6: "  Rope" may be
  // cut, " x12" may not. The min keeps the subtraction from wrapping below zero.
  const std::string_view text = line.text;
  const std::size_t count_at = text.size() - std::min(line.count_bytes, text.size());
  return ui::truncate_keeping_tail(ui::FontMeasure(font), text.substr(0, count_at), text.substr(count_at), width,
                                   kItemSize);
}

}  // namespace

// Value times quantity, raised by the grade's factor. The product is taken in 64 bits, where two
// 32-bit numbers cannot overflow. Without a grade it stays whole and is capped: 100000 times 50000
// gives 4294967295 instead of a wrapped number.
std::uint32_t recap_value(std::uint32_t def_value, std::uint32_t quantity, std::optional<ItemGrade> grade) {
  const std::uint64_t product = static_cast<std::uint64_t>(def_value) * quantity;
  if (!grade) {
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(product, std::numeric_limits<std::uint32_t>::max()));
  }
  const float factor = kGradeFactors[static_cast<std::size_t>(*grade)];
  // A fraction rounds up: a value of 15 with the 1.3 factor is about 19.5 and becomes 20. The sum
  // is done in float, which holds every whole number exactly only up to 16777216, so larger graded
  // values are approximate.
  return saturating_cast<std::uint32_t>(std::ceil(static_cast<float>(product) * factor));
}

std::uint32_t recap_item_value(const GridItem& item) {
  // A kind without a definition counts as worth 0, which ranks it among the last lines instead of
  // dropping it.
  const ItemDef* def = item_def(item.kind);
  return recap_value(def != nullptr ? def->value : 0, item.count, item.grade);
}

// Makes one line for each item, the most valuable first. The values are worked out once, before
// sorting, and the sort moves pointers into `items` rather than the items themselves; they stay
// good because `items` is not changed here.
std::vector<RecapItemLine> recap_item_lines(const std::vector<GridItem>& items) {
  struct Ranked {
    std::uint32_t value;
    const GridItem* item;
  };
  std::vector<Ranked> ranked;
  ranked.reserve(items.size());
  for (const GridItem& item : items) ranked.push_back({recap_item_value(item), &item});
  // Items of equal value keep the order they came in, so the list looks the same each time it is
  // built from the same input.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const Ranked& a, const Ranked& b) { return a.value > b.value; });
  std::vector<RecapItemLine> lines;
  lines.reserve(ranked.size());
  for (const Ranked& r : ranked) {
    const std::string name = fmt::format("  {}", ui::graded_item_name(*r.item));
    // A single item shows no count; two or more add " x2" and so on. The byte length of this
    // suffix goes into the line, where fitted_line uses it to find the name's end.
    const std::string count = r.item->count >= 2 ? fmt::format(" x{}", r.item->count) : std::string();
    lines.push_back({name + count, r.item->grade, count.size()});
  }
  return lines;
}

// Picks the entries with the most kills, at most kRecapKillLines of them. It sorts pointers to the
// table's entries, so names are copied just for the ones returned. An empty table gives an empty
// result.
std::vector<RecapKill> recap_top_kills(const proto::KillsByType& kills) {
  std::vector<const std::pair<const std::string, std::uint32_t>*> entries;
  entries.reserve(kills.size());
  for (const auto& entry : kills) entries.push_back(&entry);
  const std::size_t shown = std::min(entries.size(), kRecapKillLines);
  // The table is ordered by name, so a stable order by count keeps names in byte order.
  std::partial_sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(shown), entries.end(),
                    [](const auto* a, const auto* b) {
                      // partial_sort does not keep equal elements in order, so the name has to
                      // settle a tie here. Counts of bat 3, cow 5 and ant 3 come out as cow, ant,
                      // bat.
                      return a->second != b->second ? a->second > b->second : a->first < b->first;
                    });
  std::vector<RecapKill> top;
  top.reserve(shown);
  for (std::size_t i = 0; i < shown; ++i) top.push_back({entries[i]->first, entries[i]->second});
  return top;
}

// Drops the fraction, then splits off minutes from 60 seconds up: 59.9 gives "59s" and 125.7 gives
// "2m 5s". There is no hour part, so 3700 gives "61m 40s".
std::string recap_time_text(float seconds) {
  const auto s = saturating_cast<std::uint32_t>(std::trunc(seconds));
  if (s < kSecondsPerMinute) return fmt::format("{}s", s);
  return fmt::format("{}m {}s", s / kSecondsPerMinute, s % kSecondsPerMinute);
}

// Lays out a panel with no title just to learn its rectangle. It takes the size from
// recap_panel_spec, so a panel drawn from that spec on the same screen and the button agree about
// the bottom edge.
gfx::Rect recap_button_rect(float x, gfx::Point screen) {
  const gfx::Rect panel = ui::layout_panel(recap_panel_spec({}, 0), screen, {}, false).rect;
  return {x, panel.y + panel.h - kRecapButtonFromBottom, kRecapButtonWidth, kRecapButtonHeight};
}

// The height of all rows less the height of the window, or 0 when the rows fit and there is
// nothing to scroll.
float RecapItemList::max_scroll() const {
  return std::max(kRecapRowHeight * static_cast<float>(lines_.size()) - kRecapListHeight, 0.0f);
}

// Rounds to the nearest row, halves upward: an offset of 2.4 rows starts at row 2, one of 2.5 at
// row 3.
std::size_t RecapItemList::first_row() const {
  return static_cast<std::size_t>(std::lround(std::clamp(scroll_, 0.0f, max_scroll()) / kRecapRowHeight));
}

// A positive wheel value moves towards the top of the list. Values that are not finite are refused
// first, because clamp would let a NaN through into the offset.
void RecapItemList::scroll_by(float wheel) {
  if (wheel == 0.0f || !std::isfinite(wheel)) return;
  scroll_ = std::clamp(scroll_ - kRecapWheelStep * wheel, 0.0f, max_scroll());
}

// Counts from the row now shown first, not from the raw offset: at 2.6 rows, one step down goes to
// row 4. The sum is in float so that a step up from row 0 gives -1 and is clamped to 0, where an
// unsigned index would wrap.
void RecapItemList::scroll_rows(int rows) {
  const float row = static_cast<float>(first_row()) + static_cast<float>(rows);
  scroll_ = std::clamp(kRecapRowHeight * row, 0.0f, max_scroll());
}

// With `accepts` false the presses scroll nothing, but their direction is still passed to
// vertical_, the same object scroll_key uses to turn Move actions into rows.
void RecapItemList::take_vertical_presses(const gfx::TextInput& input, bool accepts) {
  if (accepts) {
    for (const int step : walk_presses_vertical(input)) scroll_rows(step);
  }
  if (const std::optional<float> vertical = vertical_press_direction(input)) vertical_.hold(*vertical);
}

// Answers whether the action was used. An arrow key counts as used even at the end of the list,
// where the offset stays put; a Move that does not yet amount to a row is left to the caller.
bool RecapItemList::scroll_key(const ui::InputAction& action) {
  int rows = 0;
  if (action.kind == ui::InputActionKind::KeyUp || action.kind == ui::InputActionKind::KeyDown) {
    rows = ui::arrow_step(action)->y;
  } else if (action.kind == ui::InputActionKind::Move) {
    rows = vertical_.step(action.value.y);
    if (rows == 0) return false;
  } else {
    return false;
  }
  scroll_rows(rows);
  return true;
}

void RecapItemList::draw(gfx::Canvas& canvas, const gfx::Font& font, float x, float width, float cy,
                         const RecapPalette& palette) const {
  canvas.draw_text("Most Valuable:", {x, cy + kTopHeading}, font, kRecapHeadingSize, kRecapAmber);
  const std::size_t top = std::min(lines_.size(), kRecapTopItems);
  for (std::size_t i = 0; i < top; ++i) {
    canvas.draw_text(fitted_line(font, lines_[i], width),
                     {x, cy + kTopFirstRow + kRecapRowHeight * static_cast<float>(i)}, font, kItemSize,
                     palette.top[palette_slot(lines_[i].grade)]);
  }
  // Follows the number of top rows really drawn, so the full list moves up when there are fewer
  // than kRecapTopItems lines.
  const float y2 = cy + kTopFirstRow + kRecapRowHeight * static_cast<float>(top) + kAllItemsGap;
  const float window_top = y2 + kListGap;
  // The rows' band: six rows, each from kRowAscent above its baseline.
  const gfx::Rect band{x, window_top - kRowAscent, width, kRecapListHeight};
  const ui::ClippedList rows = ui::layout_clipped_list(band, kRecapRowHeight, lines_.size(), first_row());
  // The list holds its heading's line, its rows and the line under them.
  const float list_top = y2 - kHeadingAscent;
  const float list_bottom = band.y + band.h + kMoreLineHeight;
  constexpr auto kMostNoted = static_cast<std::size_t>(std::numeric_limits<std::uint32_t>::max());
  const gfx::RegionScope list(canvas, {gfx::RegionKind::List,
                                       {x, list_top, width, list_bottom - list_top},
                                       static_cast<std::uint32_t>(std::min(rows.hidden(), kMostNoted))});
  canvas.draw_text("All Items:", {x, y2}, font, kRecapHeadingSize, kRecapLabel);
  // The index counts from the start of the whole list, not of the window, and row_rect is given
  // that same index.
  for (std::size_t i = rows.first; i < rows.first + rows.shown; ++i) {
    const gfx::Rect rect = rows.row_rect(i);
    const gfx::RegionScope row(canvas, {gfx::RegionKind::ListRow, rect});
    const RecapItemLine& line = lines_[i];
    canvas.draw_text(fitted_line(font, line, rect.w), {x, rect.y + kRowAscent},
                     font, kItemSize, palette.list[palette_slot(line.grade)]);
  }
  // The heading's width is measured after this check because it serves just to place the "above"
  // cue, which a list shown whole does not need.
  if (rows.hidden() == 0) return;
  draw_cues(canvas, font, rows, x + canvas.measure_text("All Items:", font, kRecapHeadingSize).width, y2);
}

// The scroll bar beside the rows, "... N more" under them and "... N above"
// after the list's heading.
void RecapItemList::draw_cues(gfx::Canvas& canvas, const gfx::Font& font, const ui::ClippedList& rows,
                              float heading_right, float heading_baseline) const {
  ui::draw_scroll_bar(canvas, rows.cue_rect(), rows.shown, rows.total, rows.first);
  // With 20 rows, 6 shown and the first at 5, this leaves 9 below, while the cue after the heading
  // says 5 above.
  const std::size_t below = rows.total - rows.first - rows.shown;
  if (below > 0) {
    const gfx::Rect line{rows.rows.x, rows.box.y + rows.box.h, rows.rows.w, kMoreLineHeight};
    const gfx::RegionScope cue(canvas, {gfx::RegionKind::Cue, line});
    canvas.draw_text(fmt::format("... {} more", below), {line.x + kMarkInset, line.y + kMoreLineBaseline},
                     font, kMarkSize, kRecapDim);
  }
  if (rows.first > 0) {
    const std::string above = fmt::format("... {} above", rows.first);
    const float x = heading_right + kAboveGap;
    const float top = heading_baseline - kHeadingAscent;
    // Runs from the cue's text to the rows' right edge and down to the top of their box. The width
    // stops at 0 when the heading already reaches past that edge.
    const gfx::Rect line{x, top, std::max(rows.rows.x + rows.rows.w - x, 0.0f), rows.box.y - top};
    const gfx::RegionScope cue(canvas, {gfx::RegionKind::Cue, line});
    canvas.draw_text(above, {x, heading_baseline}, font, kMarkSize, kRecapDim);
  }
}

ui::PanelSpec recap_panel_spec(std::string_view title, std::uint8_t border_style) {
  ui::PanelSpec spec;
  spec.title = title;
  spec.design_width = kRecapPanelWidth;
  spec.design_height = kRecapPanelHeight;
  spec.close_button = true;
  spec.border_style = border_style;
  return spec;
}

float recap_left_column(const ui::PanelLayout& panel) {
  return panel.rect.x + kRecapColumnInset;
}

float recap_right_column(const ui::PanelLayout& panel) {
  return panel.rect.x + panel.rect.w / 2.0f + kRecapRightColumnGap;
}

void draw_recap_items(gfx::Canvas& canvas, const gfx::Font& font, const ui::PanelLayout& panel,
                      const RecapItemList& items, std::string_view heading, gfx::Color heading_colour,
                      std::string_view empty_line, const RecapPalette& palette) {
  const float x = recap_right_column(panel);
  const float cy = panel.content.y;
  canvas.draw_text(heading, {x, cy + kRecapColumnHeadingTop}, font, kRecapColumnHeadingSize, heading_colour);
  if (items.empty()) {
    canvas.draw_text(empty_line, {x, cy + kRecapEmptyLineTop}, font, kRecapStatSize, kRecapDim);
  } else {
    // The column runs to the rule's end.
    items.draw(canvas, font, x, std::max(panel.rect.x + panel.rect.w - kRuleInset - x, 0.0f), cy, palette);
  }
}

void draw_recap_heading(gfx::Canvas& canvas, const gfx::Font& font, const ui::PanelLayout& panel,
                        std::string_view subtitle) {
  const float px = panel.rect.x;
  const float pw = panel.rect.w;
  const float cy = panel.content.y;
  const float tw = canvas.measure_text(subtitle, font, kSubtitleSize).width;
  canvas.draw_text(subtitle, {px + (pw - tw) / 2.0f, cy + kSubtitleTop}, font, kSubtitleSize, kRecapDim);
  canvas.draw_line({px + kRuleInset, cy + kRecapRuleTop}, {px + pw - kRuleInset, cy + kRecapRuleTop}, 1.0f,
                   kRecapRule);
}

void draw_recap_button(gfx::Canvas& canvas, const gfx::Font& font, const gfx::Rect& rect,
                       std::string_view label, gfx::Color fill, gfx::Color accent, bool hovered) {
  // Hovering changes the fill and the label's colour; the outline keeps the accent.
  canvas.draw_rect(rect, hovered ? kRecapHoverFill : fill);
  canvas.draw_rect_outline(rect, kRecapButtonOutline, accent);
  const gfx::TextMetrics m = canvas.measure_text(label, font, kButtonLabelSize);
  // Text is placed by its baseline, so half the text's height is added to the middle: text 16 high
  // in a button 32 high has its baseline 24 below the top.
  canvas.draw_text(label, {rect.x + (rect.w - m.width) / 2.0f, rect.y + (rect.h + m.height) / 2.0f}, font,
                   kButtonLabelSize, hovered ? gfx::kWhite : accent);
}

void draw_recap_hint(gfx::Canvas& canvas, const gfx::Font& font, std::string_view hint, float centre_x,
                     float y) {
  const float tw = canvas.measure_text(hint, font, kRecapHintSize).width;
  canvas.draw_text(hint, {centre_x - tw / 2.0f, y}, font, kRecapHintSize, kRecapDim);
}

void draw_recap_stat(gfx::Canvas& canvas, const gfx::Font& font, std::string_view label,
                     std::string_view value, float x, float y) {
  canvas.draw_text(label, {x, y}, font, kRecapStatSize, kRecapLabel);
  canvas.draw_text(value, {x + kStatValueOffset, y}, font, kRecapStatSize, gfx::kWhite);
}

}  // namespace ferrow::screens

namespace ferrow::screens {

// Stops changing once the value reaches 1. A time step that is not finite is skipped, and a
// negative one cannot take the value below 0.
void RecapFade::advance(float dt) {
  if (value_ < 1.0f && std::isfinite(dt)) value_ = std::clamp(value_ + kRecapFadeRate * dt, 0.0f, 1.0f);
}

bool dismisses_recap(const ui::InputAction& action) {
  using Kind = ui::InputActionKind;
  return action.kind == Kind::KeySpace || action.kind == Kind::KeyEnter || action.kind == Kind::KeyEscape;
}

}  // namespace ferrow::screens
