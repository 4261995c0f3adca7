#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/session/client_event_bus.hpp"
#include "ferrow/session/session_control.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/ui/screen_factory.hpp"

// Delivers the frame's client events, in the order they were pushed, to the
// instance state machine, the pending instance moves, the screens, the game
// screen's notices and chat, the session's mission list, or new overlays.
namespace ferrow::game {

// How long a mission step notice stays, in seconds.
inline constexpr float kMissionNoticeSeconds = 5.0f;
// Notice kinds of the notices the routing makes itself.
inline constexpr std::uint32_t kNotificationKickedFromHideout = 25;
inline constexpr std::uint32_t kNotificationDropCancelled = 26;
// A mission step completed during a raid: a toast instead of the notice screen.
inline constexpr std::uint32_t kNotificationMissionStep = 10;

// The labels of the six online status codes.
inline constexpr std::array<std::string_view, 6> kOnlineStatusLabels = {
    "Online", "In Hideout", "In Match", "In Transit", "Away", "Dead"};

// The screens of a station menu, which the server's menu close removes.
inline constexpr std::array<ui::ScreenKind, 7> kStationScreenKinds = {
    ui::ScreenKind::Inventory,    ui::ScreenKind::Recycler,         ui::ScreenKind::CraftingBench,
    ui::ScreenKind::HackTerminal, ui::ScreenKind::MissionsTerminal, ui::ScreenKind::PadChoice,
    ui::ScreenKind::CargoPad};

// Handles each event completely, effects included, before the next one.
// Events pushed meanwhile wait on the bus for the next frame.
void route_client_events(ClientState& state, session::SessionControl& session, ui::ScreenFactory& factory,
                         std::vector<session::ClientEvent> events);

// One event of `route_client_events`.
void route_client_event(ClientState& state, session::SessionControl& session, ui::ScreenFactory& factory,
                        session::ClientEvent event);

// The chat line of one online player: "  name  status", the status followed
// by " (activity)" when the entry has a non-empty activity; texts bounded.
[[nodiscard]] std::string online_player_line(const proto::OnlinePlayerInfo& player);

}  // namespace ferrow::game
