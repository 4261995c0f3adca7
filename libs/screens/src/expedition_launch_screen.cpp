/*
 * Takes the player from a destination in the drop-pod lists to a loadout and turns the finished
 * choice into a launch. update must run first in a frame: it refreshes the pointer and the
 * availability, clears the flags that mark input as used, and launches once step_ is LoadoutReady.
 * Clicks and keys then act according to step_, and on_client_event moves step_ on when an answer
 * arrives. Entries share one flat index, missions, then keys, then locations, while chosen_ holds
 * the destination's identity so that it can be found again in new lists.
 */
#include "ferrow/screens/expedition_launch_screen.hpp"
#include <utility>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include <fmt/format.h>

#include "ferrow/screens/drop_picker_screen.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/session/display_text.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/station_view.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/press_rules.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::screens {
namespace {

constexpr std::string_view kLocationTitle = "SELECT DROP LOCATION";
constexpr std::string_view kLoadoutTitle = "DROP POD LOADOUT SELECTION";
constexpr std::uint8_t kLocationBorder = 4;
constexpr std::uint8_t kLoadoutBorder = 3;
constexpr std::string_view kDefaultMapType = "intro_corridor";

// The location list, relative to the running y that starts at the content top.
constexpr float kSectionHeading = 45.0f;
constexpr float kLaunchSectionGap = 15.0f;
// A row lies wholly inside the view when its name baseline, relative to the
// content top, lies in [0, kLastRowBaseline]: its card, from kCardAbove above
// the baseline, ends at the view's bottom at the latest (the gap under a card
// is not needed under the last).
constexpr float kLastRowBaseline = ExpeditionLaunchScreen::kListView - ExpeditionLaunchScreen::kCardHeight;
// scroll_ comes from float sums, so a row that keep_in_view put right on an edge can miss it by a
// rounding error; the slack keeps such a row visible and clickable.
constexpr float kLaunchRowSlack = 0.01f;
constexpr float kWheelRows = 3.0f;

// A location row's card, and click target, from the content's sides.
constexpr float kTargetInset = 20.0f;

// The loadout options' cards, from the content's sides and top.
constexpr float kLaunchOptionInset = 10.0f;
// With a height of 102 the first card runs from -20 to 82 below kLoadoutTop and the second from 90
// to 192, which leaves 8 between them.
constexpr std::array<float, 2> kLaunchOptionTop{-20.0f, 90.0f};
constexpr float kLaunchOptionHeight = 102.0f;

// What a left press acts on, for the double-click rules: the failure's
// dismissal and each loadout card.
constexpr std::string_view kLeaveFailure = "leave loadout failure";
// The index is the option number used throughout: 0 is the player's own gear and 1 the standard
// one, as in loadout_option_ and kLaunchOptionTop.
constexpr std::array<std::string_view, 2> kOptionMeanings{"Drop with your gear", "Standard Issue"};

// Keys that never take the player back from a failure: the modifiers and the
// client's function keys.
bool passes_failure(gfx::Key key) {
  using gfx::Key;
  switch (key) {
    case Key::Unknown:
    case Key::ShiftL:
    case Key::ShiftR:
    case Key::ControlL:
    case Key::ControlR:
    case Key::AltL:
    case Key::AltR:
    case Key::SuperL:
    case Key::SuperR:
    case Key::CapsLock: return true;
    // The range test needs F1 to F12 to be consecutive in gfx::Key.
    default: return key >= Key::F1 && key <= Key::F12;
  }
}

// A true result also means that ctx.social is not null, which launch relies on when it reads the
// party's leader.
bool in_party(const ui::ScreenContext& ctx) {
  return ctx.social != nullptr && ctx.social->party.has_value();
}

// Empty without a snapshot; launch then treats a party member as not being the leader.
std::optional<std::uint64_t> local_player_id(const ui::ScreenContext& ctx) {
  if (ctx.snapshot == nullptr) return std::nullopt;
  return ctx.snapshot->local_player.player_id;
}

// A number key 1 to 9 pressed this frame, and its number.
struct NumberKey {
  gfx::Key key = gfx::Key::Unknown;
  std::size_t number = 0;
};

// The lowest number key pressed this frame that `settle` lets act.
std::optional<NumberKey> number_key(const gfx::TextInput& input, const AnswerSettle& settle) {
  constexpr int kNumberKeys = 9;
  std::optional<NumberKey> lowest;
  for (const gfx::Key key : input.pressed_keys()) {
    if (!settle.admits_key(key)) continue;
    // Num1 to Num9 must be consecutive in gfx::Key: Num3 gives offset 2 and so number 3. A key
    // before Num1 gives a negative offset, hence the signed type.
    const int offset = static_cast<int>(key) - static_cast<int>(gfx::Key::Num1);
    if (offset < 0 || offset >= kNumberKeys) continue;
    const auto number = static_cast<std::size_t>(offset) + 1;
    // Keys are compared by number and not by order of press, so 3 and 2 in the same frame give 2.
    if (!lowest || number < lowest->number) lowest = NumberKey{key, number};
  }
  return lowest;
}

proto::client_msg::LaunchMapKey key_message(const proto::ExpeditionKeyEntry& key) {
  return {key.cell.x, key.cell.y, key.aux_option};
}

}  // namespace

// ---- layout ----

ui::PanelSpec ExpeditionLaunchScreen::location_panel() {
  ui::PanelSpec spec = station_panel(kLocationTitle, kLocationWidth, kLocationHeight, kLocationBorder);
  spec.close_button = false;
  return spec;
}

ui::PanelSpec ExpeditionLaunchScreen::loadout_panel() {
  ui::PanelSpec spec = station_panel(kLoadoutTitle, kLoadoutWidth, kLoadoutHeight, kLoadoutBorder);
  spec.close_button = false;
  return spec;
}

// Worked out afresh from the screen size on each call, so hit tests follow a change of that size.
ui::PanelLayout ExpeditionLaunchScreen::location_layout(gfx::Point screen) {
  return ui::layout_panel(location_panel(), screen, {}, false);
}

ui::PanelLayout ExpeditionLaunchScreen::loadout_layout(gfx::Point screen) {
  return ui::layout_panel(loadout_panel(), screen, {}, false);
}

// An option above 1 gets the second card's place, which keeps the array read in range.
gfx::Rect ExpeditionLaunchScreen::loadout_card(const ui::PanelLayout& layout, std::size_t option) {
  const gfx::Rect& content = layout.content;
  return {content.x + kLaunchOptionInset,
          content.y + kLoadoutTop + kLaunchOptionTop[std::min<std::size_t>(option, 1)],
          content.w - 2.0f * kLaunchOptionInset, kLaunchOptionHeight};
}

namespace {

// The offsets of the location list below the content top, unscrolled: each
// section's heading, each row's name baseline, and the list's height.
struct ListOffsets {
  std::array<std::optional<float>, 3> headings{};
  std::vector<float> rows;
  float empty_notice = 0.0f;  // "No locations unlocked", when there are none
  float height = 0.0f;
};

// Walks the sections in the order of the flat index, so rows[i] belongs to entry i. With two
// missions, no keys and one location, the headings are at 0 and 60 + 2 pitches, the rows at 45, 45
// + 1 pitch and 105 + 2 pitches, and the height is 105 + 3 pitches.
ListOffsets list_offsets(const proto::menu_state::DropPod& lists) {
  ListOffsets offsets;
  offsets.rows.reserve(proto::drop_pod_entry_count(lists));
  float y = 0.0f;
  const auto section = [&](std::size_t heading, std::size_t count) {
    offsets.headings[heading] = y;
    y += kSectionHeading;
    for (std::size_t i = 0; i < count; ++i) {
      offsets.rows.push_back(y);
      y += ExpeditionLaunchScreen::kRowPitch;
    }
  };
  if (!lists.missions.empty()) {
    section(0, lists.missions.size());
    y += kLaunchSectionGap;
  }
  if (!lists.expedition_keys.empty()) {
    section(1, lists.expedition_keys.size());
    y += kLaunchSectionGap;
  }
  // Empty missions or keys take up no room, but the locations keep their heading even when empty.
  // With no entries at all the heading is at 0, the notice at 45 and the height is 60.
  if (lists.locations.empty()) {
    offsets.headings[2] = y;
    offsets.empty_notice = y + kSectionHeading;
    y += kSectionHeading + kLaunchSectionGap;
  } else {
    section(2, lists.locations.size());
  }
  offsets.height = y;
  return offsets;
}

bool offset_visible(float offset, float scroll) {
  const float view = offset - scroll;
  return view >= -kLaunchRowSlack && view <= kLastRowBaseline + kLaunchRowSlack;
}

}  // namespace

// Gives one place per entry, hidden ones included, so that a position in the result is also the
// entry's index; click_location depends on that.
std::vector<ExpeditionLaunchScreen::RowPlace> ExpeditionLaunchScreen::location_rows(
    const ui::PanelLayout& layout) const {
  const ListOffsets offsets = list_offsets(lists_);
  std::vector<RowPlace> rows;
  rows.reserve(offsets.rows.size());
  for (const float offset : offsets.rows)
    rows.push_back({layout.content.y + kListTop + offset - scroll_, offset_visible(offset, scroll_)});
  return rows;
}

float ExpeditionLaunchScreen::list_height() const {
  return list_offsets(lists_).height;
}

// A positive wheel scrolls towards the top: a wheel of 1 takes three row pitches off scroll_.
// Non-finite values are dropped first, because a NaN would survive the clamp and stay in scroll_.
void ExpeditionLaunchScreen::scroll_by_wheel(float wheel) {
  if (!std::isfinite(wheel) || std::fabs(wheel) < ui::kWheelThreshold) return;
  // A list shorter than the view makes the difference negative; the floor of 0 keeps the clamp's
  // bounds in order.
  const float limit = std::max(0.0f, list_height() - kListView);
  scroll_ = std::clamp(scroll_ - kWheelRows * kRowPitch * wheel, 0.0f, limit);
}

// Moves scroll_ by the least that shows the row: up when the row, or the heading it brings along,
// starts above the view, down when its card would end below it, and not at all when it already
// fits.
void ExpeditionLaunchScreen::keep_in_view(std::size_t index) {
  const ListOffsets offsets = list_offsets(lists_);
  if (index >= offsets.rows.size()) return;
  const float offset = offsets.rows[index];
  // The first row of a section brings its heading along.
  const bool first_of_section = index == 0 || offsets.rows[index - 1] + kRowPitch < offset;
  // Rows of one section are a pitch apart, while a new section adds the gap and a heading, 60
  // more, so a wider step marks a first row.
  const float top = first_of_section ? offset - kSectionHeading : offset;
  if (scroll_ > top) scroll_ = std::max(0.0f, top);
  // This comes after the heading's rule, so the row itself wins if the view cannot hold both.
  if (scroll_ < offset - kLastRowBaseline) scroll_ = offset - kLastRowBaseline;
  scroll_ = std::clamp(scroll_, 0.0f, std::max(0.0f, offsets.height - kListView));
}

// ---- state ----

std::optional<ExpeditionLaunchScreen::EntryId> ExpeditionLaunchScreen::entry_id(std::size_t index) const {
  if (index >= entry_count_) return std::nullopt;
  const auto entry = proto::drop_pod_entry(index, lists_);
  if (!entry) return std::nullopt;
  switch (entry->list) {
    case proto::DropPodList::Missions: return EntryId{lists_.missions[entry->index].mission_id};
    case proto::DropPodList::SpecialOperations:
      return EntryId{lists_.expedition_keys[entry->index].key.key_id};
    case proto::DropPodList::Locations: return EntryId{lists_.locations[entry->index].map};
  }
  return std::nullopt;
}

// The reverse of entry_id over the current lists. It adds the sizes of the sections before: with 2
// missions and 3 keys, location 1 is entry 2 + 3 + 1 = 6. The result is empty when the entry is
// gone.
std::optional<std::size_t> ExpeditionLaunchScreen::find_entry(const EntryId& id) const {
  const std::size_t missions = lists_.missions.size();
  const std::size_t keys = lists_.expedition_keys.size();
  if (const auto* mission = std::get_if<proto::MissionId>(&id)) {
    for (std::size_t i = 0; i < missions; ++i)
      if (lists_.missions[i].mission_id == *mission) return i;
  } else if (const auto* key = std::get_if<std::uint64_t>(&id)) {
    for (std::size_t i = 0; i < keys; ++i)
      if (lists_.expedition_keys[i].key.key_id == *key) return missions + i;
  } else if (const auto* map = std::get_if<MapTemplate>(&id)) {
    for (std::size_t i = 0; i < lists_.locations.size(); ++i)
      if (lists_.locations[i].map == *map) return missions + keys + i;
  }
  return std::nullopt;
}

// Fixes the destination and moves on to the loadout step. It leaves selected_ alone, so the caller
// must already have it at the same index, as choose does; an index outside the lists changes
// nothing.
void ExpeditionLaunchScreen::select_location(std::size_t index) {
  const auto entry = index < entry_count_ ? proto::drop_pod_entry(index, lists_) : std::nullopt;
  if (!entry) return;
  switch (entry->list) {
    case proto::DropPodList::Missions: {
      const MapTemplate map = lists_.missions[entry->index].map;
      map_template_ = map;
      map_type_ = std::string(proto::map_type_name(map));
      // launch looks at key_reference_ before the map, so a key left from an earlier choice would
      // be launched in place of this mission.
      key_reference_.reset();
      break;
    }
    case proto::DropPodList::Locations: {
      const MapTemplate map = lists_.locations[entry->index].map;
      map_template_ = map;
      map_type_ = std::string(proto::map_type_name(map));
      key_reference_.reset();
      break;
    }
    case proto::DropPodList::SpecialOperations: {
      const proto::ExpeditionKeyEntry& key = lists_.expedition_keys[entry->index];
      map_type_ = key.key.name;
      // With this set, launch sends the key's message and returns before it reads map_template_,
      // so a map left from an earlier choice plays no part.
      key_reference_ = key_message(key);
      break;
    }
  }
  chosen_ = entry_id(index);
  step_ = LaunchStep::SelectLoadout;
  failure_text_.reset();
  // The highlight starts on an option the player can take, so that Enter
  // takes it: Standard Issue when only that one is open.
  loadout_option_ = !available_.own_gear && available_.starter ? 1 : 0;
}

// New lists can arrive at any step. The count, highlight and scroll are brought in line first,
// since input works by index; then a destination already chosen is looked up again, and if it is
// gone the player goes back to the locations with a notice.
void ExpeditionLaunchScreen::apply_menu_state(const proto::menu_state::DropPod& state) {
  lists_ = state;
  entry_count_ = proto::drop_pod_entry_count(lists_);
  nav_index_ = entry_count_ == 0 ? 0 : std::min(nav_index_, entry_count_ - 1);
  scroll_ = std::clamp(scroll_, 0.0f, std::max(0.0f, list_height() - kListView));
  if (step_ == LaunchStep::SelectLocation || !chosen_) return;
  // The chosen destination is found again by identity: its index may have moved.
  if (const auto index = find_entry(*chosen_)) {
    // The index is sent along with the drop, so it has to point into the newest lists.
    selected_ = *index;
    if (const auto* key = std::get_if<std::uint64_t>(&*chosen_); key != nullptr && key_reference_) {
      // find_entry counted the missions in, so they come off again to index the keys. The message
      // is rebuilt because the cell or the option may differ under the same key id.
      key_reference_ = key_message(lists_.expedition_keys[*index - lists_.missions.size()]);
    }
    return;
  }
  chosen_.reset();
  key_reference_.reset();
  map_template_.reset();
  map_type_.reset();
  failure_text_.reset();
  step_ = LaunchStep::SelectLocation;
  // There is no context here to queue a toast with, so the notice waits for flush_notice in the
  // next update.
  pending_notice_ = kGoneNotice;
}

// Exactly one of the two options is open at a time, decided by whether the local player has a
// weapon type; a missing snapshot counts as no weapon.
ExpeditionLaunchScreen::Availability ExpeditionLaunchScreen::availability(const ui::ScreenContext& ctx) {
  const bool armed = ctx.snapshot != nullptr && ctx.snapshot->local_player.weapon_type.has_value();
  return {armed, !armed};
}

// The common path of clicks and number keys. selected_ is set before select_location, which does
// not set it, and the row is scrolled into view so that it is in sight if the player comes back to
// the list.
void ExpeditionLaunchScreen::choose(std::size_t index) {
  selected_ = index;
  if (index < entry_count_) nav_index_ = index;
  keep_in_view(index);
  select_location(index);
}

// The awaiting step records which request is open: on_client_event accepts only the answer that
// fits it, so an answer to the other request cannot start a launch.
void ExpeditionLaunchScreen::request_loadout(ui::ScreenContext& ctx, bool own_gear) {
  if (own_gear) {
    queue_message(ctx, proto::client_msg::RequestCustomLoadout{});
    step_ = LaunchStep::AwaitingCustomLoadout;
  } else {
    queue_message(ctx, proto::client_msg::RequestStarterLoadout{});
    step_ = LaunchStep::AwaitingStarterLoadout;
  }
}

void ExpeditionLaunchScreen::move_highlight(float vertical, double now) {
  // A direction newly held (a key pressed again) moves at once; the repeat
  // delay holds back only a key still held.
  const int direction = vertical < -ListCursor::kAxisThreshold ? -1 : vertical > ListCursor::kAxisThreshold ? 1 : 0;
  const bool fresh = direction != nav_held_;
  nav_held_ = direction;
  // nav_held_ is updated before this return, so a release of the axis is noticed even with an
  // empty list, and the next push counts as fresh.
  if (entry_count_ == 0 || (!fresh && now - last_nav_time_ < nav_repeat_delay_)) return;
  const std::size_t last = entry_count_ - 1;
  if (vertical < -ListCursor::kAxisThreshold) {
    if (nav_index_ > 0) {
      --nav_index_;
    } else if (nav_wrap_) {
      nav_index_ = last;
    }
  } else if (vertical > ListCursor::kAxisThreshold) {
    if (nav_index_ < last) {
      ++nav_index_;
    } else if (nav_wrap_) {
      nav_index_ = 0;
    }
  } else {
    return;
  }
  last_nav_time_ = now;
  // Enter and the index sent with the drop use selected_, so it follows the highlight.
  selected_ = nav_index_;
  keep_in_view(nav_index_);
}

void ExpeditionLaunchScreen::close(ui::ScreenContext& ctx) const {
  queue_message(ctx, proto::client_msg::CloseMenu{});
  queue_close(ctx);
}

// The notice is cleared once it is queued, so it is shown a single time.
void ExpeditionLaunchScreen::flush_notice(ui::ScreenContext& ctx) {
  if (!pending_notice_) return;
  ctx.actions.push_back(
      ui::ui_action::ShowToast{std::nullopt, std::string(*pending_notice_), kNoticeToastKind});
  pending_notice_.reset();
}

// ---- frame ----

void ExpeditionLaunchScreen::update_location_step(ui::ScreenContext& ctx) {
  const gfx::TextInput& input = ctx.input();
  scroll_by_wheel(input.wheel);
  if (const auto vertical = arrow_vertical(input)) {
    // The press moves with its own action; the frame's held axis waits the
    // repeat delay from here.
    last_nav_time_ = frame_time(ctx);
    nav_held_ = *vertical < 0.0f ? -1 : 1;
  }
}

void ExpeditionLaunchScreen::click_location(const ui::ScreenContext& ctx) {
  if (entry_count_ == 0 || !ctx.input().left_pressed) return;
  const ui::PanelLayout layout = location_layout(frame_screen_size(ctx));
  const std::vector<RowPlace> rows = location_rows(layout);
  const float left = layout.content.x + kTargetInset;
  const float right = layout.content.x + layout.content.w - kTargetInset;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A row that is not wholly in view is passed over, so a press near the list's edge cannot
    // choose a card that is cut off there.
    if (!rows[i].visible) continue;
    const float top = rows[i].baseline - kCardAbove;
    if (pointer_.x >= left && pointer_.x < right && pointer_.y >= top && pointer_.y < top + kCardHeight) {
      choose(i);
      return;
    }
  }
}

void ExpeditionLaunchScreen::choose_location_by_number(ui::ScreenContext& ctx) {
  // update resets numbers_taken_, and both number methods share it: number_key already covers the
  // whole frame, and a second digit of that frame must not go on to choose a loadout.
  if (std::exchange(numbers_taken_, true) || entry_count_ == 0) return;
  // A number key chooses its entry, as the footer says: the lowest one of
  // the frame; a digit typed in a sentence is the chat's.
  if (const auto number = number_key(ctx.input(), settle_);
      number && number->number <= entry_count_ &&
      ctx.key_aimed_at(number->key, fmt::format("location {}", number->number - 1))) {
    // Keys count from 1 and entries from 0, so key 2 chooses entry 1.
    choose(number->number - 1);
  }
}

void ExpeditionLaunchScreen::choose_loadout_by_number(ui::ScreenContext& ctx) {
  if (std::exchange(numbers_taken_, true)) return;
  // The number keys the footer names choose a loadout, as a click on its
  // card does, 1 before 2; a digit typed in a sentence is the chat's.
  const gfx::TextInput& input = ctx.input();
  const auto fresh = [&](gfx::Key key, std::size_t option) {
    return ui::key_pressed(input, key) && !continues_leaving_burst(ctx, key) && settle_.admits_key(key) &&
           ctx.key_aimed_at(key, fmt::format("loadout {}", option));
  };
  // A 1 on a closed option does not end the search: with 1 and 2 pressed in one frame, the 2 can
  // still act.
  if (fresh(gfx::Key::Num1, 0) && available_.own_gear) {
    request_loadout(ctx, true);
  } else if (fresh(gfx::Key::Num2, 1) && available_.starter) {
    request_loadout(ctx, false);
  }
}

// Marks the arrow's direction as held, so that the axis of the same press does not step again in
// handle_input; with two options a second flip would undo the first.
void ExpeditionLaunchScreen::update_loadout_step(const ui::ScreenContext& ctx) {
  if (const auto vertical = arrow_vertical(ctx.input())) loadout_press_.hold(*vertical);
}

void ExpeditionLaunchScreen::click_loadout(ui::ScreenContext& ctx) {
  if (!ctx.input().left_pressed) return;
  const ui::PanelLayout layout = loadout_layout(frame_screen_size(ctx));
  for (std::size_t option = 0; option < kOptionMeanings.size(); ++option) {
    if (!ui::rect_contains(loadout_card(layout, option), pointer_)) continue;
    // The rest of a double click that left a failure does not choose.
    const bool open = option == 0 ? available_.own_gear : available_.starter;
    // The aim test stands before open, so it is also made for a press on a closed card, which then
    // requests nothing.
    if (ctx.press_aimed_at(kOptionMeanings[option]) && open) request_loadout(ctx, option == 0);
    return;
  }
}

// Builds a second screen at the loadout step for the same destination, which launch hands to
// DropPickerScreen because Replace takes this one away. A field not copied here starts from its
// default, so a new field that describes the destination has to be added to the list.
std::unique_ptr<ui::Screen> ExpeditionLaunchScreen::loadout_choice() const {
  auto again = std::make_unique<ExpeditionLaunchScreen>();
  again->lists_ = lists_;
  again->entry_count_ = entry_count_;
  again->nav_index_ = nav_index_;
  again->selected_ = selected_;
  again->scroll_ = scroll_;
  again->map_template_ = map_template_;
  again->map_type_ = map_type_;
  again->key_reference_ = key_reference_;
  again->chosen_ = chosen_;
  again->custom_loadout_ = custom_loadout_;
  again->loadout_option_ = custom_loadout_ ? 0 : 1;
  // The drop-pod menu stays open on the server until the terminal closes.
  again->menu_requested_ = true;
  again->settle_ = settle_;
  again->step_ = LaunchStep::SelectLoadout;
  return again;
}

// Called from update once the loadout is ready. The order of the cases matters: a key goes first
// and so skips the party test, then a party member who is not the leader is turned back, and then
// the map decides between StartMatch, the region picker and a direct drop.
ui::ScreenTransition ExpeditionLaunchScreen::launch(ui::ScreenContext& ctx) {
  if (key_reference_) {
    // The exchange empties key_reference_ as the message is taken, so the key is sent once.
    queue_message(ctx, *std::exchange(key_reference_, std::nullopt));
    return ui::screen_transition::Pop{};
  }
  if (in_party(ctx)) {
    const auto own = local_player_id(ctx);
    if (!own || *own != ctx.social->party->leader_id) {
      step_ = LaunchStep::SelectLoadout;
      pending_notice_ = kLeaderOnlyNotice;
      // update has already flushed notices in this frame, so without this call the toast would
      // wait for the next one.
      flush_notice(ctx);
      return ui::screen_transition::None{};
    }
  }
  if (!map_template_) {
    // Own gear is 1 in this action but 0 in InitiatePartyDrop below, so one expression cannot
    // serve both.
    ctx.actions.push_back(ui::ui_action::StartMatch{map_type_.value_or(std::string(kDefaultMapType)),
                                                    static_cast<std::uint8_t>(custom_loadout_ ? 1 : 0)});
    return ui::screen_transition::Pop{};
  }
  // Only a map with at least one region opens the picker; a map that is not in map_regions, or is
  // listed with none, goes to the map's default target.
  const auto regions =
      std::find_if(lists_.map_regions.begin(), lists_.map_regions.end(),
                   [this](const proto::MapRegions& entry) { return entry.map == *map_template_; });
  if (regions != lists_.map_regions.end() && !regions->regions.empty()) {
    return ui::screen_transition::Replace{std::make_unique<DropPickerScreen>(
        *map_template_, regions->regions, regions->default_label, custom_loadout_,
        static_cast<std::uint32_t>(selected_), true, loadout_choice(), settle_)};
  }
  ctx.actions.push_back(ui::ui_action::SendSessionCommand{proto::client_msg::InitiatePartyDrop{
      static_cast<std::uint32_t>(selected_), *map_template_,
      static_cast<std::uint8_t>(custom_loadout_ ? 0 : 1), proto::drop_target::MapDefault{}}});
  // A lone player is done here. In a party the screen stays up at AwaitingParty, from which
  // PartyDropCancelled leads back to the loadout.
  if (!in_party(ctx)) return ui::screen_transition::Pop{};
  step_ = LaunchStep::AwaitingParty;
  return ui::screen_transition::None{};
}

float ExpeditionLaunchScreen::failure_seconds(std::string_view reason) {
  // Characters, not bytes: every byte but a continuation byte starts one.
  const auto characters = std::count_if(reason.begin(), reason.end(), [](char c) {
    // The letter U+00E9 is the bytes C3 A9: C3 masks to C0 and is counted, A9 masks to 80 and is
    // not, so the letter counts once.
    return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
  });
  // A long reason gets time in proportion to its length; a short or empty one still gets
  // kFailureSeconds.
  return std::max(kFailureSeconds, static_cast<float>(characters) / kReadingCharacters);
}

void ExpeditionLaunchScreen::scroll_failure(const ui::ScreenContext& ctx) {
  const std::ptrdiff_t lines = ui::scroll_request(ctx.input());
  if (lines == 0) return;
  const std::size_t first = failure_place(loadout_layout(frame_screen_size(ctx)), gfx::Font::ui()).reason.scrolled(lines);
  // At either end the first line stays the same and the countdown must run on, or scrolling
  // against the end would hold the failure open.
  if (first == failure_first_) return;
  failure_first_ = first;
  // The player reads the reason: it stays its whole time from here.
  failure_countdown_ = failure_seconds_;
}

// Looks for a key of this frame that takes the player back and remembers it with its burst, so
// that continues_leaving_burst can tell the rest of that burst from a new choice. E is passed over
// because handle_input closes the screen with it.
bool ExpeditionLaunchScreen::leaves_failure(const ui::ScreenContext& ctx) {
  const gfx::TextInput& input = ctx.input();
  std::optional<bool> scrolls;
  for (const gfx::Key key : input.pressed_keys()) {
    // A key pressed for the wait leaves the failure unread no sooner.
    if (passes_failure(key) || key == gfx::Key::E || !settle_.admits_key(key)) continue;
    // The arrows scroll a reason that does not fit and leave one that does. The layout is measured
    // at most once per call, and only if an arrow was pressed.
    if (key == gfx::Key::Up || key == gfx::Key::Down) {
      if (!scrolls)
        scrolls = failure_place(loadout_layout(frame_screen_size(ctx)), gfx::Font::ui()).reason.scrolls();
      if (*scrolls) continue;
    }
    leaving_key_ = key;
    leaving_burst_ = ctx.presses != nullptr ? ctx.presses->key_burst_start(key) : std::nullopt;
    return true;
  }
  return false;
}

bool ExpeditionLaunchScreen::awaiting_loadout() const {
  return step_ == LaunchStep::AwaitingStarterLoadout || step_ == LaunchStep::AwaitingCustomLoadout;
}

void ExpeditionLaunchScreen::leave_failure() {
  failure_text_.reset();
  step_ = LaunchStep::SelectLoadout;
}

// Bursts are compared by their start, so the same key pressed again in a later burst acts as
// usual.
bool ExpeditionLaunchScreen::continues_leaving_burst(const ui::ScreenContext& ctx, gfx::Key key) const {
  if (leaving_key_ != key || !leaving_burst_ || ctx.presses == nullptr) return false;
  return ctx.presses->key_burst_start(key) == leaving_burst_;
}

ui::ScreenTransition ExpeditionLaunchScreen::update(ui::ScreenContext& ctx, float dt) {
  pointer_ = frame_pointer(ctx);
  available_ = availability(ctx);
  // This precedes the input handling below, which asks settle_ whether a key may act or belongs to
  // the wait for a loadout.
  settle_.step(frame_time(ctx), awaiting_loadout());
  if (!menu_requested_) {
    queue_message(ctx, proto::client_msg::OpenMenu{proto::menu_target::DropPod{}});
    menu_requested_ = true;
  }
  flush_notice(ctx);
  input_taken_ = false;
  numbers_taken_ = false;
  if (step_ == LaunchStep::LoadoutFailed) {
    scroll_failure(ctx);
    // A non-finite dt counts as no time passed; a NaN would make the test below fail and end the
    // failure at once.
    failure_countdown_ -= std::isfinite(dt) ? dt : 0.0f;
    if (failure_countdown_ > 0.0f) {
      if (leaves_failure(ctx)) {
        // The press only leaves the failure: nothing of it acts on the choice.
        leave_failure();
        input_taken_ = true;
      }
      return ui::screen_transition::None{};
    }
    // Its time is up: the choice takes this frame's input.
    leave_failure();
  }
  switch (step_) {
    case LaunchStep::SelectLoadout: update_loadout_step(ctx); break;
    case LaunchStep::SelectLocation: update_location_step(ctx); break;
    // on_client_event has no context and returns no transition, so the launch it prepared happens
    // here, in the next update.
    case LaunchStep::LoadoutReady: return launch(ctx);
    default: break;
  }
  return ui::screen_transition::None{};
}

void ExpeditionLaunchScreen::handle_clicks(ui::ScreenContext& ctx) {
  // The frame's input already left the failure.
  if (input_taken_) return;
  const gfx::TextInput& input = ctx.input();
  if (step_ == LaunchStep::LoadoutFailed) {
    // A click leaves the failure, and only leaves it.
    if (!input.left_pressed && !input.right_pressed) return;
    // The left press is registered under a meaning of its own, so that a second press landing on a
    // loadout card can be told apart as the rest of a double click.
    if (input.left_pressed) (void)ctx.press_aimed_at(kLeaveFailure);
    leave_failure();
    input_taken_ = true;
    return;
  }
  // step_ is read once, so the press that chooses a location does not also reach the loadout card
  // that now lies under the pointer.
  switch (step_) {
    case LaunchStep::SelectLoadout: click_loadout(ctx); break;
    case LaunchStep::SelectLocation: click_location(ctx); break;
    default: break;
  }
}

void ExpeditionLaunchScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  using Kind = ui::InputActionKind;
  if (input_taken_) {
    // A direction held down to leave the failure moves nothing on the choice.
    if (action.kind == Kind::Move) loadout_press_.hold(action.value.y);
    return;
  }
  // A key pressed while the loadout was prepared does not act on what its
  // answer brought.
  if (!settle_.admits(action)) return;
  // Either key closes the screen from the locations and from the default branch; at the loadout
  // step Escape goes back to the locations and only E closes.
  const bool closing = action.kind == Kind::KeyE || action.kind == Kind::KeyEscape;
  // Enter confirms the highlighted choice.
  const bool accept = action.kind == Kind::KeyEnter;
  // The rest of a key burst that moved the screen on does not act on what
  // it moved on to.
  switch (step_) {
    case LaunchStep::SelectLocation:
      if (action.kind == Kind::Move) {
        move_highlight(action.value.y, frame_time(ctx));
      } else if (action.kind == Kind::KeyUp || action.kind == Kind::KeyDown) {
        // Every separate press moves, however soon after the last.
        const auto vertical = static_cast<float>(ui::arrow_step(action)->y);
        // Minus infinity makes the time since the last move infinite, so the repeat delay cannot
        // hold this press back; move_highlight then stores the real time for the held axis.
        last_nav_time_ = -std::numeric_limits<double>::infinity();
        move_highlight(vertical, frame_time(ctx));
      } else if (accept) {
        // selected_ can lie past the end when the lists shrank while the locations were showing,
        // because apply_menu_state returns at that step without adjusting it.
        if (entry_count_ > 0 && selected_ < entry_count_ &&
            ctx.key_aimed_at(action, fmt::format("location {}", selected_))) {
          keep_in_view(selected_);
          select_location(selected_);
        }
      } else if (ui::digit_of(action)) {
        choose_location_by_number(ctx);
      } else if (closing && ctx.key_aimed_at(action, kCloseMeaning)) {
        close(ctx);
      }
      return;
    case LaunchStep::SelectLoadout:
      if (const auto key = ui::action_key(action); key && continues_leaving_burst(ctx, *key)) return;
      if (action.kind == Kind::Move) {
        // With two options either direction leads to the other one: 0 becomes 1 and 1 becomes 0.
        if (loadout_press_.step(action.value.y) != 0) loadout_option_ ^= 1U;
      } else if (action.kind == Kind::KeyUp || action.kind == Kind::KeyDown) {
        loadout_option_ ^= 1U;
      } else if (accept) {
        if (!ctx.key_aimed_at(action, fmt::format("loadout {}", loadout_option_))) return;
        available_ = availability(ctx);
        // Enter on a closed option sends nothing and leaves the step as it is.
        if (loadout_option_ == 0 && available_.own_gear) request_loadout(ctx, true);
        if (loadout_option_ == 1 && available_.starter) request_loadout(ctx, false);
      } else if (ui::digit_of(action)) {
        choose_loadout_by_number(ctx);
      } else if (action.kind == Kind::KeyE && ctx.key_aimed_at(action, kCloseMeaning)) {
        close(ctx);
      } else if (action.kind == Kind::KeyEscape && ctx.key_aimed_at(action, "back to the locations")) {
        // chosen_ stays set, but apply_menu_state does not look at it during this step, and the
        // next choice replaces it.
        step_ = LaunchStep::SelectLocation;
        // The locations were not on screen for the frame's later presses.
        ctx.end_presses();
      }
      return;
    // Covers the waiting steps and, for E, a failure on show, so the player can leave even if no
    // answer comes.
    default:
      if (closing && ctx.key_aimed_at(action, kCloseMeaning)) close(ctx);
      return;
  }
}

// Returns whether this kind of event is handled here, not whether it changed anything: an answer
// that no longer fits step_ is consumed without effect.
bool ExpeditionLaunchScreen::on_client_event(const session::ClientEvent& event) {
  if (std::holds_alternative<session::client_event::StarterLoadoutReady>(event)) {
    if (step_ == LaunchStep::AwaitingStarterLoadout) {
      step_ = LaunchStep::LoadoutReady;
      custom_loadout_ = false;
    }
    return true;
  }
  if (std::holds_alternative<session::client_event::CustomLoadoutReady>(event)) {
    if (step_ == LaunchStep::AwaitingCustomLoadout) {
      step_ = LaunchStep::LoadoutReady;
      custom_loadout_ = true;
    }
    return true;
  }
  if (const auto* failed = std::get_if<session::client_event::CustomLoadoutFailed>(&event)) {
    if (step_ == LaunchStep::AwaitingCustomLoadout) {
      step_ = LaunchStep::LoadoutFailed;
      failure_text_ = failed->reason.str();
      // Kept beside the countdown so that scroll_failure can start the full time again.
      failure_seconds_ = failure_seconds(*failure_text_);
      failure_countdown_ = failure_seconds_;
      failure_first_ = 0;
    }
    return true;
  }
  if (std::holds_alternative<session::client_event::PartyDropCancelled>(event)) {
    if (step_ == LaunchStep::AwaitingParty) step_ = LaunchStep::SelectLoadout;
    return true;
  }
  if (const proto::MenuState* state = menu_state_of(event)) {
    // The state of another menu also counts as handled, but changes nothing here.
    if (const auto* pod = std::get_if<proto::menu_state::DropPod>(state)) apply_menu_state(*pod);
    return true;
  }
  return false;
}

}  // namespace ferrow::screens
