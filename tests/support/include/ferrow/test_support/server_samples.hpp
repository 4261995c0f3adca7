/*
 * Builds one fixed list of server messages from hand-picked values, so two calls give equal
 * content. Payloads with several fields to set, such as the world snapshots, the objective and the
 * rewards, are first filled in as locals. One braced list then puts them in place among the small
 * messages written inline. Nothing is shared between calls: each returns a new vector that the
 * caller owns.
 */
#pragma once

#include <vector>

#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/proto/world_update.hpp"
#include "ferrow/shared/proto/world_entities.hpp"
#include "ferrow/shared/proto/map_stream.hpp"

// A sample message of every game-server variant, in wire order, each with
// some payload where the variant has one.
namespace ferrow::test {

// The using directives stay inside the body so that files including this header don't get the
// proto names. Both namespaces have a WorldUpdate, so that name must stay qualified: the message
// wraps the shared proto::WorldUpdate. The returned braces form an initializer list whose elements
// are copied into the vector, so each message type has to be copyable.
inline std::vector<proto::ServerMessage> server_samples() {
  using namespace proto;
  using namespace proto::server_msg;
  // The locals agree with the inline messages: instance 9 recurs in the join, metadata, chunk and
  // streaming-complete messages, and player 42 in Authenticated. The keyframe is copied from
  // joined_world only after its fields are set, so it differs just in tick, 180 against 120; a
  // field set on joined_world after the copy would be missing from it. Some inline values sit near
  // a limit: index 12 of 13, 35 of 36, and a Ping number that needs all 64 bits, so cutting it to
  // 32 would change it.
  GridItem bandage;
  bandage.kind = ItemKindTag::Bandage;
  bandage.count = 3;
  bandage.x = 1;
  bandage.y = 2;
  ObjectiveSnapshot objective;
  objective.requirement = requirement::CollectItems{ItemKindTag::Scrap, 5};
  objective.progress = objective_progress::Count{2};
  objective.description = "Collect scrap";
  MissionRewardBundle rewards;
  rewards.on_accept = {reward::Items{{{ItemKindTag::Scrap, 1}}}};
  rewards.per_step = {{reward::Blueprint{4, "BP"}}};
  TileChanged tile_changed;
  tile_changed.tile_idx = 77;
  StreamMetadata metadata;
  metadata.instance_id = 9;
  metadata.total_chunks = 4;
  WorldSnapshot joined_world;
  joined_world.instance_id = 9;
  joined_world.tick = 120;
  joined_world.in_match = true;
  joined_world.local_player.entity_id = 42;
  joined_world.local_player.inventory = SharedInventory(std::vector<GridItem>{bandage});
  WorldSnapshot keyframe = joined_world;
  keyframe.tick = 180;
  StreamChunk chunk;
  chunk.instance_id = 9;
  chunk.payload = MapTilesChunk{1, 2, {}};
  return {
      Authenticated{42, "1.4.0"},
      ConnectionRejected{"server full"},
      InstanceJoined{9, Shared<WorldSnapshot>(joined_world)},
      server_msg::WorldUpdate{Shared<proto::WorldUpdate>(world_update::Keyframe{keyframe})},
      GameEventMessage{game_event::EntityKilled{5, 6, BoundedIndex<4>(3)}},
      ServerText{"hello"},
      ServerSignal{},
      InstancePlayerList{{{BoundedIndex<13>(12), "Ann", "x", {1, 2, 3, 4, 5}}}},
      StarterLoadoutReady{},
      CustomLoadoutReady{},
      CustomLoadoutFailed{"no loadout"},
      Pong{1},
      Ping{0xfedcba9876543210u},
      MissionUpdate{MissionId::IronGut, "Iron Gut", "Eat", 1, {objective}, rewards},
      MissionStepCompleted{
          MissionId::ShorePatch, 0, "Step done", {reward_grant::Items{{bandage}}, reward_grant::Flag{}}},
      MissionCompleted{MissionId::CullTheYard, {reward_grant::Map{MapTemplate::WastelandOutpost}}},
      MissionNotice{MissionId::IntroBeKind, "Be kind"},
      MissionAbandoned{MissionId::ShorePatch},
      MissionOffers{{{1, "Offer", "Text", 2, {{ItemKindTag::Scrap, 3}}, "Note", true}}},
      CraftingResult{true, std::nullopt, "Bandage"},
      RecycleResult{true, {{ItemKindTag::Scrap, 4}}, "Recycled"},
      MenuStateUpdated{menu_target::Container{3, 4}, menu_state::HackTerminal{true, false}},
      CloseMenu{BoundedIndex<7>(6)},
      ActionResult{11, false, "Blocked", menu_state::ExtractionPad{5}},
      NotificationMessage{{BoundedIndex<36>(35), "Title", "Body"}, Vec2{1.0f, 2.0f}},
      RegionEntered{8, "Dock", false},
      ChatMessage{1, "Ann", BoundedIndex<2>(0), "hi", 3, Vec2{4.0f, 5.0f}, true},
      Roster{{{1, "Ann", true}, {2, "Bob", false}}},
      tile_changed,
      TileDamage{{{1, 2, 3}, {4, 5, 6}}},
      PlayerDied{{bandage}, 3, 9, 125.5f, "Raider", 1, 2, {{"Raider", 2}, {"Drone", 1}}},
      PlayerExtracted{{bandage}, 4, 300.0f, 5, 6, {{"Raider", 4}}},
      metadata,
      chunk,
      StreamingComplete{9},
      server_msg::WorldEntityDelta{world_entity_delta::DoorUnlocked{5}},
      KickedFromHideout{"maintenance"},
      PartyDropInitiated{
          MapTemplate::IndustrialComplex, 1, {{1, "Ann", true}}, 30, drop_target::Region{7}, "Complex"},
      PartyDropMemberReady{2},
      PartyDropMemberLeft{3},
      PartyDropCancelled{"leader left"},
      PartyDropLaunching{4},
      PingPlaced{1, Vec2{3.0f, 4.0f}, 2, BoundedIndex<4>(3)},
      PlayerFate{2, "Ann", true},
      ConnectToInstance{"10.0.0.1:7778", "tok", "label"},
      UpdateRequired{"0.4.0", "0.4.1", "https://example.invalid/client"},
  };
}

}  // namespace ferrow::test
