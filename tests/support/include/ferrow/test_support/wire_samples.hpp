/*
 * Builds fixed tables of client, social server and social client messages for checking the wire
 * encoding. Rows for the two client directions pair a message with its encoded length in bytes,
 * while the social server rows carry the message alone. The lengths are written out as literals,
 * not computed, so they stay an independent statement of the layout and have to be edited by hand
 * when a message's fields change. The tables share no state: each call builds a new vector.
 */
#pragma once

#include <cstddef>
#include <vector>

#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/social.hpp"

// Sample messages of every variant, with the size each must encode to.
namespace ferrow::test {

// The size counts the whole message including its 4-byte variant tag, which is why messages
// without fields are listed as 4.
struct ClientSample {
  proto::ClientMessage message;
  std::size_t size;
};

// Sizes add up from the tag and the packed fields, with no padding. A string takes an 8-byte
// length plus its characters: Connect{"0.3.2", "tok"} is 4 + (8 + 5) + (8 + 3) = 28, and an empty
// token leaves 25. A BoundedIndex takes 4 bytes whatever its bound, so SelectBenchTab is 4 + 4 =
// 8.
inline std::vector<ClientSample> client_samples() {
  using namespace proto;
  using namespace proto::client_msg;
  // A slot's length depends on which slot it is, so swapping one in a row changes the size.
  // MoveEquipped is 4 + 21 for weapon_primary + 15 for quick(0) = 40, while quick(12) takes 16,
  // one more than quick(0).
  const auto quick = EquipmentSlot::quick;
  // As a location this takes 6 bytes, a 4-byte tag and two 1-byte coordinates, so RepairItem{grid}
  // is 4 + 6 = 10 and InstallMod{grid, 1, 2} is 4 + 6 + 1 + 1 = 12.
  const ItemLocation grid = item_location::Grid{3, 4};
  // Some types appear twice to cover both forms of a field. An absent optional still takes 1 byte
  // and a present one adds its value: UseQuickSlot is 4 + 1 + 1 = 6 without a point and 14 with a
  // Vec2 of 8 bytes. A nested choice has its own 4-byte tag: OpenMenu is 8 for Inventory, 16 for
  // CraftingBench with one 8-byte id and 24 for Container with two.
  return {
      {Connect{"0.3.2", ""}, 25},
      {Connect{"0.3.2", "tok"}, 28},
      {SignalA{}, 4},
      {SignalB{}, 4},
      {ChoiceRequest{BoundedIndex<13>(12)}, 8},
      {Input{7, {1.0f, -1.0f}, 0x5}, 17},
      {AimUpdate{8, 1.5f, {10.25f, 3.0f}}, 20},
      {PointRequest{2, {4.0f, 5.0f}}, 16},
      {FirePressed{{2.0f, 3.0f}}, 12},
      {FireReleased{}, 4},
      {SetAiming{true}, 5},
      {Reload{}, 4},
      {CycleWeaponOption{}, 4},
      {SwitchAmmoType{}, 4},
      {UseAmmoItem{ItemKindTag::AmmoHeavySabot}, 8},
      {SignalC{}, 4},
      {SignalD{}, 4},
      {DismissRecap{}, 4},
      {RequestStarterLoadout{}, 4},
      {RequestCustomLoadout{}, 4},
      {InitiatePartyDrop{1, MapTemplate::WastelandOutpost, 1, drop_target::MapDefault{}}, 17},
      {InitiatePartyDrop{2, MapTemplate::IndustrialComplex, 0, drop_target::Region{77}}, 25},
      {ToggleDebugData{BoundedIndex<10>(6), 1}, 9},
      {Ping{0}, 12},
      {Pong{0xfedcba9876543210u}, 12},
      {AcceptMission{MissionId::IronGut}, 8},
      {TurnInMission{MissionId::ShorePatch}, 8},
      {AbandonMission{MissionId::IntroBeKind}, 8},
      {Interact{11, 0}, 20},
      {SelectBenchTab{BoundedIndex<4>(3)}, 8},
      {OpenMenu{menu_target::Inventory{}}, 8},
      {OpenMenu{menu_target::CraftingBench{42}}, 16},
      {OpenMenu{menu_target::Container{9, 9}}, 24},
      {CloseMenu{}, 4},
      {EquipFromGrid{{1, 2}, EquipmentSlot::armor()}, 23},
      {EquipFromPane{1, 2, quick(12), 3}, 23},
      {UnequipSlot{EquipmentSlot::weapon_secondary()}, 27},
      {MoveEquipped{EquipmentSlot::weapon_primary(), quick(0)}, 40},
      {CellRequestA{1, 1}, 6},
      {UnequipToPane{EquipmentSlot::armor(), 2}, 18},
      {TransferStack{{5, 6}, 30}, 14},
      {TransferStackB{{0, 0}, 1}, 14},
      {CargoMoveA{{1, 2}, 3, 4, std::nullopt, BoundedIndex<4>(1)}, 20},
      {CargoMoveB{{1, 2}, 3, 4, GridPoint{7, 8}, BoundedIndex<4>(3)}, 22},
      {GridMove{{1, 1}, {2, 2}, BoundedIndex<4>(2)}, 20},
      {PaneMove{1, 2, 3, 4, BoundedIndex<4>(1), 5}, 13},
      {CellRequestB{9, 9}, 6},
      {ItemKindRequestB{ItemKind::map_key({40000})}, 12},
      {ItemKindRequestB{ItemKindTag::Scrap}, 8},
      {SignalE{}, 4},
      {CraftRecipe{17}, 8},
      {CraftRecipeWith{18}, 8},
      {ScanBlueprint{4, 5}, 6},
      {StartHack{123}, 12},
      {CellRequestC{0, 1}, 6},
      {LaunchMapKey{2, 3, std::nullopt}, 7},
      {LaunchMapKey{2, 3, 1}, 8},
      {SalvageItem{6, 7}, 6},
      {RepairItem{grid}, 10},
      {RepairItem{item_location::Equipped{EquipmentSlot::armor()}}, 21},
      {RepairAll{}, 4},
      {CellRequestD{8, 8}, 6},
      {UseQuickSlot{2, std::nullopt}, 6},
      {UseQuickSlot{5, Vec2{12.5f, -3.0f}}, 14},
      {SelectEquipmentSlot{EquipmentSlot::weapon_primary()}, 25},
      {TabPressed{}, 4},
      {UseArmorRepairKit{}, 4},
      {UseWeaponRepairKit{}, 4},
      {SlotItemRequest{quick(1), std::nullopt}, 20},
      {SlotItemRequest{EquipmentSlot::armor(), ItemKind::encrypted_location_data(MapTemplate::IntroCorridor)},
       26},
      {ProximityChat{0, "hi"}, 18},
      {PartyDropReady{1}, 5},
      {CancelPartyDrop{}, 4},
      {LeavePartyDrop{}, 4},
      {TextRequestA{"abc"}, 15},
      {TextRequestB{""}, 12},
      {UpdateSettings{1, std::nullopt}, 6},
      {UpdateSettings{0, BoundedIndex<13>(12)}, 10},
      {AdminCommand{"spawn 3"}, 19},
      {SnapshotAck{9001}, 8},
      {Disconnecting{}, 4},
      {PlacePing{{1.0f, 2.0f}, BoundedIndex<4>(3)}, 16},
      {PartyChanged{}, 4},
      {InstallMod{grid, 1, 2}, 12},
      {InstallMod{item_location::Equipped{EquipmentSlot::weapon_primary()}, 0, 0}, 31},
      {ExtractMod{grid, ItemKindTag::ModStabilizer}, 14},
      {LaunchCargo{55}, 12},
  };
}

// Server messages of every social variant.
inline std::vector<proto::SocialServerMessage> social_server_samples() {
  using namespace proto;
  using namespace proto::social_server;
  // Used by both PartyUpdate and the filled FullStateSync, so an edit here changes both rows. Ids
  // 20 and 21 come back in the party leader messages below, which keeps the samples consistent
  // with each other.
  const PartyState party{
      10, 20, {{20, "Lead", PresenceStatus::InHideout}, {21, "Mate", PresenceStatus::Dead}}, 4};
  // Optional fields and nested choices appear in more than one form, such as a friend with and
  // without an online status, and PartyDisbanded with and without a name in its reason. The
  // default FullStateSync at the end covers the message with nothing filled in. A braced list
  // copies its elements into the vector, so the messages must be copyable.
  return {
      Authenticated{{5, "Ann"}},
      AuthFailed{"bad token"},
      PresenceSync{{{1, "A", OnlineStatus::InMatch, "raid"}, {2, "B", OnlineStatus::Away, std::nullopt}}},
      MessageReceived{1, "A", chat_target::Direct{9}, "hey", 1700000000},
      MessageReceived{1, "A", chat_target::Global{}, "all", 1},
      FriendRequestReceived{3, "C", 44},
      FriendRequestSent{4, "D"},
      FriendRequestAccepted{5, "E"},
      FriendRequestDeclined{6, "F"},
      FriendRemoved{7, "G"},
      FriendListUpdate{{{1, "A", FriendshipStatus::Accepted, OnlineStatus::Online},
                        {2, "B", FriendshipStatus::Blocked, std::nullopt}}},
      PartyInviteReceived{1, "A", 99, InviteType::Hideout},
      PartyInviteSent{99, 2, "B", 1700000600, InviteType::Party},
      PartyInviteAccepted{99, 2, "B"},
      PartyInviteDeclined{98, 3, "C"},
      PartyInviteCancelled{97},
      PartyUpdate{party},
      PartyLeaderChanged{21, "Mate"},
      PartyDisbanded{party_leave_reason::Kicked{"Lead"}},
      PartyDisbanded{party_leave_reason::Left{}},
      PartyLeaderDisconnected{20, 30},
      PartyLeaderReconnected{20},
      SearchResults{{{8, "Hal", true}, {9, "Ida", false}}},
      OnlinePlayerList{{{8, "Hal", OnlineStatus::InHideout, std::nullopt}}},
      social_server::Error{"E_LIMIT", "too many requests"},
      ShutdownNotice{"maintenance", 60},
      DisplayNameChanged{5, "Ann", "Anna"},
      SessionUpdated{"Anna"},
      FullStateSync{party,
                    {{1, "A", FriendshipStatus::PendingIncoming, std::nullopt}},
                    {{7, 1, "A", InviteType::Party}},
                    {{8, 2, "B", 1700000600, InviteType::Hideout}}},
      FullStateSync{},
  };
}

struct SocialClientSample {
  proto::SocialClientMessage message;
  std::size_t size;
};

// Follows the same layout as client_samples: Authenticate is 4 + 8 + 9 characters = 21, and a
// message with a single id is 4 + 8 = 12.
inline std::vector<SocialClientSample> social_client_samples() {
  using namespace proto;
  using namespace proto::social_client;
  // The paired rows differ by exactly one part. StatusUpdate is 4 + 4 + 1 = 9 without a text, and
  // "afk" adds 8 + 3 to make 20. SendChat to Direct is 8 longer than to Party, 29 against 21,
  // because only Direct carries an id after its tag.
  return {
      {Authenticate{"token-123"}, 21},
      {StatusUpdate{OnlineStatus::InMatch, std::nullopt}, 9},
      {StatusUpdate{OnlineStatus::Away, "afk"}, 20},
      {SendChat{chat_target::Direct{5}, "hello"}, 29},
      {SendChat{chat_target::Party{}, "hello"}, 21},
      {SendFriendRequest{"Bob"}, 15},
      {AcceptFriendRequest{1}, 12},
      {DeclineFriendRequest{2}, 12},
      {RemoveFriend{3}, 12},
      {SpareIdRequestA{4}, 12},
      {SpareIdRequestB{5}, 12},
      {InvitePlayer{6}, 12},
      {CancelOutgoingInvite{7}, 12},
      {AcceptPartyInvite{8}, 12},
      {DeclinePartyInvite{9}, 12},
      {LeaveParty{}, 4},
      {KickMember{10}, 12},
      {DisbandParty{}, 4},
      {PromoteMember{11}, 12},
      {InviteToHideout{12}, 12},
      {SearchPlayers{""}, 12},
      {ListOnlinePlayers{}, 4},
      {UpdateSession{"New Name"}, 20},
      {Heartbeat{}, 4},
  };
}

}  // namespace ferrow::test
