// The client's screen factory: every screen request the game loop can make
// builds the real screen of its kind, never a stand-in.
#include "client_screens.hpp"

#include <cstddef>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/game/game_screen/minimap_screen.hpp"
#include "ferrow/screens/loading_gate_screen.hpp"
#include "ferrow/ui/placeholder_screen.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::app {
namespace {

// One request of every type, each in its initial state.
template <std::size_t... I>
std::vector<ui::ScreenRequest> one_of_each(std::index_sequence<I...> /*indices*/) {
  std::vector<ui::ScreenRequest> requests;
  (requests.emplace_back(std::in_place_index<I>), ...);
  return requests;
}

std::vector<ui::ScreenRequest> every_request_kind() {
  return one_of_each(std::make_index_sequence<std::variant_size_v<ui::ScreenRequest>>{});
}

TEST(ClientScreens, EveryRequestKindBuildsARealScreenOfItsKind) {
  ClientScreens screens;
  std::vector<ui::ScreenRequest> requests = every_request_kind();
  ASSERT_EQ(requests.size(), std::variant_size_v<ui::ScreenRequest>);
  for (ui::ScreenRequest& request : requests) {
    const ui::ScreenKind kind = ui::screen_kind_of(request);
    const std::size_t index = request.index();
    const std::unique_ptr<ui::Screen> screen = screens.make(std::move(request));
    ASSERT_NE(screen, nullptr) << "request " << index;
    EXPECT_EQ(dynamic_cast<const ui::PlaceholderScreen*>(screen.get()), nullptr)
        << "request " << index << " (" << ui::screen_kind_name(kind) << ") builds a placeholder";
    EXPECT_EQ(screen->type_id(), kind) << "request " << index;
  }
}

TEST(ClientScreens, TheMapKeyAndTheGameBuildTheirOwnScreens) {
  ClientScreens screens;
  EXPECT_NE(dynamic_cast<const game::MinimapScreen*>(screens.make(ui::screen_request::Minimap{}).get()),
            nullptr);
  EXPECT_NE(dynamic_cast<const game::GameScreen*>(screens.make(ui::screen_request::Game{}).get()), nullptr);
}

// A direct connection goes through the same loading gate as the router's
// tickets, and starts connecting at once to the address it was given.
TEST(ClientScreens, EveryGateRequestBuildsTheLoadingGate) {
  ClientScreens screens;
  std::vector<ui::LoadingGateRequest> gates;
  gates.emplace_back(ui::gate_request::Direct{"127.0.0.1:7778", ""});
  gates.emplace_back(ui::gate_request::AfterLogin{"https://router.test", "token", "Ada", false});
  gates.emplace_back(ui::gate_request::Match{"https://router.test", "token", "Outpost", 0});
  for (ui::LoadingGateRequest& gate : gates) {
    const bool direct = std::holds_alternative<ui::gate_request::Direct>(gate);
    const std::unique_ptr<ui::Screen> screen = screens.make(ui::screen_request::LoadingGate{std::move(gate)});
    const auto* loading = dynamic_cast<const screens::LoadingGateScreen*>(screen.get());
    ASSERT_NE(loading, nullptr);
    if (direct) {
      EXPECT_EQ(loading->phase().kind, screens::LoadingPhaseKind::Connecting);
      EXPECT_EQ(loading->server_address(), "127.0.0.1:7778");
    }
  }
}

}  // namespace
}  // namespace ferrow::app
