/*
 * Pins the text by which client_event_name identifies an event. Each table row puts one
 * alternative into a ClientEvent, and the loop compares the returned name with the expected one.
 * The wrappers InfoEvent, CombatFeedbackEvent, MenuEvent and ToastEvent do not show up in the
 * result. The event bus tests match whole drop warnings that end in these names, so changing one
 * can break them as well.
 */
#include "ferrow/session/client_event.hpp"

#include <gtest/gtest.h>

namespace ferrow::session {
namespace {

// Log names: the variant's own name, or the inner variant's for the grouped kinds.
TEST(ClientEventTest, NamesForLogs) {
  // Payloads are default or filler values, because the rows vary only in which alternative is
  // held. An event kind is checked here only if it has a row, so a new one needs its own.
  const struct {
    // A grouped kind has to be wrapped before it converts: ToastEvent{Show{}} gives a ClientEvent
    // holding a ToastEvent, and the name expected is "Show", not "ToastEvent".
    ClientEvent event;
    std::string_view name;
  } cases[] = {
      {session::client_event::InstanceJoined{}, "InstanceJoined"},
      {session::client_event::StartDeathTransition{}, "StartDeathTransition"},
      {session::client_event::StartExtractionTransition{}, "StartExtractionTransition"},
      {session::client_event::StarterLoadoutReady{}, "StarterLoadoutReady"},
      {session::client_event::CustomLoadoutReady{}, "CustomLoadoutReady"},
      {session::client_event::CustomLoadoutFailed{"no"}, "CustomLoadoutFailed"},
      {session::client_event::PartyDropInitiated{}, "PartyDropInitiated"},
      {session::client_event::PartyDropMemberReady{1}, "PartyDropMemberReady"},
      {session::client_event::PartyDropMemberLeft{1}, "PartyDropMemberLeft"},
      {session::client_event::PartyDropCancelled{"x"}, "PartyDropCancelled"},
      {session::client_event::PartyDropLaunching{3}, "PartyDropLaunching"},
      {session::client_event::ConnectToInstance{"a:1|wss://b", "t"}, "ConnectToInstance"},
      {InfoEvent{session::info_event::ChatReceived{}}, "ChatReceived"},
      {InfoEvent{session::info_event::SocialChatReceived{}}, "SocialChatReceived"},
      {InfoEvent{session::info_event::RosterUpdated{}}, "RosterUpdated"},
      {InfoEvent{session::info_event::PingPlaced{}}, "PingPlaced"},
      {InfoEvent{session::info_event::OnlinePlayerListReceived{}}, "OnlinePlayerListReceived"},
      {InfoEvent{session::info_event::CraftingResult{}}, "CraftingResult"},
      {InfoEvent{session::info_event::RecycleResult{}}, "RecycleResult"},
      {InfoEvent{session::info_event::MissionUpdated{}}, "MissionUpdated"},
      {InfoEvent{session::info_event::MissionStepCompleted{}}, "MissionStepCompleted"},
      {InfoEvent{session::info_event::MissionCompleted{}}, "MissionCompleted"},
      {InfoEvent{session::info_event::MissionAbandoned{}}, "MissionAbandoned"},
      {InfoEvent{session::info_event::KickedFromHideout{}}, "KickedFromHideout"},
      {InfoEvent{session::info_event::RegionEntered{}}, "RegionEntered"},
      {session::client_event::PartyStateUpdated{}, "PartyStateUpdated"},
      {CombatFeedbackEvent{session::combat_feedback::PlayerDamaged{1.0f, 0.0f, 0.0f}}, "PlayerDamaged"},
      {CombatFeedbackEvent{session::combat_feedback::ShieldRechargeStarted{}}, "ShieldRechargeStarted"},
      {CombatFeedbackEvent{session::combat_feedback::WeaponJammed{}}, "WeaponJammed"},
      {MenuEvent{session::menu_event::MenuStateUpdated{}}, "MenuStateUpdated"},
      {MenuEvent{session::menu_event::MenuRefreshNeeded{}}, "MenuRefreshNeeded"},
      {MenuEvent{session::menu_event::CloseMenu{}}, "CloseMenu"},
      {MenuEvent{session::menu_event::PushLootScreen{4}}, "PushLootScreen"},
      {MenuEvent{session::menu_event::PushPadChoiceScreen{4}}, "PushPadChoiceScreen"},
      {MenuEvent{session::menu_event::PushCargoPadScreen{4}}, "PushCargoPadScreen"},
      {ToastEvent{session::toast_event::Show{}}, "Show"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each wrong name. The rows
  // carry no label, but the expected name in the failure output tells which row it was.
  for (const auto& c : cases) EXPECT_EQ(client_event_name(c.event), c.name);
}

}  // namespace
}  // namespace ferrow::session
