/*
 * Checks the log names of client events with one table: each row pairs an event with the text
 * client_event_name must return for it, and a single loop compares the two. Events from the
 * client_event namespace go into a row directly. Info, combat feedback, menu and toast events are
 * first wrapped in their group type, and the wrapped value then converts to ClientEvent. The rows
 * share no state, so their order doesn't matter.
 */
#include "ferrow/client_lib/client_event.hpp"

#include <gtest/gtest.h>

namespace ferrow::client {
namespace {

// Log names: the variant's own name, or the inner variant's for the grouped kinds.
TEST(ClientEventTest, NamesForLogs) {
  // A new event kind isn't picked up from here by itself; its name is checked once a row is added.
  const struct {
    // Held as the outer type, so a grouped row passes through two layers: PushLootScreen{4} sits
    // in a MenuEvent inside a ClientEvent, and the expected name is still "PushLootScreen".
    ClientEvent event;
    // A view is enough, as the names are string literals and outlive the table.
    std::string_view name;
  } cases[] = {
      {client_event::InstanceJoined{}, "InstanceJoined"},
      {client_event::StartDeathTransition{}, "StartDeathTransition"},
      {client_event::StartExtractionTransition{}, "StartExtractionTransition"},
      {client_event::StarterLoadoutReady{}, "StarterLoadoutReady"},
      {client_event::CustomLoadoutReady{}, "CustomLoadoutReady"},
      {client_event::CustomLoadoutFailed{"no"}, "CustomLoadoutFailed"},
      {client_event::PartyDropInitiated{}, "PartyDropInitiated"},
      {client_event::PartyDropMemberReady{1}, "PartyDropMemberReady"},
      {client_event::PartyDropMemberLeft{1}, "PartyDropMemberLeft"},
      {client_event::PartyDropCancelled{"x"}, "PartyDropCancelled"},
      {client_event::PartyDropLaunching{3}, "PartyDropLaunching"},
      {client_event::ConnectToInstance{"a:1|wss://b", "t"}, "ConnectToInstance"},
      {InfoEvent{info_event::ChatReceived{}}, "ChatReceived"},
      {InfoEvent{info_event::SocialChatReceived{}}, "SocialChatReceived"},
      {InfoEvent{info_event::RosterUpdated{}}, "RosterUpdated"},
      {InfoEvent{info_event::PingPlaced{}}, "PingPlaced"},
      {InfoEvent{info_event::OnlinePlayerListReceived{}}, "OnlinePlayerListReceived"},
      {InfoEvent{info_event::CraftingResult{}}, "CraftingResult"},
      {InfoEvent{info_event::RecycleResult{}}, "RecycleResult"},
      {InfoEvent{info_event::MissionUpdated{}}, "MissionUpdated"},
      {InfoEvent{info_event::MissionStepCompleted{}}, "MissionStepCompleted"},
      {InfoEvent{info_event::MissionCompleted{}}, "MissionCompleted"},
      {InfoEvent{info_event::MissionAbandoned{}}, "MissionAbandoned"},
      {InfoEvent{info_event::KickedFromHideout{}}, "KickedFromHideout"},
      {InfoEvent{info_event::RegionEntered{}}, "RegionEntered"},
      {client_event::PartyStateUpdated{}, "PartyStateUpdated"},
      {CombatFeedbackEvent{combat_feedback::PlayerDamaged{1.0f, 0.0f, 0.0f}}, "PlayerDamaged"},
      {CombatFeedbackEvent{combat_feedback::ShieldRechargeStarted{}}, "ShieldRechargeStarted"},
      {CombatFeedbackEvent{combat_feedback::WeaponJammed{}}, "WeaponJammed"},
      {MenuEvent{menu_event::MenuStateUpdated{}}, "MenuStateUpdated"},
      {MenuEvent{menu_event::MenuRefreshNeeded{}}, "MenuRefreshNeeded"},
      {MenuEvent{menu_event::CloseMenu{}}, "CloseMenu"},
      {MenuEvent{menu_event::PushLootScreen{4}}, "PushLootScreen"},
      {MenuEvent{menu_event::PushPadChoiceScreen{4}}, "PushPadChoiceScreen"},
      {MenuEvent{menu_event::PushCargoPadScreen{4}}, "PushCargoPadScreen"},
      {ToastEvent{toast_event::Show{}}, "Show"},
  };
  // A wrong name doesn't end the loop, so one run reports each mismatch.
  for (const auto& c : cases) EXPECT_EQ(client_event_name(c.event), c.name);
}

}  // namespace
}  // namespace ferrow::client
