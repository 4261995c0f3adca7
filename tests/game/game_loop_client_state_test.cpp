/*
 * Checks the state a client starts in, for login mode and for direct mode. Both constructors ask
 * the screen factory they are given for the first screen, so the tests look at the resulting stack
 * and also at the request the factory recorded. The last test builds one state of each mode and
 * holds both to the same defaults.
 */
#include <optional>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "ferrow/game/game_loop/client_state.hpp"

#include "game_loop_fixtures.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/renderer/world/world_camera.hpp"

namespace ferrow::game {
namespace {

using game::test::kAuthUrl;
using game::test::kDirectAddr;
using game::test::kRouterUrl;
using ui::ScreenKind;

TEST(ClientState, LoginModeStartsAtTheSignInScreenForBothServices) {
  ui::PlaceholderScreenFactory factory;
  // The two scales differ, 48 and 32, so swapping them would show in the camera checks below.
  const ClientState state =
      ClientState::new_login(std::string(kAuthUrl), std::string(kRouterUrl), 48.0f, 32.0f, true, factory);

  ASSERT_EQ(state.screen_stack.size(), 1u);
  EXPECT_EQ(state.screen_stack.at(0).type_id(), ScreenKind::Login);
  const auto logins = factory.requests_of<ui::screen_request::Login>();
  // The total is checked next to the login count, so a further request of another kind fails too.
  // The asserts also guard the indexing of logins[0].
  ASSERT_EQ(factory.requests().size(), 1u);
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0]->auth_url, kAuthUrl);
  EXPECT_EQ(logins[0]->router_url, kRouterUrl);

  EXPECT_EQ(state.auth_url, kAuthUrl);
  EXPECT_EQ(state.router_url, std::optional<std::string>(kRouterUrl));
  EXPECT_EQ(state.direct_server_addr, std::nullopt);
  EXPECT_TRUE(state.hide_exit);
  EXPECT_EQ(state.camera.scale_x, 48.0f);
  EXPECT_EQ(state.camera.scale_y, 32.0f);
}

TEST(ClientState, DirectModeStartsAtAGateForTheServerWithAnEmptyToken) {
  ui::PlaceholderScreenFactory factory;
  const ClientState state = ClientState::new_direct(std::string(kDirectAddr), 64.0f, 64.0f, false, factory);

  ASSERT_EQ(state.screen_stack.size(), 1u);
  EXPECT_EQ(state.screen_stack.at(0).type_id(), ScreenKind::LoadingGate);
  const auto gates = factory.requests_of<ui::screen_request::LoadingGate>();
  ASSERT_EQ(factory.requests().size(), 1u);
  ASSERT_EQ(gates.size(), 1u);
  // get_if returns null when the gate request holds another alternative, so the assert has to come
  // before the pointer is used.
  const auto* direct = std::get_if<ui::gate_request::Direct>(&gates[0]->request);
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(direct->address, kDirectAddr);
  EXPECT_EQ(direct->token, "");

  EXPECT_EQ(state.auth_url, "");
  EXPECT_EQ(state.router_url, std::nullopt);
  EXPECT_EQ(state.direct_server_addr, std::optional<std::string>(kDirectAddr));
  EXPECT_FALSE(state.hide_exit);
}

TEST(ClientState, EveryOtherFieldStartsEmptyInBothModes) {
  ui::PlaceholderScreenFactory factory;
  // The elements are built in place from the returned values, so no ClientState is copied or moved
  // here.
  const ClientState states[] = {
      ClientState::new_login(std::string(kAuthUrl), std::string(kRouterUrl), 64.0f, 64.0f, false, factory),
      ClientState::new_direct(std::string(kDirectAddr), 64.0f, 64.0f, false, factory),
  };
  for (const ClientState& state : states) {
    EXPECT_EQ(state.instance_id, std::nullopt);
    EXPECT_EQ(state.map_seed, std::nullopt);
    EXPECT_TRUE(std::holds_alternative<session::instance_state::Disconnected>(state.instance_fsm.state()));
    EXPECT_EQ(state.current_map, nullptr);
    EXPECT_TRUE(state.frame_times.empty());
    EXPECT_TRUE(state.roster.empty());
    EXPECT_EQ(state.menu_keys, ui::MenuKeys{});
    // The line above only compares with a default MenuKeys. This one pins the number itself, which
    // starts at 1 and not at 0.
    EXPECT_EQ(state.menu_keys.value, 1u);
    EXPECT_TRUE(state.pending_transitions.empty());
    EXPECT_EQ(state.access_token, std::nullopt);
    EXPECT_EQ(state.display_name, std::nullopt);
    EXPECT_FALSE(state.social.has_value());
    EXPECT_EQ(state.social_url, std::nullopt);
    EXPECT_EQ(state.social_snapshot, std::nullopt);
    EXPECT_TRUE(state.party_health.empty());
    EXPECT_TRUE(state.view_open_extractions.empty());
    EXPECT_FALSE(state.view.last_output().has_value());
    // Every offset pair 0, viewport 800 x 600, zoom and tile factor 1.
    const render::WorldCamera& camera = state.camera;
    EXPECT_EQ(camera.origin(), (gfx::Point{0.0f, 0.0f}));
    EXPECT_EQ(camera.viewport_w, 800.0f);
    EXPECT_EQ(camera.viewport_h, 600.0f);
    EXPECT_EQ(camera.zoom, 1.0f);
    EXPECT_EQ(camera.tile_factor, 1.0f);
    // Fatal on null, so the comparison of the two buses after the loop is about real objects.
    ASSERT_NE(state.event_bus, nullptr);
    EXPECT_EQ(state.pending_count, 0u);
    // The rate starts at 60 although frame_times is empty, so it is a preset and not a
    // measurement.
    EXPECT_EQ(state.fps, 60.0f);
    EXPECT_FALSE(state.movement_latch);
    EXPECT_FALSE(state.is_guest);
    EXPECT_FALSE(state.party_present);
    EXPECT_FALSE(state.hideout_follow_pending);
    EXPECT_EQ(state.movement_mode, 0);
    EXPECT_EQ(state.quick_move,
              (ui::QuickMoveBinding{.ctrl = true, .shift = false, .alt = false, .trigger = 0}));
  }
  // Each state has a bus of its own.
  EXPECT_NE(states[0].event_bus, states[1].event_bus);
}

}  // namespace
}  // namespace ferrow::game
