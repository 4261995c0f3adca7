#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/tools/loop_tour.hpp"
#include "ferrow/shared/prop_kind.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/press_rules.hpp"

// The steps and checks the tours share: what is on top of the client's
// screen stack, what its snapshot shows, and the keys, clicks and walks a
// player gives.
namespace ferrow::ui {
struct ToastCard;
}  // namespace ferrow::ui

namespace ferrow::tools::tour {

using app::MainState;
using gfx::Key;
using proto::InteractionKind;
using ui::ScreenKind;

// Repeated presses and clicks wait this many frames between them, so that
// the client's answer to one shows before the next.
inline constexpr std::uint64_t kRetryFrames = 30;
// Repeated key presses stand at least this long apart: longer than a key
// burst, so each is a press of its own, and long enough for the client's
// answer to one to show before the next.
inline constexpr double kRetrySeconds = 0.5;
static_assert(kRetrySeconds > ui::kKeyBurstSeconds);
inline constexpr std::uint64_t kClickFrames = 20;
// Close enough to a point walked to, in tiles.
inline constexpr float kNear = 0.4f;
// A player against a prop's side stands this far from it: half a body's
// width, and a little.
inline constexpr float kAgainst = 0.35f;
// What the bench crafts in the extraction tour, and what Standard Issue carries.
inline constexpr ItemKindTag kCrafted = ItemKindTag::Bandage;
// Where the raid's first extraction pad is used from.
inline constexpr Vec2 kRaidPad{31.5f, 24.5f};
// Two of the operations terminal's missions.
inline constexpr std::string_view kSalvageDrill = "Salvage Drill";
inline constexpr std::string_view kWorkshopWarmUp = "Workshop Warm-up";

template <class S>
S* top_as(MainState& state) {
  return dynamic_cast<S*>(state.client->screen_stack.top());
}

[[nodiscard]] bool top_is(MainState& state, ScreenKind kind);
[[nodiscard]] bool on_stack(MainState& state, ScreenKind kind);
[[nodiscard]] std::shared_ptr<const proto::WorldSnapshot> snapshot_of(MainState& state);
// The game screen on top, in a match or in a hideout.
[[nodiscard]] bool playing(MainState& state, bool in_match);
[[nodiscard]] std::optional<InteractionKind> focus_kind(MainState& state);
// The game screen's notice card titled `title`; null when the game screen is
// not on top or holds none.
[[nodiscard]] const ui::ToastCard* notice_titled(MainState& state, std::string_view title);
[[nodiscard]] gfx::Point centre(const gfx::Rect& rect);
[[nodiscard]] gfx::Point screen_of(MainState& state);

[[nodiscard]] FrameInput press(Key key);
[[nodiscard]] FrameInput click(gfx::Point at);
[[nodiscard]] FrameInput hold(Key key);
// True now and again, at least kRetrySeconds apart; each call of the
// function returned keeps its own times.
[[nodiscard]] std::function<bool(const StepClock&)> retry_gate();
// Presses `key` now and again (while `when` holds, when given) until the
// step ends.
[[nodiscard]] std::function<FrameInput(MainState&, const StepClock&)> pressing(
    Key key, std::function<bool(MainState&)> when = {});
// The movement keys towards `target` from the player's position, on each
// axis until the player is within `near` of it.
[[nodiscard]] FrameInput walk_to(MainState& state, const StepClock& clock, Vec2 target, float near = kNear);

// Where a player stands against the front (the side facing the hall) of the
// first prop of `kind` the client's world holds, by its drawn footprint;
// none before the world's entities arrived.
[[nodiscard]] std::optional<Vec2> front_of(MainState& state, PropKind kind);
// Walks up to the front of the station drawn as `station` until the world's
// focus is of `goal`.
[[nodiscard]] TourStep walk_up(std::string name, PropKind station, InteractionKind goal);
// Presses E until a screen of `kind` is on top and `loaded` holds.
[[nodiscard]] TourStep use_station(std::string name, ScreenKind kind, std::function<bool(MainState&)> loaded);
[[nodiscard]] TourStep close_to_game(std::string name);

// Selects the mission titled `title` on the operations terminal and accepts it.
[[nodiscard]] TourStep accept(std::string_view title);

// A new guest signed in, through the tutorial choice into the hideout.
void sign_in_as_guest(std::vector<TourStep>& steps);
// A new account registered on the sign-in screen with `name` and
// `password`, through the tutorial choice into the hideout.
void register_and_sign_in(std::vector<TourStep>& steps, const std::string& name, const std::string& password);
// Escape, then Log Out in the menu, until the sign-in screen shows.
void log_out(std::vector<TourStep>& steps);
// The sign-in screen's form filled in and sent, until the hideout shows.
void sign_in_again(std::vector<TourStep>& steps, const std::string& name, const std::string& password);
// A new guest signed in, through the tutorial choice's accelerated
// deployment straight into a raid.
void accelerate_as_guest(std::vector<TourStep>& steps);
// O opens the social screen; a stop once a friend shows online, then closed.
void open_social_with_a_friend_online(std::vector<TourStep>& steps);
// The drop pod terminal, Standard Issue, the drop-zone picker, the raid.
void launch_expedition(std::vector<TourStep>& steps);
// The same up to the drop-zone picker.
void open_the_drop_picker(std::vector<TourStep>& steps);
// CONFIRM on the picker's zone as it stands, until the raid shows (its
// `done` may be replaced).
[[nodiscard]] TourStep confirm_the_drop_zone();
// In the raid: the walk to the first pad until the focus offers it, and E,
// until the pad's choice shows.
void use_the_pad(std::vector<TourStep>& steps);
// The same, then E once more (Extract Self), until the recap shows
// (photographed as "extraction-recap").
void extract_at_the_pad(std::vector<TourStep>& steps);
// The recap dismissed, the hideout again (photographed as `photo`).
void back_home(std::vector<TourStep>& steps, std::string photo);
// In the raid: the walk to the first pad, E and L, and the bandages dragged
// from the inventory into the cargo pod (photographed as "raid-pod").
void load_a_bandage_into_the_pod(std::vector<TourStep>& steps);
// In the raid: the walk up to the weapon locker until the focus offers it
// (photographed as "locker"), and E, until its pane shows its items on more
// than one page (photographed as "loot").
void open_the_weapon_locker(std::vector<TourStep>& steps);
// "/admin die" typed in the raid's chat, until the death recap shows.
void die_in_the_raid(std::vector<TourStep>& steps);
// Vex's party invite accepted, the follow into his hideout, the steps of
// `while_there` (when given), the party left and the own hideout again.
void join_a_friend_and_come_back(std::vector<TourStep>& steps,
                                 const std::function<void(std::vector<TourStep>&)>& while_there = {});

}  // namespace ferrow::tools::tour
