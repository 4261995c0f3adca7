// The places of the game screen that once drew a server's text as sent, drawn
// with records that came through the client's decoder and the session's
// intake carrying a hostile text in every text field.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/minimap_screen.hpp"
#include "ferrow/session/game_session.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/test_support/hostile_records.hpp"
#include "ferrow/test_support/session_fixtures.hpp"
#include "ferrow/test_support/test_platform.hpp"

#include "draw_world_fixtures.hpp"
#include "ferrow/ui/render_state.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/proto/server_records.hpp"
#include "ferrow/shared/proto/server_message.hpp"

namespace ferrow::game {
namespace {

namespace msg = proto::server_msg;
using Rec = gfx::RecordingCanvas;
using ferrow::test::hostile_record;

// The drawn texts that came from the hostile one, after checking that none
// of all the drawn texts holds a control character or more of the hostile
// text than a name keeps.
std::vector<std::string> hostile_texts_drawn(const Rec& canvas) {
  std::vector<std::string> found;
  for (const auto& t : canvas.all<Rec::Text>()) {
    EXPECT_FALSE(ferrow::test::has_control_character(t.text)) << t.text.substr(0, 40);
    EXPECT_LE(ferrow::test::hostile_run(t.text), ferrow::test::kNameHostileRun) << t.text.size() << " bytes";
    if (t.text.find("[31m") != std::string::npos) found.push_back(t.text);
  }
  return found;
}

// A game session and a social session that take in hostile messages the way
// the client does: encoded, decoded, then through the intake.
class HostileTextsDraw : public ::testing::Test {
 protected:
  HostileTextsDraw() {
    social.connect(platform);
    link = platform.succeed();
    social.poll(platform, 0.0f);
  }

  std::vector<session::ClientEvent> take_in(const proto::ServerMessage& message) {
    auto decoded = proto::decode_server_message(proto::encode_server_message(message));
    EXPECT_TRUE(decoded.ok());
    if (decoded.ok()) game.handle_server_message(std::move(decoded).value());
    return bus->drain();
  }
  void take_in_social(const proto::SocialServerMessage& message) {
    auto decoded = proto::decode_social_message(proto::encode_social_server_message(message));
    ASSERT_TRUE(decoded.ok());
    link->inbound.push_back(std::move(decoded).value());
    social.poll(platform, 0.0f);
  }
  // Every event of a message handed to the game screen, as the game loop does.
  void deliver(const proto::ServerMessage& message) {
    for (const session::ClientEvent& event : take_in(message)) (void)rig.screen->on_client_event(event);
  }
  void draw() {
    rig.canvas.clear_commands();
    ui::DrawContext ctx = rig.context();
    ctx.session_view = &game;
    ctx.social_snapshot = &social_snapshot;
    ctx.entity_renderer = &entities;
    rig.screen->draw(ctx);
  }

  std::shared_ptr<session::ClientEventBus> bus = std::make_shared<session::ClientEventBus>();
  session::GameSession game{std::make_shared<session::test::ScriptedTransport>(), session::test::kPlayerId,
                            bus};
  ferrow::test::TestPlatform platform;
  session::SocialSession social{"wss://social.test/ws", "token"};
  std::shared_ptr<ferrow::test::FakeSocialLink> link;
  session::SocialSnapshot social_snapshot;
  testing::DrawRig rig;
  render::EntityRenderer entities = render::EntityRenderer::create(rig.canvas, gfx::Font::ui());
};

TEST_F(HostileTextsDraw, AFloatingNoticeIsANameLongTag) {
  rig.map = testing::open_map(16, 16);
  rig.snapshot = testing::snapshot_at(8.0f, 8.0f);
  msg::NotificationMessage notice = hostile_record<msg::NotificationMessage>();
  notice.notification.kind = proto::BoundedIndex<36>(7);
  notice.position = Vec2{8.0f, 8.0f};
  deliver(notice);

  ASSERT_EQ(rig.screen->world_texts.texts().size(), 1u);
  // What the draw pass copies into a tag every frame.
  EXPECT_TRUE(
      session::is_display_text(rig.screen->world_texts.texts()[0].text, session::kDisplayTextScalars));
  draw();
  EXPECT_EQ(hostile_texts_drawn(rig.canvas).size(), 1u);
}

TEST_F(HostileTextsDraw, PlayersPanelAndPartyStatusDrawBoundedNames) {
  rig.map = testing::open_map(16, 16);
  rig.snapshot = testing::snapshot_at(8.0f, 8.0f);
  msg::Roster roster = hostile_record<msg::Roster>();
  roster.value.at(0).player_id = 42;  // another player than the party's member
  deliver(roster);
  ASSERT_EQ(rig.screen->roster.size(), 1u);
  rig.screen->players_panel.open = true;
  take_in_social(proto::social_server::PartyUpdate{hostile_record<proto::PartyState>()});
  social_snapshot = social.snapshot();
  ASSERT_TRUE(social_snapshot.party.has_value());
  // One update lists the roster's players for the panel.
  testing::Frame frame;
  frame.snapshot = rig.snapshot;
  frame.social = social_snapshot;
  frame.update(*rig.screen, 1.0f / 60.0f);

  draw();
  // The other player's name in the panel, and the member's name in the panel and in the party status.
  EXPECT_GE(hostile_texts_drawn(rig.canvas).size(), 3u);
}

TEST_F(HostileTextsDraw, TheMissionTrackerDrawsBoundedTexts) {
  rig.map = testing::open_map(16, 16);
  rig.snapshot = testing::snapshot_at(8.0f, 8.0f);
  msg::MissionUpdate mission = hostile_record<msg::MissionUpdate>();
  mission.objectives.resize(4, mission.objectives.at(0));
  const std::vector<session::ClientEvent> events = take_in(mission);
  ASSERT_EQ(events.size(), 1u);
  // As the game loop follows a mission it is told of.
  msg::MissionUpdate taken =
      std::get<session::info_event::MissionUpdated>(std::get<session::InfoEvent>(events[0])).mission;
  game.missions().track(taken.mission_id, taken.title, taken.description, taken.step_index, taken.objectives,
                        taken.rewards);

  draw();
  // The title and at least one line of each objective.
  EXPECT_GE(hostile_texts_drawn(rig.canvas).size(), 5u);
}

TEST_F(HostileTextsDraw, TheRegionBannerNamesTheRegionBounded) {
  (void)take_in(hostile_record<msg::RegionEntered>());
  ASSERT_TRUE(game.region_banner().has_value());

  MinimapScreen minimap;
  Rec canvas;
  ui::RenderState render;
  const proto::WorldSnapshot snapshot;
  MapData map;
  map.width = 40;
  map.height = 40;
  map.tiles.resize(1600);
  const session::WorldEntityStore store;
  ui::DrawContext ctx = ui::draw_context_from(canvas, render, 0.016f);
  ctx.snapshot = &snapshot;
  ctx.map = &map;
  ctx.world_entities = &store;
  ctx.session_view = &game;
  minimap.draw(ctx);
  EXPECT_EQ(hostile_texts_drawn(canvas).size(), 1u);
}

}  // namespace
}  // namespace ferrow::game
