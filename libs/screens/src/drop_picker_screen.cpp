/*
 * Lets the player choose where a drop lands: the map's default zone or one of the regions handed
 * in. Keys and clicks change selection_, an optional index into regions_ that is empty for the
 * default, and launch() turns it into one InitiatePartyDrop command. Clicks, scrolling and drawing
 * take their rows from option_list(), where entry 0 is the default and entry n is regions_[n - 1].
 * update() stores the pointer and places the buttons that the click test and draw() use, so it has
 * to run before them. Leaving is also done in update(), from flags that launch() and the back
 * requests set.
 */
#include "ferrow/screens/drop_picker_screen.hpp"
#include <utility>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ferrow/session/display_text.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/station_view.hpp"
#include "ferrow/shared/wire/debug_text.hpp"
#include "ferrow/ui/clipped_list.hpp"
#include "ferrow/ui/text_fit.hpp"
#include "ferrow/ui/ui_action.hpp"

#include "palette.hpp"

namespace ferrow::screens {
namespace {

using gfx::Color;

constexpr std::string_view kDropPickerTitle = "SELECT DROP ZONE";
constexpr std::uint8_t kDropPickerBorderStyle = 4;

constexpr float kConfirmWidth = 180.0f;
constexpr float kBackWidth = 120.0f;
// Holds only until the first update() that places the buttons, which sets both heights to
// kDropPickerButtonHeight.
constexpr float kDropPickerInitialButtonHeight = 32.0f;
constexpr float kDropPickerButtonHeight = 40.0f;
constexpr float kConfirmRight = 200.0f;  // from the panel's right edge to CONFIRM's left
// With BACK 120 px wide its right edge is 220 px from the panel's right, which leaves 20 px
// between it and CONFIRM.
constexpr float kBackRight = 340.0f;
// Buttons 40 px tall leave 20 px free under them. The option list's bottom is derived from this
// value too.
constexpr float kDropPickerButtonsAbove = 60.0f;  // from the panel's bottom to the buttons' top

// "Map: {}" names the map, above the options.
constexpr float kMapLine = 14.0f;  // its baseline below the content's top
constexpr float kMapSize = 16.0f;
using palette::kLight;

// The options' list: from under the map line to 10 px above the buttons,
// room for six options.
constexpr float kDropPickerOptionInset = 20.0f;
constexpr float kDropPickerOptionTop = 24.0f;
constexpr float kListAboveButtons = 10.0f;
constexpr float kDropPickerOptionHeight = 56.0f;
// From one option's top to the next: 56 px of option and an 8 px gap. The gap belongs to the
// list's row but not to the option, so it takes no click.
constexpr float kOptionPitch = 64.0f;
constexpr float kDropPickerOutline = 2.0f;
constexpr float kDropPickerLabelSize = 22.0f;
constexpr float kDropPickerLabelX = 14.0f;
constexpr float kLabelBelowMiddle = 8.0f;
// A name too wide for its option at 22 px is set smaller, on two lines if
// it needs them, their ink centred in the option, clear of its border.
constexpr float kLongLabelSize = 18.0f;
constexpr std::size_t kLabelLines = 2;
constexpr float kLabelLineStep = 20.0f;
// A capital and a descender stand for the ink of any label, so the height used for centring does
// not change with the letters of a name.
constexpr std::string_view kInkProbe = "Hg";

constexpr std::string_view kKeyHint = "Up/Down: Zone | Enter: Confirm | Esc: Back";
constexpr float kDropPickerHintSize = 13.0f;
constexpr float kHintGap = 10.0f;  // between the hint and BACK
constexpr Color kDropPickerHintColour{0.471f, 0.471f, 0.565f, 1.0f};
constexpr Color kChosenFill{0.078f, 0.157f, 0.216f, 0.8f};
using palette::kCyan;
constexpr Color kDropPickerIdleFill{0.102f, 0.102f, 0.180f, 0.6f};
constexpr Color kDropPickerIdleOutline{0.235f, 0.353f, 0.627f, 1.0f};
using palette::kWhite;

ui::Button make_drop_picker_button(std::string_view label, float width, ui::ButtonStyle style) {
  ui::Button button;
  button.label = std::string(label);
  button.rect = {0.0f, 0.0f, width, kDropPickerInitialButtonHeight};
  button.style = style;
  return button;
}

}  // namespace

// Takes ownership of back_to, which may be null: going back then pops instead of replacing. An
// empty default_label makes the first option show proto::kMapDefaultLabel, and pending false makes
// the next update() pop the screen.
DropPickerScreen::DropPickerScreen(MapTemplate map, std::vector<proto::DiscoveredRegionSummary> regions,
                                   std::string default_label, bool custom_loadout,
                                   std::uint32_t location_index, bool pending,
                                   std::unique_ptr<ui::Screen> back_to, AnswerSettle settle)
    : regions_(std::move(regions)),
      default_label_(std::move(default_label)),
      confirm_(make_drop_picker_button("CONFIRM", kConfirmWidth, ui::ButtonStyle::Green)),
      back_(make_drop_picker_button("BACK", kBackWidth, ui::ButtonStyle::Grey)),
      location_index_(location_index),
      custom_loadout_(custom_loadout),
      pending_(pending),
      back_to_(std::move(back_to)),
      settle_(settle),
      map_template_(map) {}

// Shared by layout() and draw(), so the panel that clicks are tested against is the one drawn. It
// has no close button: BACK and Escape are the ways back.
ui::PanelSpec DropPickerScreen::panel_spec() {
  ui::PanelSpec spec = station_panel(kDropPickerTitle, kDesignWidth, kDesignHeight, kDropPickerBorderStyle);
  spec.close_button = false;
  return spec;
}

ui::PanelLayout DropPickerScreen::layout(gfx::Point screen) {
  return ui::layout_panel(panel_spec(), screen, {}, false);
}

// Works out which entries are in view from the screen size and first_. The result depends on the
// current first_, so it must be asked for again after first_ changes, as move() and scroll() do.
ui::ClippedList DropPickerScreen::option_list(gfx::Point screen) const {
  const ui::PanelLayout panel = layout(screen);
  const gfx::Rect& content = panel.content;
  const float top = content.y + kDropPickerOptionTop;
  // The list ends 70 px above the panel's bottom: 60 to the buttons' top and 10 of clearance.
  const float bottom = panel.rect.y + panel.rect.h - kDropPickerButtonsAbove - kListAboveButtons;
  // The last row needs no gap under it.
  const gfx::Rect box{content.x + kDropPickerOptionInset, top, content.w - 2.0f * kDropPickerOptionInset,
                      std::max(0.0f, bottom - top + (kOptionPitch - kDropPickerOptionHeight))};
  // One entry more than there are regions, for the map default, so the list is never empty even
  // without regions.
  return ui::layout_clipped_list(box, kOptionPitch, regions_.size() + 1, first_);
}

// Holds the options in view only: element 0 is entry list.first, not entry 0, once the list has
// scrolled. Each is cut to the 56 px option, without the gap below it.
std::vector<gfx::Rect> DropPickerScreen::option_rects(gfx::Point screen) const {
  const ui::ClippedList list = option_list(screen);
  std::vector<gfx::Rect> rects;
  rects.reserve(list.shown);
  for (std::size_t i = list.first; i < list.first + list.shown; ++i) {
    const gfx::Rect row = list.row_rect(i);
    rects.push_back({row.x, row.y, row.w, kDropPickerOptionHeight});
  }
  return rects;
}

// Sends the request for the current selection and marks the screen as launched. The next update()
// sees the mark and pops.
void DropPickerScreen::launch(ui::ScreenContext& ctx) {
  // A click on CONFIRM and an accept in one frame send one request.
  if (launched_) return;
  // The default stands unless the selection names an existing region, so an index past the end of
  // regions_ also drops at the map default instead of reading out of bounds.
  proto::DropTarget target = proto::drop_target::MapDefault{};
  std::optional<std::uint64_t> region_id;
  if (selection_ && *selection_ < regions_.size()) {
    region_id = regions_[*selection_].region_id.value;
    target = proto::drop_target::Region{regions_[*selection_].region_id};
  }
  const bool party = ctx.social != nullptr && ctx.social->party.has_value();
  // Used for the log entry only; a player without a party counts as a party of one.
  const std::size_t party_size = party ? ctx.social->party->members.size() : 1;
  // The fields cost formatting and allocation, so they are built only when the entry will be
  // written.
  if (log::enabled(log::Level::Info, kTelemetryTarget)) {
    std::vector<log::Field> fields{{"map_type", wire::debug_text(map_template_)},
                                   {"drop_target", region_id ? fmt::format("Region({})", *region_id)
                                                             : std::string("MapDefault")}};
    // The field is left out for a map default drop, which has no region id.
    if (region_id) fields.emplace_back("region_id", *region_id);
    fields.emplace_back("party_size", party_size);
    fields.emplace_back("outcome", "requested");
    log::emit(log::Level::Info, kTelemetryTarget, "drop picker launch", std::move(fields));
  }
  // The third value is 0 for a custom loadout and 1 otherwise, the reverse of what casting the
  // bool would give.
  ctx.actions.push_back(ui::ui_action::SendSessionCommand{proto::client_msg::InitiatePartyDrop{
      location_index_, map_template_, static_cast<std::uint8_t>(custom_loadout_ ? 0 : 1), target}});
  launched_ = true;
}

// Steps through a ring made of the map default and the regions. With three regions, moving down
// from the default gives 0, 1, 2 and then the default again; moving up from the default gives 2.
// With no regions the selection stays on the default.
void DropPickerScreen::move(float vertical, gfx::Point screen) {
  const std::size_t count = regions_.size();
  if (vertical < -ListCursor::kAxisThreshold) {
    if (!selection_) {
      if (count > 0) selection_ = count - 1;
    } else if (*selection_ == 0) {
      selection_.reset();
    } else {
      --*selection_;
    }
  } else if (vertical > ListCursor::kAxisThreshold) {
    if (!selection_) {
      if (count > 0) selection_ = 0;
    } else if (*selection_ + 1 >= count) {
      // Written as index + 1 >= count so that a selection beyond the last region returns to the
      // default as well, and so that count is never decremented from zero.
      selection_.reset();
    } else {
      ++*selection_;
    }
  } else {
    // Inside the dead zone nothing moves, and the list keeps the place the wheel gave it.
    return;
  }
  // The list follows the selection.
  first_ = ui::first_showing(option_list(screen), selected_entry());
}

// Moves the view and leaves the selection alone, so the chosen option can be scrolled out of sight
// until move() brings it back.
void DropPickerScreen::scroll(float wheel, gfx::Point screen) {
  // A NaN or infinite wheel value must stop here: converting it to an index below would be
  // undefined.
  if (!std::isfinite(wheel) || std::fabs(wheel) < ui::kWheelThreshold) return;
  // Signed floating point keeps a scroll past the top from wrapping the unsigned index: from
  // first_ 2, a step of 3 gives -1, which the next line turns into 0.
  const double first = static_cast<double>(first_) - std::round(static_cast<double>(wheel) * ListCursor::kWheelStep);
  first_ = first <= 0.0 ? 0 : static_cast<std::size_t>(std::min(first, static_cast<double>(regions_.size())));
  first_ = option_list(screen).first;  // the last page stays full
}

// Hands back_to_ over, which leaves it null, so a second call would pop instead of replacing.
ui::ScreenTransition DropPickerScreen::go_back() {
  if (back_to_ == nullptr) return ui::screen_transition::Pop{};
  return ui::screen_transition::Replace{std::move(back_to_)};
}

ui::ScreenTransition DropPickerScreen::update(ui::ScreenContext& ctx, float /*dt*/) {
  // Tested before back_requested_: when a launch and a request to go back fall in one frame, the
  // launch decides and the screen pops rather than returning to back_to_.
  if (launched_ || !pending_) return ui::screen_transition::Pop{};
  if (back_requested_) return go_back();
  settle_.step(frame_time(ctx), false);
  pointer_ = frame_pointer(ctx);
  const gfx::Point screen = frame_screen_size(ctx);
  const gfx::Rect panel = layout(screen).rect;
  // The height is set ahead of place_button(), which gets only a position and the pointer, so
  // placement works with the final 40 px.
  confirm_.rect.h = kDropPickerButtonHeight;
  back_.rect.h = kDropPickerButtonHeight;
  const float buttons_y = panel.y + panel.h - kDropPickerButtonsAbove;
  place_button(confirm_, {panel.x + panel.w - kConfirmRight, buttons_y}, pointer_);
  place_button(back_, {panel.x + panel.w - kBackRight, buttons_y}, pointer_);
  const gfx::TextInput& input = ctx.input();
  scroll(input.wheel, screen);
  // The held arrow goes to the same nav_press_ that handle_input() asks for a step on a Move
  // action.
  if (const auto vertical = arrow_vertical(input)) nav_press_.hold(*vertical);
  return ui::screen_transition::None{};
}

// An option click only selects; it takes CONFIRM or Enter to launch. Rows are tested first and a
// hit returns, so one click never both selects and presses a button.
void DropPickerScreen::handle_clicks(ui::ScreenContext& ctx) {
  if (!ctx.input().left_pressed) return;
  const ui::ClippedList list = option_list(frame_screen_size(ctx));
  for (std::size_t i = list.first; i < list.first + list.shown; ++i) {
    const gfx::Rect row = list.row_rect(i);
    // The test uses the 56 px option and not the 64 px row, so a click in the gap between two
    // options selects neither.
    if (!ui::rect_contains({row.x, row.y, row.w, kDropPickerOptionHeight}, pointer_)) continue;
    if (i == 0) {
      selection_.reset();
    } else {
      selection_ = i - 1;
    }
    return;
  }
  if (button_clicked(confirm_, ctx)) {
    confirm_.selected = true;
    launch(ctx);
  } else if (button_clicked(back_, ctx)) {
    back_.selected = true;
    // Taken by the next update, as Escape is.
    back_requested_ = true;
  }
}

void DropPickerScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  // Applies to every kind of action, Escape included: one that settle_ does not admit is dropped,
  // not kept for later.
  if (!settle_.admits(action)) return;
  if (action.kind == ui::InputActionKind::Move) {
    const int step = nav_press_.step(action.value.y);
    if (step != 0) move(static_cast<float>(step), frame_screen_size(ctx));
  } else if (action.kind == ui::InputActionKind::KeyUp || action.kind == ui::InputActionKind::KeyDown) {
    // Arrow keys move once for each action and bypass nav_press_. arrow_step() is dereferenced
    // unchecked, which relies on it having a value for these two kinds.
    move(static_cast<float>(ui::arrow_step(action)->y), frame_screen_size(ctx));
  } else if (action.kind == ui::InputActionKind::KeyEnter) {
    // Names what this Enter would confirm. The region's id is used and not its name, so regions
    // with the same name still give different texts; a selection out of range reads as the
    // default, matching launch().
    const std::string zone = selection_ && *selection_ < regions_.size()
                                 ? fmt::format("drop at {}", regions_[*selection_].region_id.value)
                                 : std::string("drop anywhere");
    if (ctx.key_aimed_at(action, zone)) launch(ctx);
  } else if (action.kind == ui::InputActionKind::KeyEscape) {
    // Taken by the next update: the screen the picker came from must not see
    // this Escape too.
    back_requested_ = true;
  }
}

// Draws one option; entry is the list's index, so regions_ is read at entry - 1. The label is
// tried on one line at 22 px and goes to 18 px and up to two lines only if it is too wide.
void DropPickerScreen::draw_option(gfx::Canvas& canvas, const gfx::Font& font, std::size_t entry,
                                   const gfx::Rect& rect) const {
  const bool chosen = entry == selected_entry();
  canvas.draw_rect(rect, chosen ? kChosenFill : kDropPickerIdleFill);
  canvas.draw_rect_outline(rect, kDropPickerOutline, chosen ? kCyan : kDropPickerIdleOutline);
  const std::string_view label =
      entry == 0 ? (default_label_.empty() ? proto::kMapDefaultLabel : std::string_view(default_label_))
                 : std::string_view(regions_[entry - 1].name);
  const ui::FontMeasure measure(font);
  const float width = rect.w - 2.0f * kDropPickerLabelX;
  std::uint16_t px = ui::text_pixel_size(kDropPickerLabelSize);
  std::vector<std::string> lines{std::string(label)};
  // For a 56 px option the single line's baseline is 36 px below its top: half the height plus 8.
  float baseline = rect.y + rect.h / 2.0f + kLabelBelowMiddle;
  if (measure.width(label, px) > width) {
    px = ui::text_pixel_size(kLongLabelSize);
    lines = ui::wrap_text_within(measure, label, kLongLabelSize, width, kLabelLines);
    const gfx::TextMetrics ink = canvas.measure_text(kInkProbe, font, px);
    // With an ink height of 16, two lines make a block of 36, which leaves 10 px above and below
    // it in a 56 px option.
    const float block = ink.height + kLabelLineStep * static_cast<float>(lines.size() - 1);
    baseline = rect.y + (rect.h - block) / 2.0f + ink.offset_y;
  }
  for (const std::string& line : lines) {
    canvas.draw_text(line, {rect.x + kDropPickerLabelX, baseline}, font, px, chosen ? kCyan : kWhite);
    baseline += kLabelLineStep;
  }
}

void DropPickerScreen::draw(ui::DrawContext& ctx) {
  const gfx::Font font = draw_font(ctx);
  const gfx::Point screen = draw_screen_size(ctx);
  const ui::PanelLayout panel = ui::draw_panel(ctx.canvas, font, panel_spec(), screen, pointer_, false);
  const gfx::Rect& content = panel.content;
  const std::string map_line = fmt::format("Map: {}", proto::map_display_name(map_template_));
  ctx.canvas.draw_text(
      ui::truncate_to_width(font, map_line, content.w - 2.0f * kDropPickerOptionInset, kMapSize),
      {content.x + kDropPickerOptionInset, content.y + kMapLine}, font, ui::text_pixel_size(kMapSize),
      kLight);
  // The options, each a row of the list; the list and its scroll bar end
  // with the last option drawn, not with the gap a next one would take.
  ui::ClippedList list = option_list(screen);
  // Six options give 6 * 64 - 8 = 376. With none shown the formula would give -8, hence the
  // separate zero.
  list.box.h = list.shown == 0 ? 0.0f
                               : kOptionPitch * static_cast<float>(list.shown) -
                                     (kOptionPitch - kDropPickerOptionHeight);
  ui::begin_clipped_list(ctx.canvas, list);
  for (std::size_t i = list.first; i < list.first + list.shown; ++i) {
    const gfx::Rect row = list.row_rect(i);
    const gfx::Rect rect{row.x, row.y, row.w, kDropPickerOptionHeight};
    const gfx::RegionScope option(ctx.canvas, {gfx::RegionKind::ListRow, rect});
    draw_option(ctx.canvas, font, i, rect);
  }
  ui::end_clipped_list(ctx.canvas, list);
  ui::draw_button(ctx.canvas, font, confirm_);
  ui::draw_button(ctx.canvas, font, back_);
  // The keys, left of the buttons.
  const float hint_x = content.x + kDropPickerOptionInset;
  // The hint may use the space up to 10 px short of BACK. On a narrow panel that difference can
  // turn negative, so the width is held at zero.
  draw_hint_line(ctx.canvas, font, kKeyHint,
                 {hint_x, back_.rect.y, std::max(back_.rect.x - kHintGap - hint_x, 0.0f), back_.rect.h},
                 kDropPickerHintSize, kDropPickerHintColour);
}

}  // namespace ferrow::screens
