/*
 * Runs a party's ready check: it counts down to the drop, lets the player pick a loadout and then
 * report ready, and closes on a cancel, after a launch or when the server stays silent too long.
 * The check has two stages split by loadout_chosen_, which decides what clicks, Enter and drawing
 * refer to. update advances the clocks and sets button places and labels, so it has to run before
 * a frame's clicks and drawing. Input becomes session commands, while on_client_event only records
 * the server's answers, and the next update acts on them.
 */
#include "ferrow/screens/party_ready_screen.hpp"
#include <utility>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "ferrow/session/client_event.hpp"
#include "ferrow/session/display_text.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/station_view.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/text_fit.hpp"
#include "ferrow/ui/ui_action.hpp"

#include "palette.hpp"

namespace ferrow::screens {
namespace {

using gfx::Color;

constexpr std::string_view kPartyTitle = "PARTY DROP - READY CHECK";
constexpr std::uint8_t kPartyBorderStyle = 0;

constexpr float kPartyButtonWidth = 200.0f;
constexpr float kPartyButtonHeight = 45.0f;
constexpr float kPartyInitialButtonHeight = 32.0f;
// The button width of 200 plus 10, so the left buttons end 10 px before the centre line and, with
// kRightColumn, the columns stand 20 px apart.
constexpr float kLeftColumn = 210.0f;  // from the panel's centre line to the left buttons
constexpr float kRightColumn = 10.0f;
// From the panel's bottom to the buttons' top: the lower row ends 35 px above
// it, leaving the key hint its strip.
constexpr float kLowerRow = 80.0f;
// The upper buttons end 95 px above the panel's bottom (140 - 45), which leaves 15 px before the
// lower row starts at 80.
constexpr float kUpperRow = 140.0f;

constexpr float kTextX = 30.0f;
// Names start after the leader's "* " mark (measured), and never nearer the
// panel's side than this.
constexpr float kNameX = 40.0f;
constexpr std::string_view kLeaderMark = "* ";
// Where the ready mark starts, counted back from the panel's right side; draw also ends the name
// column by it.
constexpr float kMarkRight = 120.0f;
constexpr float kTimeRight = 130.0f;
constexpr float kHeaderLine = 15.0f;
constexpr float kDropLine = 35.0f;
constexpr float kFirstMember = 60.0f;
constexpr float kMemberRowDrop = 8.0f;  // a member row ends this far below its baseline
constexpr float kPartyBarGap = 10.0f;
constexpr float kPartyBarInset = 20.0f;
constexpr float kPartyBarHeight = 8.0f;
// "{}s remaining" and "DEPLOYING..." stand above the bar with room under
// their descenders, not on it.
constexpr float kBarTextRise = 10.0f;
constexpr float kTextRight = 10.0f;
constexpr float kPartyLabelX = 150.0f;
// Keeps the baseline 6 px above the upper buttons' top edge.
constexpr float kLabelAbove = 146.0f;  // "Choose your loadout:" baseline, above the panel's bottom
// The key hint's strip, under the lower buttons and inside the border: its
// baseline above the panel's bottom.
constexpr float kPartyHintInset = 10.0f;
constexpr float kHintAbove = 12.0f;
constexpr float kMinHintSize = 11.0f;
// In seconds, and exclusive: at exactly 10 the time is still drawn light.
constexpr float kRedBelow = 10.0f;

constexpr float kPartyLineSize = 16.0f;
constexpr float kPartySmallSize = 14.0f;
constexpr float kMemberSize = 18.0f;

using palette::kLight;
using palette::kRed;
constexpr Color kPartyGrey{0.471f, 0.471f, 0.565f, 1.0f};
using palette::kAmber;
using palette::kGreen;
constexpr Color kPartyBarBack{0.102f, 0.102f, 0.180f, 0.78f};
constexpr Color kFaintLight{0.784f, 0.784f, 0.831f, 0.78f};
constexpr Color kFaintGrey{0.471f, 0.471f, 0.565f, 0.78f};

ui::Button make_party_button(std::string_view label, ui::ButtonStyle style) {
  ui::Button button;
  button.label = std::string(label);
  button.style = style;
  // The position and height are placeholders until place_buttons sets them; only the width stays.
  button.rect = {0.0f, 0.0f, kPartyButtonWidth, kPartyInitialButtonHeight};
  return button;
}

// Keeps the server's order, which is also the order of the rows in draw.
std::vector<PartyReadyScreen::Member> members_of(const proto::server_msg::PartyDropInitiated& drop) {
  std::vector<PartyReadyScreen::Member> members;
  members.reserve(drop.members.size());
  for (const auto& member : drop.members) members.push_back({member.display_name, member.player_id, member.ready});
  return members;
}

void party_text(gfx::Canvas& canvas, const gfx::Font& font, std::string_view line, float x, float y,
                float size, Color colour) {
  canvas.draw_text(line, {x, y}, font, ui::text_pixel_size(size), colour);
}

// Draws `line` so that it ends at `right`.
void text_ending_at(gfx::Canvas& canvas, const gfx::Font& font, std::string_view line, float right, float y,
                    float size, Color colour) {
  // Measured at the same pixel size party_text draws with, or the line would not end at `right`.
  const float width = canvas.measure_text(line, font, ui::text_pixel_size(size)).width;
  party_text(canvas, font, line, right - width, y, size, colour);
}

}  // namespace

// The leader starts with the loadout chosen and ready already sent, so that player goes straight
// to the second stage and send_ready does nothing for them. The countdown is capped at
// kMaxCountdown, and its starting value is kept as the full length of the bar. Some initialisers
// read countdown_ and is_leader_, so the class has to declare those two before the members that
// depend on them.
PartyReadyScreen::PartyReadyScreen(MapTemplate map, std::uint64_t leader_id, std::uint64_t own_id,
                                   std::vector<Member> members, std::uint32_t countdown_secs,
                                   proto::DropTarget drop_target, std::optional<std::string> region_label)
    : drop_target_(std::move(drop_target)),
      members_(std::move(members)),
      ready_(make_party_button("READY", ui::ButtonStyle::Green)),
      leave_(make_party_button("CANCEL", ui::ButtonStyle::Red)),
      own_loadout_(make_party_button("YOUR LOADOUT", ui::ButtonStyle::Green)),
      starter_(make_party_button("STANDARD ISSUE", ui::ButtonStyle::Blue)),
      region_label_(std::move(region_label)),
      leader_id_(leader_id),
      countdown_(static_cast<float>(std::min(countdown_secs, kMaxCountdown))),
      countdown_total_(countdown_),
      is_leader_(own_id == leader_id),
      loadout_chosen_(is_leader_),
      ready_sent_(is_leader_),
      map_template_(map) {}

// The message's map_name becomes the region label, which draw prefers to the region's number.
PartyReadyScreen::PartyReadyScreen(const proto::server_msg::PartyDropInitiated& drop, std::uint64_t own_id)
    : PartyReadyScreen(drop.map_template, drop.leader_id, own_id, members_of(drop), drop.countdown,
                       drop.drop_target, drop.map_name) {}

std::size_t PartyReadyScreen::rows_shown() const {
  return std::min(members_.size(), kMaxRows);
}

// Rounds down, so 9.8 shows as 9 and the whole last second shows as 0. The cast relies on update
// keeping countdown_ at zero or above.
std::uint32_t PartyReadyScreen::seconds_left() const {
  return static_cast<std::uint32_t>(countdown_);
}

// The height depends on the rows shown, so the panel can shrink when a member leaves. Both layout
// and draw take their spec from here, which keeps the placed buttons in line with the drawn panel.
ui::PanelSpec PartyReadyScreen::panel_spec() const {
  const float height =
      std::max(kBaseHeight, kHeightBeforeRows + kMemberPitch * static_cast<float>(rows_shown()));
  return station_panel(kPartyTitle, kDesignWidth, height, kPartyBorderStyle);
}

ui::PanelLayout PartyReadyScreen::layout(gfx::Point screen) const {
  return ui::layout_panel(panel_spec(), screen, {}, false);
}

// Without a snapshot the player counts as unarmed, so the standard issue is offered.
bool PartyReadyScreen::weapon_equipped(const ui::ScreenContext& ctx) {
  return ctx.snapshot != nullptr && ctx.snapshot->local_player.weapon_type.has_value();
}

// Sends at most once, since nothing here clears ready_sent_ again. This message is also the first
// the server hears of the loadout: picking one only sets use_starter_, which goes out as 1 for the
// standard issue and 0 for anything else.
void PartyReadyScreen::send_ready(ui::ScreenContext& ctx) {
  if (ready_sent_) return;
  ready_sent_ = true;
  ctx.actions.push_back(ui::ui_action::SendSessionCommand{
      proto::client_msg::PartyDropReady{static_cast<std::uint8_t>(use_starter_ == 1 ? 1 : 0)}});
}

// A repeat within kLeaveInterval of the last request is dropped. Sending does not close the
// screen; it stays up until the server's cancel arrives or update gives up. The leader calls off
// the whole drop, while a member only leaves it.
void PartyReadyScreen::send_leave(ui::ScreenContext& ctx) {
  if (last_leave_ && elapsed_ - *last_leave_ < kLeaveInterval) return;
  last_leave_ = elapsed_;
  if (is_leader_) {
    ctx.actions.push_back(ui::ui_action::SendSessionCommand{proto::client_msg::CancelPartyDrop{}});
  } else {
    ctx.actions.push_back(ui::ui_action::SendSessionCommand{proto::client_msg::LeavePartyDrop{}});
  }
}

// With the centre at 300 and the bottom at 400, the left column spans 90 to 290 and the right one
// 310 to 510; the lower row spans 320 to 365 and the upper one 260 to 305. All four are placed in
// both stages, so the stage check in handle_click is what keeps the undrawn ones from acting.
void PartyReadyScreen::place_buttons(const ui::PanelLayout& layout) {
  const float centre = layout.rect.x + layout.rect.w / 2.0f;
  const float bottom = layout.rect.y + layout.rect.h;
  for (ui::Button* button : {&ready_, &leave_, &own_loadout_, &starter_}) button->rect.h = kPartyButtonHeight;
  place_button(ready_, {centre - kLeftColumn, bottom - kLowerRow}, pointer_);
  place_button(leave_, {centre + kRightColumn, bottom - kLowerRow}, pointer_);
  place_button(own_loadout_, {centre - kLeftColumn, bottom - kUpperRow}, pointer_);
  place_button(starter_, {centre + kRightColumn, bottom - kUpperRow}, pointer_);
}

void PartyReadyScreen::handle_click(ui::ScreenContext& ctx) {
  if (!ctx.input().left_pressed) return;
  // The stage is read once per press, so the click that picks a loadout cannot also report ready.
  if (loadout_chosen_) {
    if (button_clicked(ready_, ctx)) {
      ready_.selected = true;
      send_ready(ctx);
    } else if (button_clicked(leave_, ctx)) {
      leave_.selected = true;
      send_leave(ctx);
    }
    return;
  }
  if (button_clicked(own_loadout_, ctx)) {
    own_loadout_.selected = true;
    use_starter_ = 0;
    loadout_chosen_ = true;
  } else if (button_clicked(starter_, ctx)) {
    starter_.selected = true;
    use_starter_ = 1;
    loadout_chosen_ = true;
  } else if (button_clicked(leave_, ctx)) {
    leave_.selected = true;
    send_leave(ctx);
  }
}

ui::ScreenTransition PartyReadyScreen::update(ui::ScreenContext& ctx, float dt) {
  if (cancelled_) return ui::screen_transition::Pop{};
  // A negative, infinite or NaN step counts as zero; a NaN would otherwise stick in the clocks and
  // keep the timeout from ever being reached.
  const float step = std::isfinite(dt) && dt > 0.0f ? dt : 0.0f;
  if (launching_) {
    // The answers that came with the launch are drawn before the check closes.
    launched_for_ += step;
    if (launched_for_ >= kLaunchHoldSeconds) return ui::screen_transition::Pop{};
    return ui::screen_transition::None{};
  }
  elapsed_ += step;
  const float left = countdown_ - step;
  // Only the part of the step past zero counts. With 0.1 s left and a step of 0.25, overdue_ grows
  // by 0.15, and by the full step from the next frame on.
  if (left < 0.0f) overdue_ += std::min(step, -left);
  countdown_ = std::max(0.0f, left);
  if (overdue_ >= kGiveUpSeconds) {
    // No launch and no cancel came: leave the drop rather than hold the input.
    send_leave(ctx);
    ctx.actions.push_back(ui::ui_action::ShowToast{std::nullopt, std::string(kTimedOutNotice), kNoticeToastKind});
    return ui::screen_transition::Pop{};
  }
  pointer_ = frame_pointer(ctx);
  // Set on each running frame because handle_input also passes this label as the meaning of
  // Escape.
  leave_.label = is_leader_ ? "CANCEL" : "LEAVE";
  place_buttons(layout(frame_screen_size(ctx)));
  // Read anew each frame, so equipping or dropping a weapon during the first stage switches the
  // standard issue button off or on.
  const bool armed = weapon_equipped(ctx);
  if (loadout_chosen_) {
    ready_.enabled = !ready_sent_;
    ready_.label = ready_sent_ ? "READY!" : "READY";
    // Comes after place_buttons, which works with the pointer, so a disabled button keeps no
    // hover.
    if (!ready_.enabled) ready_.hovered = false;
  } else {
    starter_.enabled = !armed;
    starter_.label = armed ? "WEAPON EQUIPPED" : "STANDARD ISSUE";
    if (!starter_.enabled) starter_.hovered = false;
  }
  return ui::screen_transition::None{};
}

void PartyReadyScreen::handle_clicks(ui::ScreenContext& ctx) {
  // Called off, or the drop is on its way: nothing is left to choose.
  if (cancelled_ || launching_) return;
  handle_click(ctx);
}

void PartyReadyScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  if (launching_) return;  // the drop is on its way: nothing is left to choose
  // Enter accepts the loadout, then readies: the rest of the burst
  // that accepted does not go on to ready.
  if (is_accept(action)) {
    if (!loadout_chosen_) {
      if (!ctx.key_aimed_at(action, "accept the loadout")) return;
      // Enter picks the player's own loadout when a weapon is equipped and the standard issue
      // otherwise, so it never takes the choice that update has disabled.
      use_starter_ = weapon_equipped(ctx) ? 0 : 1;
      loadout_chosen_ = true;
    } else if (ctx.key_aimed_at(action, "ready")) {
      send_ready(ctx);
    }
  } else if (action.kind == ui::InputActionKind::KeyEscape && ctx.key_aimed_at(action, leave_.label)) {
    send_leave(ctx);
  }
}

// Returns true for the four party drop events it handles, even when a member id matches nobody,
// and false for the rest. Closing is left to update, where a cancel wins over a launch.
bool PartyReadyScreen::on_client_event(const session::ClientEvent& event) {
  if (const auto* ready = std::get_if<session::client_event::PartyDropMemberReady>(&event)) {
    for (Member& member : members_)
      if (member.player_id == ready->player_id) member.ready = true;
    return true;
  }
  if (const auto* left = std::get_if<session::client_event::PartyDropMemberLeft>(&event)) {
    // The others keep their order, and the row count and panel height follow from the shorter
    // list.
    std::erase_if(members_, [id = left->player_id](const Member& member) { return member.player_id == id; });
    return true;
  }
  if (std::holds_alternative<session::client_event::PartyDropCancelled>(event)) {
    cancelled_ = true;
    return true;
  }
  if (const auto* launching = std::get_if<session::client_event::PartyDropLaunching>(&event)) {
    launching_ = true;
    launch_value_ = launching->value;
    return true;
  }
  return false;
}

void PartyReadyScreen::draw(ui::DrawContext& ctx) {
  const gfx::Font font = draw_font(ctx);
  gfx::Canvas& canvas = ctx.canvas;
  const gfx::Point screen = draw_screen_size(ctx);
  // The close box is only drawn: the server's events end the ready check.
  const ui::PanelLayout panel = ui::draw_panel(canvas, font, panel_spec(), screen, pointer_, false);
  const float px = panel.rect.x;
  const float py = panel.rect.y;
  const float pw = panel.rect.w;
  const float ph = panel.rect.h;
  const float top = panel.content.y;

  party_text(canvas, font, fmt::format("Map: {}", proto::map_display_name(map_template_)), px + kTextX,
             top + kHeaderLine, kPartyLineSize, kLight);
  // The colour tests the exact time and the text the rounded one: 9.7 shows as a red 9s.
  party_text(canvas, font, fmt::format("Time: {}s", seconds_left()), px + pw - kTimeRight, top + kHeaderLine,
             kPartyLineSize, countdown_ < kRedBelow ? kRed : kLight);
  // The zone as the leader's picker named it, whenever the server says so:
  // a map's default zone may have a name of its own too.
  std::string drop_line = "Drop: Map Default";
  // An empty label counts as none; then a region target shows its number, and any other target
  // keeps the default text.
  if (region_label_ && !region_label_->empty()) {
    drop_line = fmt::format("Drop: {}", *region_label_);
  } else if (const auto* region = std::get_if<proto::drop_target::Region>(&drop_target_)) {
    drop_line = fmt::format("Drop: Region #{}", region->value.value);
  }
  party_text(canvas, font, ui::truncate_to_width(font, drop_line, pw - 2.0f * kTextX, kPartySmallSize),
             px + kTextX, top + kDropLine, kPartySmallSize, kPartyGrey);

  const std::size_t rows = rows_shown();
  const bool more = members_.size() > rows;
  // When members don't all fit, the last row is given up for the count. With 8 rows and 9 members,
  // 7 are named and the last row reads "+2 more".
  const std::size_t named = more ? rows - 1 : rows;
  float y = top + kFirstMember;
  const float name_x =
      std::max(kNameX, kTextX + canvas.measure_text(kLeaderMark, font, ui::text_pixel_size(kMemberSize)).width);
  // The room between the name's start and the ready mark, less a 10 px gap. On a panel 600 wide
  // with names at 50 that is 600 - 120 - 50 - 10 = 420.
  const float name_width = pw - kMarkRight - name_x - kTextRight;
  // The member rows are a list that says how many it leaves out.
  const float rows_top = y - kMemberPitch + kMemberRowDrop;
  // Stays open across the rows and has to be closed by the end_region below, so an early return in
  // between would leave it open.
  canvas.begin_region(
      {gfx::RegionKind::List,
       {px + kPartyBarInset, rows_top, pw - 2.0f * kPartyBarInset, kMemberPitch * static_cast<float>(rows)},
       static_cast<std::uint32_t>(members_.size() - named)});
  for (std::size_t i = 0; i < named; ++i) {
    const Member& member = members_[i];
    if (member.player_id == leader_id_)
      party_text(canvas, font, kLeaderMark, px + kTextX, y, kMemberSize, kAmber);
    party_text(canvas, font, ui::truncate_to_width(font, member.name, name_width, kMemberSize), px + name_x,
               y, kMemberSize, kLight);
    party_text(canvas, font, member.ready ? "[READY]" : "[...]", px + pw - kMarkRight, y, kMemberSize,
               member.ready ? kGreen : kAmber);
    y += kMemberPitch;
  }
  if (more) {
    // The scope lasts to the end of this block, so the cue closes before the list region around
    // it.
    const gfx::RegionScope cue(canvas, {gfx::RegionKind::Cue, {px + name_x, y - kMemberPitch + kMemberRowDrop,
                                                                name_width, kMemberPitch}});
    party_text(canvas, font, fmt::format("+{} more", members_.size() - named), px + name_x, y, kMemberSize,
               kPartyGrey);
    y += kMemberPitch;
  }
  canvas.end_region();

  // Follows the last row drawn, so the bar moves down as the party grows.
  const float bar_y = y + kPartyBarGap;
  const float bar_width = pw - 2.0f * kPartyBarInset;
  canvas.draw_rect({px + kPartyBarInset, bar_y, bar_width, kPartyBarHeight}, kPartyBarBack);
  // This changes only the picture: the countdown runs on until the launch event sets launching_.
  // An empty list counts as all ready.
  const bool all_ready = std::all_of(members_.begin(), members_.end(), [](const Member& m) { return m.ready; });
  if (all_ready || launching_) {
    canvas.draw_rect({px + kPartyBarInset, bar_y, bar_width, kPartyBarHeight}, kGreen);
    text_ending_at(canvas, font, "DEPLOYING...", px + pw - kPartyBarInset, bar_y - kBarTextRise,
                   kPartySmallSize, kGreen);
  } else {
    // The share of time left, from 1 down to 0; the check avoids dividing by zero when the
    // countdown began at 0.
    const float f = countdown_total_ > 0.0f ? countdown_ / countdown_total_ : 0.0f;
    // The bar shrinks towards its left end and turns from light blue to red. At f = 1 the colour
    // is (0.392, 0.784, 1), at 0.5 (0.696, 0.392, 0.5) and at 0 (1, 0, 0).
    canvas.draw_rect({px + kPartyBarInset, bar_y, bar_width * f, kPartyBarHeight},
                     {0.392f + 0.608f * (1.0f - f), 0.784f * f, f, 1.0f});
    text_ending_at(canvas, font, fmt::format("{}s remaining", seconds_left()), px + pw - kPartyBarInset,
                   bar_y - kBarTextRise, kPartySmallSize, kFaintLight);
  }

  if (!loadout_chosen_) {
    party_text(canvas, font, "Choose your loadout:", px + kPartyLabelX, py + ph - kLabelAbove, kMemberSize,
               kLight);
    ui::draw_button(canvas, font, own_loadout_);
    ui::draw_button(canvas, font, starter_);
  } else {
    ui::draw_button(canvas, font, ready_);
  }
  ui::draw_button(canvas, font, leave_);
  std::string_view hint = "[ENTER] Ready  |  [ESC] Cancel";
  // The leader never sees the first stage, so only members need the "Accept" wording.
  if (!is_leader_) {
    hint = loadout_chosen_ ? "[ENTER] Ready  |  [ESC] Leave" : "[ENTER] Accept  |  [ESC] Leave";
  }
  // Centred in its strip, set smaller or cut rather than reach the border.
  const ui::FittedLine fitted =
      ui::fit_line(ui::FontMeasure(font), hint, pw - 2.0f * kPartyHintInset, kPartySmallSize, kMinHintSize);
  // Measured at the size fit_line settled on, which may be below kPartySmallSize, so the line
  // stays centred.
  const float hint_width = canvas.measure_text(fitted.text, font, fitted.size).width;
  canvas.draw_text(fitted.text, {px + (pw - hint_width) / 2.0f, py + ph - kHintAbove}, font, fitted.size,
                   kFaintGrey);
}

}  // namespace ferrow::screens
