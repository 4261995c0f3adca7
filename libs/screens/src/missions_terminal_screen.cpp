/*
 * Keeps the state of the missions screen, in its Terminal and Tracker modes, and turns clicks and
 * keys into requests. A missions state arriving through on_client_event is copied into missions_,
 * from which the sorted entries and their sections are rebuilt; the selection, scroll and button
 * labels are then fitted to them. Each update stores the pointer and the time, which the click and
 * request code reads later, and places the buttons and the visible rows. Row slots and the cached
 * detail are derived data: they must be rebuilt or reset when the entries or the selection change.
 * Requests to the server pass through one gate, and abandoning a mission first has to be confirmed
 * in a dialog.
 */
#include "ferrow/screens/missions_terminal_screen.hpp"
#include <utility>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "ferrow/session/display_text.hpp"
#include "ferrow/session/followed_mission.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/mission_view.hpp"
#include "ferrow/ui/ui_action.hpp"

#include "missions_terminal_style.hpp"

namespace ferrow::screens {
namespace {

using namespace missions_style;

// Size of the bucket array in rebuild_entries, which is indexed by the value of a MissionListKind.
// It must stay above the highest of those values.
constexpr std::size_t kKindCount = 4;
// Abandoning a mission asks first, as leaving a party does.
constexpr std::string_view kAbandonTitle = "Abandon Mission";
constexpr std::string_view kAbandonConfirm = "ABANDON";

// The kind of the mission the player's tracker follows, which the HUD's
// tracker shows too; without a session, the one the settings pair names.
std::uint8_t followed_kind(const ui::ScreenContext& ctx) {
  if (ctx.session == nullptr) return ctx.settings_value;
  // Held in a local because followed is a pointer that is still read after the search has
  // returned.
  const std::vector<session::TrackedMission> missions = ctx.session->mission_lists().first;
  const session::TrackedMission* followed = session::followed_mission(missions, ctx.settings_value);
  // Ids are compared as the narrow number that the settings store, so set_track_label narrows the
  // selected mission's id in the same way.
  return followed != nullptr ? static_cast<std::uint8_t>(followed->mission_id) : kNoTrackedMission;
}

}  // namespace

MissionsTerminalScreen::MissionsTerminalScreen(MissionScreenMode mode)
    : mode_(mode),
      menu_(proto::menu_target::MissionsTerminal{}),
      frame_{station_panel(mode == MissionScreenMode::Terminal ? kTerminalTitle : kTrackerTitle, kDesignWidth,
                           kDesignHeight, kBorderStyle)} {
  // Only the buttons' sizes are settled here. Their corners depend on the panel, and update hands
  // those to place_button each frame.
  action_button_.rect = {0.0f, 0.0f, kActionWidth, kMissionsButtonHeight};
  action_button_.style = ui::ButtonStyle::Green;
  track_button_.label = std::string(kTrackLabel);
  track_button_.rect = {0.0f, 0.0f, kTrackWidth, kMissionsButtonHeight};
  track_button_.style = ui::ButtonStyle::Slate;
}

// Depends on the panel alone, so update, draw, the click handling and the arrow keys can each work
// it out and still agree on where things lie.
MissionsLayout MissionsTerminalScreen::layout_for(const ui::PanelLayout& panel) {
  const gfx::Rect& r = panel.rect;
  MissionsLayout layout;
  layout.panel = panel;
  layout.list_x = r.x + kListLeft;
  layout.list_top = r.y + kMissionsListTop;
  layout.list_bottom = r.y + r.h - kListBottomRise;
  layout.detail_x = r.x + kDetailLeft;
  layout.detail_width = r.w - kDetailLeft;
  const float view_top = r.y + kDetailViewTop;
  // The heights and widths stop at zero, so a very small window gives an empty view instead of a
  // negative one, which no part could fit.
  layout.detail_view = {layout.detail_x, view_top, std::max(0.0f, layout.detail_width - kCueStrip / 2.0f),
                        std::max(0.0f, layout.list_bottom - kDetailViewGap - view_top)};
  layout.action_button = {r.x + r.w - kActionRight, r.y + r.h - kButtonRise};
  // Measured from the action button's corner to the Track button's, so kTrackGap has to cover the
  // Track button's own width as well as the space between them.
  layout.track_button = {layout.action_button.x - kTrackGap, layout.action_button.y};
  return layout;
}

// ---- state ----

const MissionListEntry* MissionsTerminalScreen::selected_entry() const {
  // Null for an empty list, so callers have to check. The pointer leads into entries_ and is stale
  // once rebuild_entries has run.
  return cursor_.selected < entries_.size() ? &entries_[cursor_.selected] : nullptr;
}

// Takes in a new missions state and keeps the player's place in it. States of other menus are
// ignored and leave everything as it was.
void MissionsTerminalScreen::apply_missions(const proto::MenuState& state) {
  const auto* incoming = std::get_if<proto::menu_state::Missions>(&state);
  if (incoming == nullptr) return;
  std::optional<proto::MissionId> remembered;
  // The id is copied before the rebuild, because the entry it comes from is destroyed there.
  if (const MissionListEntry* entry = selected_entry()) remembered = entry->mission_id;
  missions_ = proto::copy_menu(*incoming);
  // Any missions state ends the wait for an answer, so the player can act again.
  request_.answered();
  rebuild_entries();

  // The count and the headers' height go in before the scroll is limited, since both are part of
  // how far the list can scroll. A list that became shorter pulls the scroll back with it.
  cursor_.set_count(entries_.size());
  cursor_.extra_height = kHeaderHeight * static_cast<float>(sections_.size());
  cursor_.scroll = std::min(cursor_.scroll, cursor_.max_scroll());
  // The cache is keyed by row and width and would not notice that the mission behind the row has
  // changed.
  detail_.reset();
  if (entries_.empty()) {
    cursor_.selected = 0;
    set_action_label();
    return;
  }
  const auto first_of = [this](auto&& wanted) -> std::optional<std::size_t> {
    const auto found = std::find_if(entries_.begin(), entries_.end(), wanted);
    if (found == entries_.end()) return std::nullopt;
    return static_cast<std::size_t>(found - entries_.begin());
  };
  const auto of_kind = [&first_of](MissionListKind kind) {
    return first_of([kind](const MissionListEntry& entry) { return entry.kind == kind; });
  };
  // The same mission stays selected even if it has moved to another section or row. If it is gone,
  // the first one ready to turn in is taken, then the first in progress, then the first available;
  // a list of completed missions alone falls to row 0.
  std::optional<std::size_t> row;
  if (remembered) {
    row = first_of([id = *remembered](const MissionListEntry& entry) { return entry.mission_id == id; });
  }
  if (!row) row = of_kind(MissionListKind::ReadyToTurnIn);
  if (!row) row = of_kind(MissionListKind::InProgress);
  if (!row) row = of_kind(MissionListKind::Available);
  cursor_.selected = row.value_or(0);
  follow_selection_in_detail();
  keep_selected_in_view();
  set_action_label();
}

// Sorts the missions into one bucket for each kind and then joins the buckets, so every section is
// an unbroken run of rows. The order of the sections is the numeric order of MissionListKind.
void MissionsTerminalScreen::rebuild_entries() {
  entries_.clear();
  sections_.clear();
  if (!missions_) return;
  std::array<std::vector<MissionListEntry>, kKindCount> lists;
  const auto add = [&lists](MissionListKind kind, const std::string& name, proto::MissionId id) {
    lists[static_cast<std::size_t>(kind)].push_back({name, kind, id});
  };
  for (const proto::ActiveMissionSummary& mission : missions_->active) {
    add(proto::mission_ready_to_turn_in(mission) ? MissionListKind::ReadyToTurnIn
                                                 : MissionListKind::InProgress,
        mission.title, mission.mission_id);
  }
  // The Tracker lists active missions only; available and completed ones belong to the Terminal.
  if (mode_ == MissionScreenMode::Terminal) {
    for (const proto::MissionSummary& mission : missions_->available)
      add(MissionListKind::Available, mission.title, mission.mission_id);
    for (const proto::CompletedMissionSummary& mission : missions_->completed)
      add(MissionListKind::Completed, mission.title, mission.mission_id);
  }
  for (std::vector<MissionListEntry>& list : lists) {
    if (list.empty()) continue;
    // std::string orders by unsigned bytes, a shorter prefix first.
    std::stable_sort(list.begin(), list.end(),
                     [](const MissionListEntry& a, const MissionListEntry& b) { return a.name < b.name; });
    // The start is read before the bucket is appended: buckets of 2 and 3 missions give sections
    // that start at 0 and 2. Empty buckets were skipped above, so no header stands without rows.
    sections_.push_back({entries_.size(), list.front().kind});
    std::move(list.begin(), list.end(), std::back_inserter(entries_));
  }
}

// Also the number of headers above the row, its own section's included. With sections starting at
// 0 and 2, row 1 has one header above it and row 2 has two.
std::size_t MissionsTerminalScreen::sections_through(std::size_t row) const {
  return static_cast<std::size_t>(std::count_if(
      sections_.begin(), sections_.end(), [row](const MissionListSection& s) { return s.start <= row; }));
}

// The row's y in the unscrolled list, measured from the list's top. rebuild_rows places its slots
// by the same sum, and the two must agree or the selected row would be scrolled to the wrong
// place.
float MissionsTerminalScreen::row_offset(std::size_t row) const {
  return kHeaderHeight * static_cast<float>(sections_through(row)) + kRowHeight * static_cast<float>(row);
}

void MissionsTerminalScreen::keep_selected_in_view() {
  if (entries_.empty()) return;
  const std::size_t row = cursor_.selected;
  const float offset = row_offset(row);
  // The first row of a section brings its header into view with it; otherwise scrolling up to that
  // row would leave the header cut off.
  const bool starts_section = std::any_of(sections_.begin(), sections_.end(),
                                          [row](const MissionListSection& s) { return s.start == row; });
  // The row's highlight, and the header above the first row of a section.
  const float top = offset - (starts_section ? kHeaderHeight : kRowRise);
  const float bottom = offset + kRowDrop;
  // Scrolls by the least that will do. A row above the view is brought to its top, one below it to
  // its bottom: with a view of 300 and a row ending at 340, a scroll of 0 becomes 40. A row
  // already inside moves nothing.
  if (cursor_.scroll > top) {
    cursor_.scroll = top;
  } else if (bottom - cursor_.scroll > cursor_.view_height) {
    cursor_.scroll = bottom - cursor_.view_height;
  }
  cursor_.scroll = std::clamp(cursor_.scroll, 0.0f, cursor_.max_scroll());
}

void MissionsTerminalScreen::select(std::size_t row) {
  // A row past the end is held at the last entry, and an empty list gives 0, which selected_entry
  // then reports as null.
  cursor_.selected = entries_.empty() ? 0 : std::min(row, entries_.size() - 1);
  follow_selection_in_detail();
  keep_selected_in_view();
  detail_.reset();
  set_action_label();
}

// Sets the button to what act_on_selection would do for the selected kind. Turning in and
// accepting need the Terminal, while abandoning is offered in both modes. The two methods have to
// be changed together.
void MissionsTerminalScreen::set_action_label() {
  const MissionListEntry* entry = selected_entry();
  std::optional<std::pair<std::string_view, ui::ButtonStyle>> label;
  if (entry != nullptr) {
    switch (entry->kind) {
      case MissionListKind::ReadyToTurnIn:
        if (mode_ == MissionScreenMode::Terminal) label = {{"Turn In Mission", ui::ButtonStyle::Green}};
        break;
      case MissionListKind::Available:
        if (mode_ == MissionScreenMode::Terminal) label = {{"Accept Mission", ui::ButtonStyle::Green}};
        break;
      case MissionListKind::InProgress: label = {{"Abandon Mission", ui::ButtonStyle::Red}}; break;
      case MissionListKind::Completed: break;
    }
  }
  // No label means nothing to do, and the button is disabled. That flag also governs whether it is
  // drawn, its key hint and the Enter key.
  action_button_.enabled = label.has_value();
  action_button_.label = label ? std::string(label->first) : std::string();
  if (label) action_button_.style = label->second;
}

void MissionsTerminalScreen::set_track_label(std::uint8_t tracked) {
  const MissionListEntry* entry = selected_entry();
  track_shown_ = entry != nullptr && (entry->kind == MissionListKind::ReadyToTurnIn ||
                                      entry->kind == MissionListKind::InProgress);
  // A hidden button is disabled too, so that code which looks at the enabled flag alone does not
  // act on it.
  if (!track_shown_) {
    track_button_.enabled = false;
    return;
  }
  // The value for no tracked mission is ruled out first, so an id that narrows to the same number
  // is not taken for the tracked one.
  const bool is_tracked =
      tracked != kNoTrackedMission && tracked == static_cast<std::uint8_t>(entry->mission_id);
  track_button_.label = std::string(is_tracked ? kTrackedLabel : kTrackLabel);
  track_button_.style = is_tracked ? ui::ButtonStyle::TextOnly : ui::ButtonStyle::Slate;
  // The mission already tracked shows a label that cannot be pressed, so the same setting is not
  // sent again.
  track_button_.enabled = !is_tracked;
}

// Shared by the button and the Enter key. While an earlier request waits for its answer it does
// nothing, not even opening the abandon question.
void MissionsTerminalScreen::act_on_selection(ui::ScreenContext& ctx) {
  const MissionListEntry* entry = selected_entry();
  if (entry == nullptr || request_.pending(now_)) return;
  const proto::MissionId id = entry->mission_id;
  if (entry->kind == MissionListKind::InProgress) {
    // The id is kept apart from the selection, because a missions state that arrives while the
    // question is open can select another row.
    abandon_id_ = id;
    abandon_dialog_.emplace(std::string(kAbandonTitle), fmt::format("Are you sure you want to abandon {}?", entry->name),
                            std::string(kAbandonConfirm), ui::ButtonStyle::Red);
    // The question stands over the list: the frame's later presses were not
    // meant for it.
    ctx.end_presses();
    return;
  }
  if (mode_ == MissionScreenMode::Tracker) return;
  switch (entry->kind) {
    case MissionListKind::ReadyToTurnIn: send_request(ctx, proto::client_msg::TurnInMission{id}); break;
    case MissionListKind::Available: send_request(ctx, proto::client_msg::AcceptMission{id}); break;
    default: break;
  }
}

void MissionsTerminalScreen::send_request(ui::ScreenContext& ctx, proto::ClientMessage message) {
  // The message is queued only if the gate opens; otherwise it is dropped, not held for later.
  if (request_.begin(now_)) queue_message(ctx, std::move(message));
}

void MissionsTerminalScreen::answer_abandon_dialog(ui::ScreenContext& ctx) {
  // The result is read first, as the reset destroys the dialog that holds it.
  const bool confirmed = abandon_dialog_->result == ui::ConfirmResult::Confirmed;
  abandon_dialog_.reset();
  if (confirmed) send_request(ctx, proto::client_msg::AbandonMission{abandon_id_});
}

// ---- update and input ----

void MissionsTerminalScreen::rebuild_rows(const MissionsLayout& layout) {
  // Rebuilt from nothing for the present scroll. The slots serve both the drawing and the hit
  // test, so a press lands on the row that is seen there.
  row_slots_.clear();
  const float area = layout.list_bottom - layout.list_top;
  // Written as a negation so that a NaN area is turned away too. A scroll that is not finite could
  // not be turned into a row index below.
  if (!(area > 0.0f) || !std::isfinite(cursor_.scroll)) return;
  // Rows lying wholly inside the list area, found section by section without
  // walking the rows above or below it.
  for (std::size_t k = 0; k < sections_.size(); ++k) {
    const std::size_t start = sections_[k].start;
    const std::size_t end = k + 1 < sections_.size() ? sections_[k + 1].start : entries_.size();
    // Above any row of section k stand k + 1 headers, the same count that sections_through gives.
    const float headers = kHeaderHeight * static_cast<float>(k + 1);
    // Solves for the first row whose top is not above the list, then steps back one in case of
    // rounding. If the division gives 6.2, the ceiling is 7 and the walk starts at 6; the test in
    // the loop drops row 6 again.
    const float first = std::ceil((cursor_.scroll + kRowRise - headers) / kRowHeight) - 1.0f;
    // Compared as floats before the conversion: a negative value, or one past the section's end,
    // never reaches the cast to an unsigned index.
    const std::size_t from = first <= static_cast<float>(start) ? start
                             : first >= static_cast<float>(end) ? end
                                                                : static_cast<std::size_t>(first);
    for (std::size_t row = from; row < end; ++row) {
      const float offset = headers + kRowHeight * static_cast<float>(row) - cursor_.scroll;
      // Rows only go further down from here, so the rest of this section cannot fit either.
      if (offset + kRowDrop > area) break;
      if (offset - kRowRise < 0.0f) continue;
      const float y = layout.list_top + offset;
      row_slots_.push_back({row, y, {layout.list_x, y - kRowRise, kListWidth, kRowHeight}});
    }
  }
}

ui::ScreenTransition MissionsTerminalScreen::update(ui::ScreenContext& ctx, float /*dt*/) {
  menu_.request(ctx);
  // Stored for the calls that follow in the frame: the drawing and the press handling read
  // pointer_, and the request gate reads now_.
  pointer_ = frame_pointer(ctx);
  now_ = frame_time(ctx);
  // While the question is open the screen behind it stands still: no scrolling, no hover and no
  // new row slots.
  if (abandon_dialog_) {
    abandon_dialog_->place(ctx, frame_screen_size(ctx));
    return ui::screen_transition::None{};
  }
  const MissionsLayout layout = layout_for(frame_.layout(ctx));
  // The wait is told whether missions are still lacking. Its choice to retry or close is carried
  // out here, just as it is when it comes from a click or a key.
  answer_wait(ctx, wait_.update(ctx, !missions_, layout.panel.content));
  if (wait_.gave_up()) return ui::screen_transition::None{};
  last_detail_view_ = layout.detail_view.h;
  // A list whose view changed height (a first frame, a resized window) keeps
  // the selected row in view.
  const float view_height = std::min(kViewHeight, std::max(0.0f, layout.list_bottom - layout.list_top));
  // cursor_ must have the new height before the selected row is brought into view, since the
  // scroll is worked out from it.
  if (view_height != cursor_.view_height) {
    cursor_.view_height = view_height;
    keep_selected_in_view();
  }
  if (const std::optional<float> arrow = arrow_vertical(ctx.input())) cursor_.hold(*arrow, frame_time(ctx));
  place_button(action_button_, layout.action_button, pointer_);
  place_button(track_button_, layout.track_button, pointer_);
  // Set anew each frame, because the tracked mission can change in the settings or the session
  // without any input on this screen.
  set_action_label();
  set_track_label(followed_kind(ctx));
  // place_button ran for the hidden button as well, so its hover is taken back.
  if (!track_shown_) track_button_.hovered = false;
  rebuild_rows(layout);
  // The wheel scrolls the detail pane under the pointer, else the list.
  if (ui::rect_contains(layout.detail_view, pointer_)) {
    scroll_detail(ctx.input().wheel);
  } else {
    cursor_.scroll_wheel(ctx.input().wheel);
  }
  return ui::screen_transition::None{};
}

void MissionsTerminalScreen::handle_clicks(ui::ScreenContext& ctx) {
  // The open question takes every click, including those outside it, so nothing behind it can be
  // pressed.
  if (abandon_dialog_) {
    if (abandon_dialog_->take_click(ctx, frame_screen_size(ctx))) answer_abandon_dialog(ctx);
    return;
  }
  if (!ctx.input().left_pressed) return;
  const MissionsLayout layout = layout_for(frame_.layout(ctx));
  if (wait_.gave_up()) {
    // Only the close box and the wait's buttons are shown.
    if (layout.panel.close_clicked) {
      queue_close(ctx);
    } else {
      answer_wait(ctx, wait_.handle_clicks(ctx));
    }
    return;
  }
  handle_press(ctx, layout);
}

void MissionsTerminalScreen::follow_selection_in_detail() {
  const MissionListEntry* entry = selected_entry();
  const std::optional<proto::MissionId> shown =
      entry != nullptr ? std::optional<proto::MissionId>(entry->mission_id) : std::nullopt;
  // Compares missions and not rows: a refresh that moves the same mission to another row keeps the
  // reading position, while a different mission starts from the top.
  if (shown == detail_mission_) return;
  detail_mission_ = shown;
  detail_scroll_ = 0.0f;
}

void MissionsTerminalScreen::scroll_detail(float wheel) {
  if (!std::isfinite(wheel) || std::fabs(wheel) < ui::kWheelThreshold) return;
  // The content's height comes from the last drawing and the view's from the last update. Content
  // of 400 in a view of 300 can scroll by 100, and content that fits cannot scroll at all.
  const float limit = std::max(0.0f, detail_height_ - last_detail_view_);
  detail_scroll_ = std::clamp(detail_scroll_ - wheel * cursor_.wheel_step * kRowHeight, 0.0f, limit);
}

// One press does one thing: the close box comes first, then the rows, then Track, then the action
// button, and the first that is hit ends the search.
void MissionsTerminalScreen::handle_press(ui::ScreenContext& ctx, const MissionsLayout& layout) {
  if (layout.panel.close_clicked) {
    queue_close(ctx);
    return;
  }
  for (const RowSlot& slot : row_slots_) {
    if (ui::rect_contains(slot.rect, pointer_)) {
      select(slot.row);
      // select renews only the action button's label; the Track button has to be matched to the
      // new mission separately.
      set_track_label(followed_kind(ctx));
      return;
    }
  }
  if (track_shown_ && button_clicked(track_button_, ctx)) {
    track_button_.selected = true;
    track_selection(ctx);
    return;
  }
  if (button_clicked(action_button_, ctx)) {
    action_button_.selected = true;
    act_on_selection(ctx);
  }
}

void MissionsTerminalScreen::track_selection(ui::ScreenContext& ctx) const {
  if (const MissionListEntry* entry = selected_entry()) {
    // The action carries both settings values, so the flag is sent back as it stands and only the
    // tracked mission is replaced.
    ctx.actions.push_back(ui::ui_action::ApplySettings{static_cast<std::uint8_t>(ctx.settings_flag ? 1 : 0),
                                                       static_cast<std::uint8_t>(entry->mission_id)});
  }
}

// Ties a key to the button's label and the selected mission, with -1 for no selection. If either
// changes the text differs, so a later Enter of the same burst is not taken for a command on
// something else.
std::string MissionsTerminalScreen::key_meaning(std::string_view label) const {
  const MissionListEntry* entry = selected_entry();
  return fmt::format("{} {}", label, entry != nullptr ? static_cast<int>(entry->mission_id) : -1);
}

// Names only the keys that would have an effect now, by the same flags that handle_input checks.
std::string MissionsTerminalScreen::key_hint() const {
  std::string hint = "Up/Down: Select";
  if (action_button_.enabled) {
    // The action button's label without its "Mission".
    std::string_view verb = action_button_.label;
    // "Turn In Mission" becomes "Turn In"; a label without that ending is kept whole.
    if (const std::size_t end = verb.rfind(" Mission"); end != std::string_view::npos) verb = verb.substr(0, end);
    hint += fmt::format(" | Enter: {}", verb);
  }
  if (track_shown_ && track_button_.enabled) hint += " | T: Track";
  hint += mode_ == MissionScreenMode::Tracker ? " | P/Esc: Close" : " | E/Esc: Close";
  return hint;
}

void MissionsTerminalScreen::answer_wait(ui::ScreenContext& ctx, ReplyWait::Choice choice) {
  switch (choice) {
    case ReplyWait::Choice::Retry: menu_.rearm(); break;
    case ReplyWait::Choice::Close: queue_close(ctx); break;
    case ReplyWait::Choice::None: break;
  }
}

void MissionsTerminalScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  // The question takes its own keys.
  if (abandon_dialog_) {
    if (abandon_dialog_->take_key(ctx, action)) answer_abandon_dialog(ctx);
    return;
  }
  if (wait_.gave_up()) {
    answer_wait(ctx, wait_.handle_input(ctx, action));
    return;
  }
  if (!wait_.admits(action)) return;
  // Enter is the action button's key and T the Track button's;
  // the rest of a burst that changed what the button does leaves it be.
  if (is_accept(action)) {
    if (action_button_.enabled && ctx.key_aimed_at(action, key_meaning(action_button_.label))) {
      act_on_selection(ctx);
    }
    return;
  }
  if (action.kind == ui::InputActionKind::KeyT) {
    if (track_shown_ && track_button_.enabled && ctx.key_aimed_at(action, key_meaning(track_button_.label))) {
      track_selection(ctx);
    }
    return;
  }
  switch (action.kind) {
    case ui::InputActionKind::Move:
      step_selection(ctx, action.value.y, false);
      break;
    case ui::InputActionKind::KeyUp:
    case ui::InputActionKind::KeyDown:
      // The dereference relies on arrow_step giving a step for both of these keys. The true marks
      // a single press, in contrast to the Move action above.
      step_selection(ctx, static_cast<float>(ui::arrow_step(action)->y), true);
      break;
    case ui::InputActionKind::KeyE:
    case ui::InputActionKind::KeyEscape:
      if (ctx.key_aimed_at(action, kCloseMeaning)) queue_close(ctx);
      break;
    case ui::InputActionKind::KeyP:
      // P closes the Tracker only, while E and Escape above close the screen in both modes.
      if (mode_ == MissionScreenMode::Tracker && ctx.key_aimed_at(action, kCloseMeaning)) queue_close(ctx);
      break;
    default: break;
  }
}

// The buttons follow the selection at once: an Enter later in the same
// frame acts on the mission the arrow moved to, with that mission's label.
void MissionsTerminalScreen::step_selection(const ui::ScreenContext& ctx, float vertical, bool pressed) {
  // The cursor is used only to choose the row. Its scroll is put back afterwards, so that
  // keep_selected_in_view, called from select, decides the scrolling and takes the section headers
  // into account.
  const float scroll = cursor_.scroll;
  const double now = frame_time(ctx);
  if (!(pressed ? cursor_.press(vertical, now) : cursor_.move(vertical, now))) return;
  cursor_.scroll = scroll;
  select(cursor_.selected);
  set_action_label();
  set_track_label(followed_kind(ctx));
  // The rows drawn this frame, and hit by the next press, follow the scroll.
  rebuild_rows(layout_for(frame_.layout(ctx)));
}

bool MissionsTerminalScreen::on_client_event(const session::ClientEvent& event) {
  // A refusal is offered to the wait before anything else, along with whether missions are still
  // lacking.
  if (wait_.take_refusal(event, !missions_)) return true;
  const proto::MenuState* state = menu_state_of(event);
  if (state == nullptr) return false;
  apply_missions(*state);
  return true;
}

}  // namespace ferrow::screens
