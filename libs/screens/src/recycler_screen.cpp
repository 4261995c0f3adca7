/*
 * Shows a recycler's salvageable items, sends the one the player picks and shows what came of it.
 * items_ stays unset until the first menu state arrives; pending_ is set from sending a salvage
 * until its result or the timeout. Server events are stored as they come, and a salvage result
 * waits in incoming_ until update gives it a time. update also builds the row rectangles that
 * clicks and drawing share, so it has to run before them. Selection and scrolling both live in
 * cursor_.
 */
#include "ferrow/screens/recycler_screen.hpp"
#include <utility>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "ferrow/session/display_text.hpp"
#include "ferrow/shared/proto/item_view.hpp"
#include "ferrow/shared/proto/station_view.hpp"
#include "ferrow/ui/clipped_list.hpp"
#include "ferrow/ui/text_fit.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/shared/proto/client_message.hpp"

namespace ferrow::screens {
namespace {

using gfx::Color;

// The frame is built with this title once, in the constructor.
constexpr std::string_view kRecyclerTitle = "RECYCLER";
constexpr std::uint8_t kRecyclerBorderStyle = 0;
constexpr std::string_view kRecycleLabel = "RECYCLE";
constexpr std::string_view kRecyclingLabel = "RECYCLING...";
constexpr std::string_view kTimeoutText = "Recycler timeout \xE2\x80\x94 try again";
constexpr std::string_view kUnknownItem = "Unknown Item";
constexpr float kRecyclerButtonWidth = 120.0f;
constexpr float kRecyclerButtonHeight = 32.0f;
constexpr float kButtonTop = 328.0f;  // below the content origin, in the yields column

// Columns, from the content origin, at design size. The list keeps its width;
// the details and yields columns share what it leaves in proportion.
constexpr float kDetailsColumn = 300.0f;
// Used at full design width. In a narrower panel the yields column starts further left, by the
// share worked out in columns().
constexpr float kYieldsColumn = 570.0f;
// Together with kDetailsColumn this gives the 620 that the details and yields columns share at
// full size.
constexpr float kDesignContentWidth = 920.0f;
// The texts of a column keep this far from the next column.
constexpr float kColumnGap = 10.0f;
// A row's text baseline below the top of its click rectangle.
constexpr float kRowBaseline = 20.0f;
// The details' name and tier line may take this many lines each.
constexpr std::size_t kDetailLines = 2;
constexpr float kNameStep = 22.0f;  // between the name's lines
constexpr float kTierStep = 18.0f;  // between the tier line's lines
// The status notice stands in the strip under the content, this far above
// the panel's bottom.
constexpr float kStatusAbove = 18.0f;
// The scroll bar's track, centred in the strip right of the rows.
constexpr float kRecyclerScrollTrack = 4.0f;

constexpr float kRecyclerHeaderSize = 18.0f;
constexpr float kRowSize = 18.0f;
constexpr float kBodySize = 16.0f;
constexpr float kRecyclerSmallSize = 14.0f;
constexpr std::string_view kRecyclerKeyHint = "Up/Down: Item | Enter: Recycle | E/Esc: Close";
constexpr float kHintSize = 12.0f;
constexpr float kHintLineStep = 15.0f;
constexpr float kRecyclerLineStep = 22.0f;
// Applied to the details while a salvage is pending, to show that they cannot be acted on.
constexpr float kPendingAlpha = 0.7f;
constexpr float kLastAlpha = 0.8f;
constexpr float kFlashAlpha = 0.298f;
// From the content's top down to the baseline of the "Last Salvaged" heading; the rule and the
// flash are placed from it.
constexpr float kLastOffset = 400.0f;
constexpr float kLastWidth = 328.0f;
constexpr float kFlashHeight = 200.0f;

constexpr Color kRecyclerAmber = Color::from_rgba8(230, 200, 50);
constexpr Color kRecyclerDim = Color::from_rgba8(120, 120, 144);
constexpr Color kFaint = Color::from_rgba8(80, 80, 96);
constexpr Color kRecyclerLight = Color::from_rgba8(200, 200, 212);
constexpr Color kRecyclerGreen = Color::from_rgba8(80, 220, 100);
constexpr Color kRecyclerRed = Color::from_rgba8(200, 80, 80);
constexpr Color kRecyclerRule = Color::from_rgba8(42, 42, 58);
// In the order of ItemGrade, whose numeric value is the index.
constexpr std::array<Color, kItemGradeCount> kGradeColours{
    Color::from_rgba8(200, 200, 200), Color::from_rgba8(30, 200, 30), Color::from_rgba8(60, 120, 255),
    Color::from_rgba8(180, 60, 255)};

Color grade_colour(std::optional<ItemGrade> grade) {
  return grade ? kGradeColours[static_cast<std::size_t>(*grade)] : gfx::kWhite;
}

// Works on a copy and replaces the alpha; it does not multiply the alpha the colour already had.
Color with_alpha(Color colour, float alpha) {
  colour.a = alpha;
  return colour;
}

// Rounds sizes through text_pixel_size. Code that measures text to place it, such as draw_status,
// must use the same conversion or the text will be off.
void recycler_text(ui::DrawContext& ctx, const gfx::Font& font, std::string_view line, float x, float y,
                   float size, Color colour) {
  ctx.canvas.draw_text(line, {x, y}, font, ui::text_pixel_size(size), colour);
}

// `line` wrapped to `width` at `size` into at most `lines` lines, drawn from
// baseline `y` `step` apart; answers the baseline after the last.
float wrapped(ui::DrawContext& ctx, const gfx::Font& font, std::string_view line, float x, float y, float width,
              float size, float step, std::size_t lines, Color colour) {
  const ui::FontMeasure measure(font);
  for (const std::string& part : ui::wrap_text_within(measure, line, size, width, lines)) {
    recycler_text(ctx, font, part, x, y, size, colour);
    y += step;
  }
  return y;
}

// The name with its grade, followed by " x3" for a stack of three; a single item gets no count.
std::string counted_name(const proto::SalvageableItemSnapshot& item) {
  std::string name = quality_item_name(item.grade, item.kind);
  if (item.count > 1) name += fmt::format(" x{}", item.count);
  return name;
}

// Kind and cell decide. A stack whose count has changed is therefore still the same item, while an
// equal item in another cell is not.
bool same_item(const proto::SalvageableItemSnapshot& a, const proto::SalvageableItemSnapshot& b) {
  return a.kind == b.kind && a.cell == b.cell;
}

}  // namespace

std::string quality_item_name(std::optional<ItemGrade> grade, const ItemKind& kind) {
  return proto::graded_name(grade, proto::item_name(kind));
}

// The button gets its size here but no position; update places it once the layout is known.
RecyclerScreen::RecyclerScreen(std::uint64_t recycler_entity)
    : recycler_entity_(recycler_entity),
      menu_(proto::menu_target::Recycler{recycler_entity}),
      frame_{station_panel(kRecyclerTitle, kDesignWidth, kDesignHeight, kRecyclerBorderStyle)} {
  recycle_button_.label = std::string(kRecycleLabel);
  recycle_button_.rect = {0.0f, 0.0f, kRecyclerButtonWidth, kRecyclerButtonHeight};
  recycle_button_.style = ui::ButtonStyle::Green;
  // Goes with the "  ..." row draw_list puts after the rows while more follow.
  cursor_.more_line = true;
}

// ---- state ----

void RecyclerScreen::apply_menu_state(const proto::MenuState& state) {
  // Other kinds of menu state are ignored here, leaving the list and the selection as they were.
  const auto* recycler = std::get_if<proto::menu_state::Recycler>(&state);
  if (recycler == nullptr) return;
  const std::vector<proto::SalvageableItemSnapshot>& list = recycler->value;
  std::optional<std::size_t> previous;
  // Stays empty when nothing was selected. It is read before the cursor learns the new count,
  // while the index still refers to the old list.
  if (items_ && cursor_.selected < items_->size()) previous = cursor_.selected;
  cursor_.set_count(list.size());
  // The selection follows its item, or is cleared when the item is gone (or
  // was cleared before); only the first list starts on its first row.
  const std::optional<std::size_t> target =
      items_ && !previous
          ? std::nullopt
          : proto::recycler_reselect(items_ ? std::span(*items_) : std::span<const proto::SalvageableItemSnapshot>{},
                                     previous, list);
  if (target && *target < list.size()) {
    cursor_.select(*target);
  } else if (items_) {
    // An index equal to the list's size means nothing is selected: with 5 items that is 5. The
    // other methods test for it with `selected >= items_->size()`.
    cursor_.selected = list.size();
  }
  // A double click under way names the item of its first click; when that
  // item is gone the selection only kept its index, so the second click must
  // not salvage whatever lies there now.
  if (previous && (!target || !same_item((*items_)[*previous], list[*target]))) last_click_time_.reset();
  // Replaced last, because the reselection and the double-click check above still read the old
  // list.
  items_ = list;
}

// Marks the selected item as being salvaged and answers its cell, or changes nothing and answers
// nullopt when there is no selection. It does not look at pending_ itself; handle_clicks and
// handle_input turn back before reaching it while a salvage is under way.
std::optional<proto::GridPoint> RecyclerScreen::begin_salvage(double now) {
  if (!items_ || cursor_.selected >= items_->size()) return std::nullopt;
  const proto::SalvageableItemSnapshot& item = (*items_)[cursor_.selected];
  // Name and grade are copied now because a new list may arrive before the result does, and the
  // item may no longer be in it.
  pending_name_ = quality_item_name(item.grade, item.kind);
  pending_grade_ = item.grade;
  salvage_started_ = now;
  pending_ = true;
  return item.cell;
}

void RecyclerScreen::apply_recycle_result(std::vector<ItemCount> outputs,
                                          std::optional<std::string> message) {
  // A result that comes when nothing is pending is dropped, for example one that arrives after
  // expire has given up waiting.
  if (!pending_) return;
  std::optional<std::string> name = std::exchange(pending_name_, std::nullopt);
  std::optional<ItemGrade> grade = pending_grade_;
  Incoming incoming;
  // A message takes precedence: it goes to the status line and the outputs are not shown.
  // Otherwise the outputs are kept under the name noted when the salvage began.
  if (message) {
    incoming.message = std::move(*message);
  } else if (name) {
    incoming.salvaged = Salvaged{std::move(*name), std::move(outputs), grade};
  } else {
    incoming.salvaged = Salvaged{std::string(kUnknownItem), std::move(outputs), std::nullopt};
  }
  // Held for the next update, since this method is given no frame time and both the status and the
  // flash need a starting time.
  incoming_ = std::move(incoming);
  salvage_started_.reset();
  pending_ = false;
}

// The start time comes from now_, so a caller has to set it for the current frame first, as
// handle_clicks and the Enter key do. The button is refreshed at once, so it shows progress
// without waiting for the next update.
void RecyclerScreen::salvage_selected(ui::ScreenContext& ctx) {
  if (const std::optional<proto::GridPoint> cell = begin_salvage(now_)) {
    queue_message(ctx, proto::client_msg::SalvageItem{cell->x, cell->y});
    refresh_button();
  }
}

void RecyclerScreen::refresh_button() {
  // Needs a loaded list, a selected row and no salvage under way. It has to be worked out again
  // whenever one of these changes.
  recycle_button_.enabled = items_ && cursor_.selected < items_->size() && !pending_;
  recycle_button_.mode = pending_ ? ui::ButtonMode::Progress : ui::ButtonMode::Plain;
  recycle_button_.progress_label =
      pending_ ? std::optional<std::string>(kRecyclingLabel) : std::optional<std::string>{};
}

// ---- update ----

ui::ScreenTransition RecyclerScreen::update(ui::ScreenContext& ctx, float /*dt*/) {
  menu_.request(ctx);
  now_ = frame_time(ctx);
  pointer_ = frame_pointer(ctx);
  const ui::PanelLayout layout = frame_.layout(ctx);
  // The wait counts as open while there is no list. Its choice may ask for the menu again or close
  // the screen.
  answer_wait(ctx, wait_.update(ctx, !items_, layout.content));
  take_incoming(now_);
  // Runs before the check for a waiting close, so a timeout also clears pending_ and lets that
  // close go through.
  expire(now_);
  // Closed while a salvage was pending: the screen goes once its answer is in.
  if (close_when_answered_ && !pending_) {
    queue_close(ctx);
    return ui::screen_transition::None{};
  }

  const float cy = layout.content.y;
  // Comes after the result and the timeout have been dealt with, as both may have changed
  // pending_.
  refresh_button();
  if (accepts_input()) {
    if (const std::optional<float> arrow = arrow_vertical(ctx.input())) cursor_.hold(*arrow, now_);
  }
  // The list runs down to the content's bottom, above the strip the status
  // stands in, as many whole rows as that leaves room for; its last row
  // gives way to "  ..." while more rows follow.
  cursor_.fit_view(layout.content.y + layout.content.h - (cy + kListTop - kRowRise));
  // Has to follow fit_view, which tells the cursor how much height the rows have; the rectangles
  // are made from the rows it then reports.
  rebuild_rows(layout);
  place_button(recycle_button_, {columns(layout).yields, cy + kButtonTop}, pointer_);
  // The rectangles are already built at this point, so rows moved by the wheel get their new
  // places at the next update.
  cursor_.scroll_wheel(ctx.input().wheel, true);
  return ui::screen_transition::None{};
}

void RecyclerScreen::handle_clicks(ui::ScreenContext& ctx) {
  now_ = frame_time(ctx);
  // While a salvage is pending no click does anything, the panel's close button included. A close
  // by key is remembered instead, in handle_input.
  if (pending_) return;
  if (frame_.layout(ctx).close_clicked) {
    queue_close(ctx);
    return;
  }
  answer_wait(ctx, wait_.handle_clicks(ctx));
  // Harmless before the list has come: there are no row rectangles to hit, and begin_salvage
  // refuses without items.
  click_list(ctx, now_);
}

// Moves the stored result out and clears it, so that each result is shown once. A message starts
// the status line and leaves the last salvaged item standing; a success replaces that item and
// starts the flash.
void RecyclerScreen::take_incoming(double now) {
  if (!incoming_) return;
  Incoming incoming = std::move(*incoming_);
  incoming_.reset();
  if (incoming.message) {
    status_ = std::move(incoming.message);
    status_time_ = now;
  } else if (incoming.salvaged) {
    last_salvaged_ = std::move(incoming.salvaged);
    flash_started_ = now;
  }
}

void RecyclerScreen::expire(double now) {
  // Gives up on a salvage that has waited longer than kReplyTimeout. The button becomes usable
  // again at the refresh that follows in update, and a message tells the player.
  if (pending_ && salvage_started_ && now - *salvage_started_ > kReplyTimeout) {
    pending_ = false;
    salvage_started_.reset();
    pending_name_.reset();
    status_ = std::string(kTimeoutText);
    status_time_ = now;
  }
  // A timeout set just above has an age of 0 here, so its message is not removed in the same call.
  if (status_ && now - status_time_ > kStatusSeconds) status_.reset();
  if (flash_started_ && now - *flash_started_ >= kFlashSeconds) flash_started_.reset();
}

// Keeps each visible row's index beside its rectangle, since the first rectangle need not belong
// to row 0 once the list is scrolled. Without a list it leaves no rectangles, so nothing can be
// hit.
void RecyclerScreen::rebuild_rows(const ui::PanelLayout& layout) {
  row_rects_.clear();
  if (!items_) return;
  const float top = layout.content.y + kListTop;
  const ListCursor::Range range = cursor_.visible_rows();
  for (std::size_t row = range.first; row < range.end; ++row) {
    const float y = top + cursor_.row_offset(row);
    row_rects_.push_back({row, {layout.content.x, y - kRowRise, kListWidth, kRowHeight}});
  }
}

// The "  ..." row has no rectangle, so a click on it answers nullopt, like a click outside the
// list.
std::optional<std::size_t> RecyclerScreen::row_at(gfx::Point point) const {
  for (const RowRect& row : row_rects_) {
    if (ui::rect_contains(row.rect, point)) return row.row;
  }
  return std::nullopt;
}

void RecyclerScreen::click_list(ui::ScreenContext& ctx, double now) {
  const gfx::TextInput& input = ctx.input();
  // A right click on a row selects and salvages it at once. It is handled first, and a left press
  // in the same frame is then ignored, even if the right click hit no row.
  if (input.right_pressed) {
    if (const std::optional<std::size_t> row = row_at(pointer_)) {
      cursor_.select(*row);
      salvage_selected(ctx);
    }
    return;
  }
  if (!input.left_pressed) return;
  if (button_clicked(recycle_button_, ctx)) {
    recycle_button_.selected = true;
    salvage_selected(ctx);
    return;
  }
  // A second click soon enough and near enough to the first salvages the selected item. The row
  // under the pointer is not looked up again: the first click selected it, and apply_menu_state
  // clears the time if that item goes.
  if (last_click_time_ && now - *last_click_time_ < kDoubleClickSeconds &&
      std::hypot(pointer_.x - last_click_.x, pointer_.y - last_click_.y) < kDoubleClickDistance) {
    // Cleared so that a third quick click starts a new pair instead of salvaging once more.
    last_click_time_.reset();
    salvage_selected(ctx);
    return;
  }
  // A click that misses the rows changes neither the selection nor the remembered first click.
  if (const std::optional<std::size_t> row = row_at(pointer_)) {
    cursor_.select(*row);
    last_click_time_ = now;
    last_click_ = pointer_;
  }
}

// The one place where a choice made in the wait is carried out, whether it came from update, a
// click or a key. Retry rearms the menu, whose request update makes on every frame.
void RecyclerScreen::answer_wait(ui::ScreenContext& ctx, ReplyWait::Choice choice) {
  switch (choice) {
    case ReplyWait::Choice::Retry: menu_.rearm(); break;
    case ReplyWait::Choice::Close: queue_close(ctx); break;
    case ReplyWait::Choice::None: break;
  }
}

void RecyclerScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  // Keys are handled in three stages: first the wait that gave up without a list, then a pending
  // salvage, then the list itself. The first two return, so the list's keys cannot act during
  // them.
  if (!items_ && wait_.gave_up()) {
    // E closes as it does once the list is shown.
    const bool close = action.kind == ui::InputActionKind::KeyE && ctx.key_aimed_at(action, kCloseMeaning);
    answer_wait(ctx, close ? ReplyWait::Choice::Close : wait_.handle_input(ctx, action));
    return;
  }
  if (pending_) {
    // A close waits for the salvage's answer; nothing else acts meanwhile.
    const bool close =
        action.kind == ui::InputActionKind::KeyE || action.kind == ui::InputActionKind::KeyEscape;
    // update reads this flag and closes the screen once pending_ is cleared, by a result or by the
    // timeout.
    if (close && ctx.key_aimed_at(action, kCloseMeaning)) close_when_answered_ = true;
    return;
  }
  if (!accepts_input() || !wait_.admits(action)) return;
  switch (action.kind) {
    case ui::InputActionKind::Move: cursor_.move(action.value.y, frame_time(ctx)); break;
    case ui::InputActionKind::KeyUp:
    case ui::InputActionKind::KeyDown:
      // arrow_step's answer is used without a check, which is right for the two arrow keys that
      // lead here. Another key added to these cases would need one.
      cursor_.press(static_cast<float>(ui::arrow_step(action)->y), frame_time(ctx));
      break;
    case ui::InputActionKind::KeyEnter:
      // Set before salvage_selected, which takes the salvage's start time from it.
      now_ = frame_time(ctx);
      // The rest of a burst that recycled one item does not recycle the next.
      if (items_ && cursor_.selected < items_->size()) {
        const proto::SalvageableItemSnapshot& item = (*items_)[cursor_.selected];
        // The cell is part of the text because two items may have the same name. After the list
        // closes up, a same-named item in another cell gives a different text.
        if (!ctx.key_aimed_at(action, fmt::format("RECYCLE {} at {},{}", quality_item_name(item.grade, item.kind),
                                                  item.cell.x, item.cell.y))) {
          break;
        }
      }
      salvage_selected(ctx);
      break;
    case ui::InputActionKind::KeyE:
    case ui::InputActionKind::KeyEscape:
      if (ctx.key_aimed_at(action, kCloseMeaning)) queue_close(ctx);
      break;
    default: break;
  }
}

// Answers true when the event has been dealt with here. A menu state counts as dealt with even if
// it is for another kind of menu, which apply_menu_state then ignores.
bool RecyclerScreen::on_client_event(const session::ClientEvent& event) {
  if (const proto::MenuState* state = menu_state_of(event)) {
    apply_menu_state(*state);
    return true;
  }
  if (is_menu_refresh(event)) {
    // A refusal of the menu the screen waits for ends the wait; any other
    // refresh asks again.
    if (!wait_.take_refusal(event, !items_)) menu_.rearm();
    return true;
  }
  if (const auto* info = std::get_if<session::InfoEvent>(&event)) {
    if (const auto* result = std::get_if<session::info_event::RecycleResult>(info)) {
      // Stored rather than shown: update puts it on the screen at its next run.
      apply_recycle_result(result->yields, result->message);
      return true;
    }
  }
  return false;
}

// ---- draw ----

RecyclerScreen::Columns RecyclerScreen::columns(const ui::PanelLayout& layout) {
  // Splits the width the list leaves. At 920 wide the share is 1, the details get 270 and the
  // yields start at 570 with 350. At 610 the share is 0.5: the details get 135 and the yields
  // start at 435 with 175. Above 920 the share stays 1 and the extra goes to the yields.
  const float rest = std::max(layout.content.w - kDetailsColumn, 0.0f);
  const float share = std::min(rest / (kDesignContentWidth - kDetailsColumn), 1.0f);
  Columns out;
  out.details = layout.content.x + kDetailsColumn;
  out.details_width = (kYieldsColumn - kDetailsColumn) * share;
  out.yields = out.details + out.details_width;
  out.yields_width = std::max(layout.content.x + layout.content.w - out.yields, 0.0f);
  return out;
}

void RecyclerScreen::draw(ui::DrawContext& ctx) {
  const gfx::Font font = draw_font(ctx);
  const ui::PanelLayout layout = frame_.draw(ctx, pointer_);
  const float cx = layout.content.x;
  const float cy = layout.content.y;
  // Until the first list comes there is either a loading line or, after the wait has given up,
  // what the wait itself draws.
  if (!items_) {
    if (wait_.gave_up()) {
      wait_.draw(ctx.canvas, font);
    } else {
      recycler_text(ctx, font, "Loading recycler menu...", cx, cy, kBodySize, gfx::kWhite);
    }
    return;
  }
  // From here on the list is known to exist. draw_list, draw_details and draw_yields read items_
  // without checking, so they must stay below the return above.
  const Columns at = columns(layout);
  draw_list(ctx, cx, cy);
  draw_details(ctx, at, cy);
  draw_yields(ctx, at, cy);
  draw_last_salvaged(ctx, at, cy, layout.content.y + layout.content.h);
  draw_status(ctx, layout);
  ui::draw_button(ctx.canvas, font, recycle_button_);
  // The keys, beside the button they work, centred on it: on as many lines
  // as the column's width asks, each key whole.
  const float hint_x = recycle_button_.rect.x + recycle_button_.rect.w + kColumnGap;
  const float hint_w = std::max(at.yields + at.yields_width - hint_x, 0.0f);
  const std::string hint = ui::wrap_key_hint(ui::FontMeasure(font), kRecyclerKeyHint, kHintSize, hint_w);
  // One line more than there are breaks: two breaks make three lines, 45 high. Centred on the
  // 32-high button, such a hint starts 6.5 above the button's top.
  const auto lines = static_cast<float>(std::ranges::count(hint, '\n') + 1);
  const float hint_h = kHintLineStep * lines;
  ui::draw_text_in_box(ctx.canvas, font, hint,
                       {hint_x, recycle_button_.rect.y + (recycle_button_.rect.h - hint_h) / 2.0f, hint_w, hint_h},
                       {kHintSize, kHintLineStep, kRecyclerDim, false});
}

// Under the content, centred on the panel: above it, the notice would cross
// the title's rule.
void RecyclerScreen::draw_status(ui::DrawContext& ctx, const ui::PanelLayout& layout) const {
  if (!status_) return;
  const gfx::Font font = draw_font(ctx);
  const std::string line = ui::truncate_to_width(font, *status_, layout.content.w, kRecyclerHeaderSize);
  // Measured after shortening, so that the text really drawn is the one centred.
  const float width = ctx.canvas.measure_text(line, font, ui::text_pixel_size(kRecyclerHeaderSize)).width;
  const gfx::Rect& panel = layout.rect;
  recycler_text(ctx, font, line, panel.x + (panel.w - width) / 2.0f, panel.y + panel.h - kStatusAbove,
                kRecyclerHeaderSize, kRecyclerRed);
}

// The rows in view where their click rectangles are, a "  ..." row after
// them while more rows follow, and a scroll bar while any are hidden.
void RecyclerScreen::draw_list(ui::DrawContext& ctx, float cx, float cy) const {
  const gfx::Font font = draw_font(ctx);
  recycler_text(ctx, font, "Salvageable Items", cx, cy, kRecyclerHeaderSize, kRecyclerAmber);
  if (items_->empty()) {
    recycler_text(ctx, font, proto::kNoSalvageableItems, cx, cy + kListTop, kBodySize, kRecyclerDim);
    recycler_text(ctx, font, "Bring gear from raids to salvage", cx, cy + kListTop + kRecyclerLineStep,
                  kRecyclerSmallSize, kFaint);
    return;
  }
  // The top of the first row's click rectangle rather than its baseline, to match the rectangles
  // from rebuild_rows.
  const float top = cy + kListTop - kRowRise;
  const ListCursor::Range range = cursor_.visible_rows();
  const std::size_t shown = range.end - range.first;
  // With 12 items and 5 in view this is 7. The min keeps the subtraction from going below zero if
  // the range covers more rows than the list has.
  const std::size_t hidden = items_->size() - std::min(shown, items_->size());
  // The rows' band, the "  ..." row included, with the scroll bar's strip.
  const gfx::Rect box{cx, top, kListWidth + ui::kListCueWidth, cursor_.view_height};
  gfx::Canvas& canvas = ctx.canvas;
  // Opened by hand, so end_region at the bottom has to be reached; a return added in between would
  // leave the region open.
  canvas.begin_region({gfx::RegionKind::List, box, static_cast<std::uint32_t>(std::min<std::size_t>(hidden, UINT32_MAX))});
  // Follows the bottom of the last row drawn, which is where the "  ..." row goes.
  float next = top + cursor_.row_offset(range.first);
  for (const RowRect& row : row_rects_) {
    // The rectangles date from the last update, and a shorter list may have arrived since then.
    // Without this check the index could run past the end.
    if (row.row >= items_->size()) break;
    const gfx::RegionScope region(canvas, {gfx::RegionKind::ListRow, row.rect});
    const proto::SalvageableItemSnapshot& item = (*items_)[row.row];
    const bool selected = row.row == cursor_.selected;
    recycler_text(ctx, font,
                  ui::truncate_to_width(font, proto::recycler_row(item, selected), kListWidth, kRowSize),
                  row.rect.x, row.rect.y + kRowBaseline, kRowSize,
                  selected ? kRecyclerAmber : grade_colour(item.grade));
    next = row.rect.y + kRowHeight;
  }
  if (range.end < items_->size()) {
    const gfx::RegionScope cue(canvas, {gfx::RegionKind::Cue, {cx, next, kListWidth, kRowHeight}});
    recycler_text(ctx, font, "  ...", cx, next + kRowBaseline, kRowSize, kRecyclerDim);
  }
  if (hidden > 0) {
    ui::draw_scroll_bar(canvas,
                        {cx + kListWidth + (ui::kListCueWidth - kRecyclerScrollTrack) / 2.0f, top,
                         kRecyclerScrollTrack, cursor_.view_height},
                        shown, items_->size(), range.first);
  }
  canvas.end_region();
}

void RecyclerScreen::draw_details(ui::DrawContext& ctx, const Columns& columns, float cy) const {
  constexpr float kNameOffset = 35.0f;
  constexpr float kTierOffset = 65.0f;
  constexpr float kTierGap = 25.0f;
  constexpr float kTypeGap = 5.0f;
  const gfx::Font font = draw_font(ctx);
  const float x = columns.details;
  const float width = std::max(columns.details_width - kColumnGap, 0.0f);
  // Dims the heading and the item's lines together while a salvage is pending.
  const float alpha = pending_ ? kPendingAlpha : 1.0f;
  recycler_text(ctx, font, ui::truncate_to_width(font, "Item Details", width, kRecyclerHeaderSize), x, cy,
                kRecyclerHeaderSize, with_alpha(kRecyclerAmber, alpha));
  if (cursor_.selected >= items_->size()) {
    recycler_text(ctx, font, "No item selected", x, cy + kNameOffset, kBodySize, kRecyclerDim);
    return;
  }
  const proto::SalvageableItemSnapshot& item = (*items_)[cursor_.selected];
  const Color colour = with_alpha(grade_colour(item.grade), alpha);
  // A long name or tier line takes a second line; what follows moves down.
  const float after_name = wrapped(ctx, font, counted_name(item), x, cy + kNameOffset, width,
                                   kRecyclerHeaderSize, kNameStep, kDetailLines, colour);
  // Adds just the height of extra name lines. A name on one line ends 22 below its start, the step
  // is taken off again and y is cy + 65; on two lines it is cy + 87.
  float y = cy + kTierOffset + (after_name - (cy + kNameOffset) - kNameStep);
  if (item.grade) {
    const float after_tier = wrapped(ctx, font, proto::grade_tier_line(*item.grade), x, y, width,
                                     kRecyclerSmallSize, kTierStep, kDetailLines, colour);
    // The same for the tier line: the type line follows 25 below it when it takes one line and 43
    // below when it takes two.
    y = after_tier - kTierStep + kTierGap;
  }
  recycler_text(ctx, font,
                ui::truncate_to_width(font, fmt::format("Type: {}", proto::recycler_item_type(item.kind)),
                                      width, kBodySize),
                x, y + kTypeGap, kBodySize, with_alpha(kRecyclerLight, alpha));
}

void RecyclerScreen::draw_yields(ui::DrawContext& ctx, const Columns& columns, float cy) const {
  constexpr float kGuaranteedOffset = 35.0f;
  constexpr float kFirstLineOffset = 60.0f;
  constexpr float kBonusGap = 10.0f;
  constexpr float kBonusLinesGap = 25.0f;
  const gfx::Font font = draw_font(ctx);
  const float x = columns.yields;
  const float width = columns.yields_width;
  // Shortens each text to the column's width at the size it is drawn in.
  const auto line = [&](std::string_view content, float y, float size, Color colour) {
    recycler_text(ctx, font, ui::truncate_to_width(font, content, width, size), x, y, size, colour);
  };
  line("Projected Yields", cy, kRecyclerHeaderSize, kRecyclerAmber);
  // With nothing selected the heading stands alone.
  if (cursor_.selected >= items_->size()) return;
  const proto::SalvageableItemSnapshot& item = (*items_)[cursor_.selected];
  // The lines stop above the recycle button, however long the lists.
  const float bottom = cy + kButtonTop - kRecyclerLineStep;
  line("Guaranteed:", cy + kGuaranteedOffset, kRecyclerHeaderSize, kRecyclerGreen);
  float y = cy + kFirstLineOffset;
  if (item.guaranteed.empty()) {
    line("  None", y, kBodySize, kRecyclerDim);
    y += kRecyclerLineStep;
  }
  for (const YieldRange& range : item.guaranteed) {
    // The lowest baseline allowed is 306 below the content's top. Lines start at 60 and are 22
    // apart, so at most 12 of them fit, the last at 302.
    if (y > bottom) break;
    line(proto::yield_range_line(range), y, kBodySize, kRecyclerGreen);
    y += kRecyclerLineStep;
  }
  y += kBonusGap;
  // When the guaranteed lines have used up the space, the bonus part is left out with its heading.
  // After three guaranteed lines the heading stands at 136 and the first bonus line at 161.
  if (y > bottom) return;
  line("Bonus Chance:", y, kRecyclerHeaderSize, kRecyclerAmber);
  y += kBonusLinesGap;
  // y need not move on after "None", since the loop below has nothing to draw then.
  if (item.bonus.empty() && y <= bottom) line("  None", y, kBodySize, kRecyclerDim);
  for (const BonusYield& bonus : item.bonus) {
    if (y > bottom) break;
    line(proto::bonus_line(bonus), y, kBodySize, kRecyclerAmber);
    y += kRecyclerLineStep;
  }
}

// The flash lights the whole block, from under its rule to the content's
// bottom; the outputs stop there, with "  ..." for the ones left out.
void RecyclerScreen::draw_last_salvaged(ui::DrawContext& ctx, const Columns& columns, float cy, float bottom) const {
  constexpr float kRuleRise = 24.0f;
  constexpr float kNameOffset = 28.0f;
  constexpr float kHintOffset = 50.0f;
  constexpr float kOutputsOffset = 52.0f;
  constexpr float kDescent = 5.0f;  // below a 16 px baseline
  const gfx::Font font = draw_font(ctx);
  const float x = columns.yields;
  // Limits the texts, the rule and the flash alike, so the block stays inside a narrow column.
  const float width = std::min(kLastWidth, columns.yields_width);
  const float y = cy + kLastOffset;
  const auto line = [&](std::string_view content, float at, float size, Color colour) {
    recycler_text(ctx, font, ui::truncate_to_width(font, content, width, size), x, at, size, colour);
  };
  if (flash_started_) {
    // Runs from 0 to 1 over kFlashSeconds, and the flash fades in step from kFlashAlpha to
    // nothing. The clamp keeps the alpha in range if now_ lies outside that time.
    const double progress = std::clamp((now_ - *flash_started_) / kFlashSeconds, 0.0, 1.0);
    const float alpha = static_cast<float>(1.0 - progress) * kFlashAlpha;
    const float top = y - kRuleRise + 1.0f;
    // As high as the space down to the content's bottom, but at most 200, and 0 when there is no
    // space at all.
    ctx.canvas.draw_rect({x, top, width, std::clamp(bottom - top, 0.0f, kFlashHeight)},
                         with_alpha(kRecyclerGreen, alpha));
  }
  ctx.canvas.draw_line({x, y - kRuleRise}, {x + width, y - kRuleRise}, 1.0f, kRecyclerRule);
  line("Last Salvaged", y, kRecyclerHeaderSize, kRecyclerAmber);
  if (!last_salvaged_) {
    line("(nothing yet)", y + kNameOffset, kBodySize, kRecyclerDim);
    line("Scrap an item to see results here", y + kHintOffset, kRecyclerSmallSize, kFaint);
    return;
  }
  // Uses the name and grade kept with the result, so it still reads right after the item has left
  // the list.
  line(last_salvaged_->name, y + kNameOffset, kRecyclerHeaderSize,
       with_alpha(grade_colour(last_salvaged_->grade), kLastAlpha));
  const std::vector<ItemCount>& outputs = last_salvaged_->outputs;
  float at = y + kOutputsOffset;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    // The last line that fits says "  ..." when outputs are left out.
    const bool fits_next = at + kRecyclerLineStep + kDescent <= bottom;
    // With three outputs and room for two lines, the first output is drawn and the second line
    // becomes "  ...". The last output is never replaced, as nothing follows it.
    if (i + 1 < outputs.size() && !fits_next) {
      line("  ...", at, kBodySize, kRecyclerDim);
      break;
    }
    // Stops a lone output that has no room. In a longer list the check above has already made sure
    // that each later line fits.
    if (at + kDescent > bottom) break;
    line(fmt::format("  {} x{}", proto::item_name(outputs[i].kind), outputs[i].count), at, kBodySize,
         kRecyclerLight);
    at += kRecyclerLineStep;
  }
}

}  // namespace ferrow::screens
