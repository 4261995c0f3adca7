#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "ferrow/screens/cargo_pad_screen.hpp"
#include "ferrow/screens/hack_terminal_screen.hpp"
#include "ferrow/screens/social_rows.hpp"
#include "ferrow/screens/social_screen.hpp"
#include "ferrow/tools/loop_tour.hpp"

#include "tour_steps.hpp"

// The tours of the hideout with company and of the raid's weapon and field pod.
namespace ferrow::tools::tour {
namespace {

// Inside the hideout's vault, two tiles past its door (x 34, y 6).
constexpr Vec2 kInVault{37.0f, 6.5f};
constexpr float kVaultDoorX = 34.0f;
// How far off the doorway's middle row a player still passes through it.
constexpr float kDoorwaySlack = 0.15f;
// The scripted friend who invites every new player to a party.
constexpr std::uint64_t kVex = 9001;
// The stranger who asks every new player to be friends.
constexpr std::uint64_t kNyx = 9004;
// The raid's Standard Issue: a Hornet with a full magazine, and spare rounds.
constexpr std::uint32_t kMagazine = 35;
constexpr std::uint32_t kSpareRounds = 60;
constexpr std::uint32_t kRoundsToFire = 10;
// One cell of an item grid on the station screens, in pixels.
constexpr float kCellPixels = 42.0f;
constexpr std::uint64_t kDragFrames = 12;

// ---- the party tour ----

void walk_into_the_vault(std::vector<TourStep>& steps) {
  steps.push_back(
      walk_up("walk up to the vault terminal", PropKind::HackTerminal, InteractionKind::HackTerminal));
  steps.push_back(use_station("open the vault terminal", ScreenKind::HackTerminal, [](MainState& state) {
    auto* terminal = top_as<screens::HackTerminalScreen>(state);
    return terminal != nullptr && terminal->state() != nullptr;
  }));
  // The terminal's button starts the hack; the vault door opens a few
  // seconds later, which the walk in below shows.
  auto clicked = std::make_shared<bool>(false);
  TourStep hack;
  hack.name = "start hacking the vault door";
  hack.act = [clicked](MainState& state, const StepClock& clock) -> FrameInput {
    auto* terminal = top_as<screens::HackTerminalScreen>(state);
    if (terminal == nullptr || terminal->state() == nullptr || !terminal->state()->door_locked ||
        terminal->state()->hack_in_progress || clock.frame % kClickFrames != 0) {
      return {};
    }
    *clicked = true;
    return click(centre(terminal->start_button().rect));
  };
  hack.done = [clicked](MainState&) { return *clicked; };
  steps.push_back(std::move(hack));
  steps.push_back(close_to_game("leave the vault terminal"));

  TourStep walk_in;
  walk_in.name = "walk through the door, once the hack opened it, into the vault";
  walk_in.act = [](MainState& state, const StepClock& clock) -> FrameInput {
    const auto snapshot = snapshot_of(state);
    if (!snapshot) return {};
    // The doorway is one tile wide: line up with it before walking through.
    const Vec2 at = snapshot->local_player.position;
    if (at.x < kVaultDoorX && std::abs(at.y - kInVault.y) > kDoorwaySlack) {
      return walk_to(state, clock, Vec2{at.x, kInVault.y}, kDoorwaySlack / 2.0f);
    }
    return walk_to(state, clock, kInVault);
  };
  walk_in.done = [](MainState& state) {
    const auto snapshot = snapshot_of(state);
    if (!snapshot) return false;
    const Vec2 at = snapshot->local_player.position;
    return at.x > kVaultDoorX + 1.5f && std::abs(at.x - kInVault.x) < kNear && std::abs(at.y - kInVault.y) < kNear;
  };
  walk_in.photo = "vault";
  walk_in.settle = 1.0;
  steps.push_back(std::move(walk_in));
}

screens::SocialScreen* social_on_top(MainState& state) {
  return top_as<screens::SocialScreen>(state);
}

// The party column's entries as the social screen lists them this frame.
std::vector<screens::SocialAction> party_entries(MainState& state, const screens::SocialScreen& social) {
  const auto& client = *state.client;
  if (!client.social_snapshot) return {};
  screens::SocialInputs inputs;
  inputs.social = &*client.social_snapshot;
  if (client.display_name) inputs.local_name = *client.display_name;
  inputs.roster = client.roster;
  inputs.in_hideout = social.in_hideout();
  inputs.leader_here = social.leader_here();
  return screens::social_entries(inputs, screens::SocialColumn::Party);
}

// What the social screen's buttons offer this frame, where the player can
// click them, row-wide buttons such as "Join" included.
std::vector<screens::SocialHitArea> party_offers(MainState& state, const screens::SocialScreen& social) {
  const auto& client = *state.client;
  if (!client.social_snapshot) return {};
  screens::SocialInputs inputs;
  inputs.social = &*client.social_snapshot;
  if (client.display_name) inputs.local_name = *client.display_name;
  inputs.roster = client.roster;
  inputs.in_hideout = social.in_hideout();
  inputs.leader_here = social.leader_here();
  const gfx::Rect content = ui::layout_panel(screens::station_panel("SOCIAL", screens::kSocialPanelWidth,
                                                                    screens::kSocialPanelHeight, 0),
                                             screen_of(state), {}, false)
                                .content;
  return screens::social_hit_areas(
      inputs, screens::SocialPlacement{content, social.party_scroll(), social.friends_scroll()});
}

[[nodiscard]] bool offers(const std::vector<screens::SocialHitArea>& areas, screens::SocialActionKind kind) {
  return std::any_of(areas.begin(), areas.end(),
                     [kind](const screens::SocialHitArea& area) { return area.action.kind == kind; });
}

// The social screen is up and offers `wanted` but not `unwanted`.
bool social_offers(MainState& state, screens::SocialActionKind wanted, screens::SocialActionKind unwanted) {
  const screens::SocialScreen* social = social_on_top(state);
  if (social == nullptr) return false;
  const std::vector<screens::SocialHitArea> areas = party_offers(state, *social);
  return offers(areas, wanted) && !offers(areas, unwanted);
}

// Clicks the party column's button of `kind` once, as soon as the social
// screen offers it.
std::function<FrameInput(MainState&, const StepClock&)> click_once(screens::SocialActionKind kind) {
  auto clicked = std::make_shared<bool>(false);
  return [kind, clicked](MainState& state, const StepClock& clock) -> FrameInput {
    const screens::SocialScreen* social = social_on_top(state);
    if (*clicked || social == nullptr || clock.frame % kClickFrames != 0) return {};
    for (const screens::SocialHitArea& area : party_offers(state, *social)) {
      if (area.action.kind != kind) continue;
      *clicked = true;
      return click(centre(area.rect));
    }
    return {};
  };
}

// Clicks the button of `kind` for `id` once (any id when absent), as soon
// as the social screen, opened when it is not up, offers it.
std::function<FrameInput(MainState&, const StepClock&)> click_in_social(screens::SocialActionKind kind,
                                                                        std::optional<std::uint64_t> id) {
  auto clicked = std::make_shared<bool>(false);
  return [kind, id, clicked](MainState& state, const StepClock& clock) -> FrameInput {
    if (*clicked || clock.frame % kClickFrames != 0) return {};
    const screens::SocialScreen* social = social_on_top(state);
    if (social == nullptr) return top_is(state, ScreenKind::Game) ? press(Key::O) : FrameInput{};
    for (const screens::SocialHitArea& area : party_offers(state, *social)) {
      if (area.action.kind != kind || (id && area.action.id != *id)) continue;
      *clicked = true;
      return click(centre(area.rect));
    }
    return {};
  };
}

FrameInput open_social(MainState& state, const StepClock& clock) {
  if (clock.frame % kRetryFrames != 0 || social_on_top(state) != nullptr) return {};
  return top_is(state, ScreenKind::Game) ? press(Key::O) : FrameInput{};
}

// Opens the social screen, selects the party column's entry of `kind` with
// the arrows and presses Enter on it (and on its confirm dialog).
std::function<FrameInput(MainState&, const StepClock&)> choose_in_party(screens::SocialActionKind kind) {
  return [kind](MainState& state, const StepClock& clock) -> FrameInput {
    if (clock.frame % kRetryFrames != 0) return {};
    screens::SocialScreen* social = social_on_top(state);
    if (social == nullptr) return top_is(state, ScreenKind::Game) ? press(Key::O) : FrameInput{};
    if (social->confirm_dialog()) return press(Key::Return);
    const std::vector<screens::SocialAction> entries = party_entries(state, *social);
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [kind](const screens::SocialAction& entry) { return entry.kind == kind; });
    if (found == entries.end()) return {};
    const auto index = static_cast<std::size_t>(found - entries.begin());
    if (social->focused_column() != screens::SocialColumn::Party) return press(Key::Tab);
    // On no control, the highlight stands before the entry at its place:
    // a step down lands on that entry.
    const bool on_control = social->highlighted().has_value();
    if (social->selected() < index || (!on_control && social->selected() == index)) return press(Key::Down);
    if (social->selected() > index) return press(Key::Up);
    return press(Key::Return);
  };
}

bool party_led_by(MainState& state, std::uint64_t leader) {
  const auto& social = state.client->social_snapshot;
  return social && social->party && social->party->leader_id == leader;
}

// Whether the hideout shown is another player's: that player stands in it.
bool in_hideout_of(MainState& state, std::uint64_t host) {
  const auto snapshot = snapshot_of(state);
  if (!playing(state, false) || !snapshot) return false;
  return std::any_of(snapshot->players->begin(), snapshot->players->end(),
                     [host](const proto::PlayerSnapshot& player) { return player.player_id == host; });
}

// The player's own hideout, the game screen up (an overlay may be over it):
// nobody else stands in it.
bool at_home(MainState& state) {
  const auto snapshot = snapshot_of(state);
  const ui::Screen* root =
      state.client->screen_stack.size() > 0 ? &state.client->screen_stack.at(0) : nullptr;
  return root != nullptr && root->type_id() == ScreenKind::Game && snapshot && !snapshot->in_match &&
         snapshot->players->empty();
}

// Leaves Vex's hideout with one click on "Leave Hideout" and comes back with
// one click on "Join", staying in his party all along: each offered only
// where it applies.
void leave_the_friend_and_join_again(std::vector<TourStep>& steps) {
  using Act = screens::SocialActionKind;
  TourStep there;
  there.name = "in Vex's hideout the social screen offers Leave Hideout and no Join";
  there.act = open_social;
  there.done = [](MainState& state) {
    return social_offers(state, Act::LeaveHideout, Act::JoinLeaderHideout);
  };
  there.photo = "social-friend-hideout";
  steps.push_back(std::move(there));

  TourStep leave;
  leave.name = "leave Vex's hideout with one click, still in his party";
  leave.act = click_once(Act::LeaveHideout);
  leave.done = [](MainState& state) { return at_home(state) && party_led_by(state, kVex); };
  leave.time_limit = 45.0;
  steps.push_back(std::move(leave));

  TourStep home;
  home.name = "at home, still in Vex's party, the social screen offers Join and no Leave Hideout";
  home.act = open_social;
  home.done = [](MainState& state) {
    return at_home(state) && party_led_by(state, kVex) &&
           social_offers(state, Act::JoinLeaderHideout, Act::LeaveHideout);
  };
  home.photo = "social-home";
  // Long enough for a follow the player did not ask for to show.
  home.settle = 3.0;
  steps.push_back(std::move(home));

  TourStep join;
  join.name = "join Vex in his hideout again with one click";
  join.act = click_once(Act::JoinLeaderHideout);
  join.done = [](MainState& state) { return in_hideout_of(state, kVex); };
  join.time_limit = 45.0;
  steps.push_back(std::move(join));
}

// ---- the raid tour ----

std::optional<proto::PlayerSnapshot> local_player(MainState& state) {
  const auto snapshot = snapshot_of(state);
  if (!snapshot) return std::nullopt;
  return snapshot->local_player;
}

// The weapon panel's figures: rounds in the magazine, its size and spare rounds.
bool weapon_shows(MainState& state, std::uint32_t magazine, std::uint32_t spare) {
  const std::optional<proto::PlayerSnapshot> player = local_player(state);
  return player && player->weapon_ammo_clip == magazine && player->weapon_clip_size == kMagazine &&
         player->loaded_ammo_available == spare;
}

void fire_and_reload(std::vector<TourStep>& steps) {
  TourStep ready;
  ready.name = "the weapon panel shows a full magazine and the spare rounds";
  ready.done = [](MainState& state) { return weapon_shows(state, kMagazine, kSpareRounds); };
  ready.photo = "weapon-loaded";
  ready.settle = 0.5;
  steps.push_back(std::move(ready));

  // Fires east of the player, holding the button, until enough rounds went;
  // the tracers of the shots show in the snapshots meanwhile.
  auto tracers_seen = std::make_shared<bool>(false);
  TourStep fire;
  fire.name = "fire holding the left button";
  // The button goes up in a frame of the step: a release after the step's
  // last frame would not reach the next frame's input.
  auto let_go = std::make_shared<bool>(false);
  fire.act = [let_go](MainState& state, const StepClock&) {
    FrameInput input;
    const gfx::Point screen = screen_of(state);
    input.pointer = gfx::Point{screen.x * 0.8f, screen.y * 0.5f};
    const std::optional<proto::PlayerSnapshot> player = local_player(state);
    input.hold_left = player && player->weapon_ammo_clip.value_or(0) > kMagazine - kRoundsToFire;
    *let_go = !input.hold_left;
    return input;
  };
  fire.done = [tracers_seen, let_go](MainState& state) {
    const auto snapshot = snapshot_of(state);
    if (snapshot && !snapshot->tail.tracers.empty()) {
      const Vec2 me = snapshot->local_player.position;
      for (const proto::TracerEvent& tracer : snapshot->tail.tracers) {
        if (std::hypot(tracer.start.x - me.x, tracer.start.y - me.y) < 1.0f) *tracers_seen = true;
      }
    }
    const std::optional<proto::PlayerSnapshot> player = local_player(state);
    return *tracers_seen && *let_go && player &&
           player->weapon_ammo_clip.value_or(kMagazine) <= kMagazine - kRoundsToFire &&
           player->loaded_ammo_available == kSpareRounds;
  };
  fire.photo = "weapon-fired";
  fire.settle = 0.5;
  steps.push_back(std::move(fire));

  auto spent = std::make_shared<std::uint32_t>(0);
  TourStep reload;
  reload.name = "reload from the backpack";
  reload.act = [spent](MainState& state, const StepClock& clock) -> FrameInput {
    if (const std::optional<proto::PlayerSnapshot> player = local_player(state); player && *spent == 0) {
      *spent = kMagazine - player->weapon_ammo_clip.value_or(kMagazine);
    }
    return clock.frame % (4 * kRetryFrames) == 0 ? press(Key::R) : FrameInput{};
  };
  reload.done = [spent](MainState& state) {
    return *spent > 0 && weapon_shows(state, kMagazine, kSpareRounds - *spent);
  };
  reload.photo = "weapon-reloaded";
  reload.settle = 0.5;
  steps.push_back(std::move(reload));
}

screens::CargoPadScreen* cargo_pad(MainState& state) {
  return top_as<screens::CargoPadScreen>(state);
}

gfx::Point cell_centre(gfx::Point origin, unsigned x, unsigned y) {
  return {origin.x + (static_cast<float>(x) + 0.5f) * kCellPixels,
          origin.y + (static_cast<float>(y) + 0.5f) * kCellPixels};
}

// Drags the first bandage of the inventory grid onto the pod's first cell:
// the button goes down on the item, the pointer travels with it held, and
// the button comes up over the pod.
TourStep drag_a_bandage_into_the_pod() {
  TourStep drag;
  drag.name = "drag a bandage into the cargo pod";
  drag.act = [](MainState& state, const StepClock& clock) -> FrameInput {
    screens::CargoPadScreen* pad = cargo_pad(state);
    if (pad == nullptr || pad->state() == nullptr) return {};
    const auto& items = pad->state()->inventory.items;
    const auto bandage = std::find_if(items.begin(), items.end(),
                                      [](const GridItem& item) { return item.kind == ItemKind(kCrafted); });
    if (bandage == items.end()) return {};
    const gfx::Point from = cell_centre(pad->inventory_origin(), bandage->x, bandage->y);
    const gfx::Point to = cell_centre(pad->pod_origin(), 0, 0);
    const std::uint64_t phase = clock.frame % (kDragFrames + kRetryFrames);
    FrameInput input;
    if (phase > kDragFrames) return input;  // the button up, waiting for the pod's new state
    const float t = static_cast<float>(phase) / static_cast<float>(kDragFrames);
    input.pointer = gfx::Point{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
    input.hold_left = phase < kDragFrames;
    return input;
  };
  drag.done = [](MainState& state) {
    screens::CargoPadScreen* pad = cargo_pad(state);
    if (pad == nullptr || pad->state() == nullptr) return false;
    const auto& pod = pad->state()->pod.items;
    return std::any_of(pod.begin(), pod.end(), [](const GridItem& item) { return item.kind == ItemKind(kCrafted); });
  };
  drag.photo = "raid-pod";
  drag.settle = 0.5;
  return drag;
}

}  // namespace

void load_a_bandage_into_the_pod(std::vector<TourStep>& steps) {
  use_the_pad(steps);
  TourStep load;
  load.name = "load cargo";
  load.act = pressing(Key::L);
  load.done = [](MainState& state) {
    screens::CargoPadScreen* pad = cargo_pad(state);
    return pad != nullptr && pad->state() != nullptr && pad->state()->pod.width > 0 && pad->state()->pod.height > 0;
  };
  steps.push_back(std::move(load));
  steps.push_back(drag_a_bandage_into_the_pod());
}

namespace {

void load_and_launch_the_pod(std::vector<TourStep>& steps) {
  load_a_bandage_into_the_pod(steps);
  TourStep launch;
  launch.name = "launch the cargo home";
  launch.act = [](MainState& state, const StepClock& clock) -> FrameInput {
    screens::CargoPadScreen* pad = cargo_pad(state);
    if (pad == nullptr || clock.frame % kRetryFrames != 0 || !pad->launch_button().enabled) return {};
    return click(centre(pad->launch_button().rect));
  };
  launch.done = [](MainState& state) {
    screens::CargoPadScreen* pad = cargo_pad(state);
    return pad != nullptr && pad->state() != nullptr && pad->state()->pod.items.empty();
  };
  steps.push_back(std::move(launch));
  steps.push_back(close_to_game("leave the cargo pad"));
}
}  // namespace

void join_a_friend_and_come_back(std::vector<TourStep>& steps,
                                 const std::function<void(std::vector<TourStep>&)>& while_there) {
  TourStep accept_invite;
  accept_invite.name = "accept Vex's party invite in the social screen";
  accept_invite.act = choose_in_party(screens::SocialActionKind::AcceptPartyInvite);
  accept_invite.done = [](MainState& state) { return party_led_by(state, kVex); };
  accept_invite.time_limit = 45.0;
  steps.push_back(std::move(accept_invite));

  TourStep follow;
  follow.name = "follow Vex into his hideout";
  follow.done = [](MainState& state) { return in_hideout_of(state, kVex); };
  follow.time_limit = 45.0;
  follow.photo = "friend-hideout";
  follow.settle = 2.0;
  steps.push_back(std::move(follow));
  if (while_there) while_there(steps);

  TourStep leave;
  leave.name = "leave the party";
  leave.act = choose_in_party(screens::SocialActionKind::LeaveParty);
  leave.done = [](MainState& state) { return !party_led_by(state, kVex); };
  steps.push_back(std::move(leave));

  TourStep home;
  home.name = "back in the own hideout";
  home.act = pressing(Key::Escape, [](MainState& state) { return social_on_top(state) != nullptr; });
  home.done = [](MainState& state) {
    const auto snapshot = snapshot_of(state);
    return playing(state, false) && snapshot && snapshot->players->empty() &&
           focus_kind(state) == InteractionKind::Missions;  // at the spawn by the operations terminal
  };
  home.time_limit = 45.0;
  home.photo = "hideout-back";
  home.settle = 2.0;
  steps.push_back(std::move(home));
}

std::vector<TourStep> party_tour() {
  std::vector<TourStep> steps;
  sign_in_as_guest(steps);
  walk_into_the_vault(steps);
  join_a_friend_and_come_back(steps, leave_the_friend_and_join_again);
  return steps;
}

std::vector<TourStep> party_drop_tour() {
  using Act = screens::SocialActionKind;
  std::vector<TourStep> steps;
  sign_in_as_guest(steps);

  TourStep befriend;
  befriend.name = "accept Nyx's friend request in the social screen";
  befriend.act = click_in_social(Act::AcceptFriendRequest, std::nullopt);
  befriend.done = [](MainState& state) {
    const auto& social = state.client->social_snapshot;
    return social && std::any_of(social->presence.begin(), social->presence.end(),
                                 [](const proto::FriendStatus& friend_) { return friend_.user_id == kNyx; });
  };
  befriend.time_limit = 45.0;
  steps.push_back(std::move(befriend));

  TourStep invite;
  invite.name = "invite Nyx to the party";
  invite.act = click_in_social(Act::InvitePlayer, kNyx);
  invite.done = [](MainState& state) {
    const auto& social = state.client->social_snapshot;
    if (!social || !social->party || social_on_top(state) == nullptr) return false;
    const auto& members = social->party->members;
    return std::any_of(members.begin(), members.end(),
                       [](const proto::PartyMember& member) { return member.user_id == kNyx; });
  };
  invite.photo = "social-nyx";
  invite.settle = 1.0;
  steps.push_back(std::move(invite));
  steps.push_back(close_to_game("leave the social screen"));

  open_the_drop_picker(steps);
  TourStep check = confirm_the_drop_zone();
  check.name = "confirm the default zone: the party's ready check";
  check.done = [](MainState& state) { return top_is(state, ScreenKind::PartyReady); };
  check.photo = "ready-check";
  check.settle = 0.5;
  steps.push_back(std::move(check));

  TourStep drop;
  drop.name = "Nyx is ready and the party drops";
  drop.done = [](MainState& state) { return playing(state, true); };
  drop.time_limit = 45.0;
  drop.photo = "party-raid";
  drop.settle = 2.0;
  steps.push_back(std::move(drop));
  return steps;
}

std::vector<TourStep> raid_tour() {
  std::vector<TourStep> steps;
  sign_in_as_guest(steps);
  launch_expedition(steps);
  fire_and_reload(steps);
  load_and_launch_the_pod(steps);
  steps.push_back(use_station("use the pad again", ScreenKind::PadChoice, [](MainState&) { return true; }));
  TourStep extract;
  extract.name = "extract";
  extract.act = pressing(Key::E);
  extract.done = [](MainState& state) { return on_stack(state, ScreenKind::ExtractionSuccess); };
  steps.push_back(std::move(extract));
  back_home(steps, "hideout-again");
  return steps;
}


}  // namespace ferrow::tools::tour
