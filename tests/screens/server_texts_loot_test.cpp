// The loot pane's heading, once drawn as the server sent the container's
// name, drawn with a container state that came through the client's decoder
// and the session's intake carrying a hostile text in every text field.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/inventory_screen.hpp"
#include "ferrow/session/game_session.hpp"
#include "ferrow/test_support/hostile_records.hpp"
#include "ferrow/test_support/inventory_fixtures.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/test_support/session_fixtures.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/shared/proto/server_message.hpp"

namespace ferrow::test {
namespace {

using screens::InventoryPane;
using screens::InventoryScreen;

TEST(LootPaneServerTexts, TheHeadingIsTheContainersNameBounded) {
  // The server opens a loot container with a hostile name.
  proto::server_msg::MenuStateUpdated update;
  update.target = proto::menu_target::Container{kFixtureLoot, kFixtureLoot};
  proto::menu_state::Container container = hostile_record<proto::menu_state::Container>();
  container.page_count = 1;
  container.unlocked_pages = 1;
  update.state = std::move(container);
  auto decoded = proto::decode_server_message(proto::encode_server_message(update));
  ASSERT_TRUE(decoded.ok());
  const auto bus = std::make_shared<session::ClientEventBus>();
  session::GameSession game(std::make_shared<session::test::ScriptedTransport>(), session::test::kPlayerId,
                            bus);
  game.handle_server_message(std::move(decoded).value());
  const std::vector<session::ClientEvent> events = bus->drain();
  ASSERT_EQ(events.size(), 2u);  // the loot screen, then its state

  ScreenHarness harness;
  ProbeOptions nothing_drawn;
  nothing_drawn.panel = {};
  harness.stack().enter_root(probe_root(nothing_drawn));
  ASSERT_TRUE(
      harness.stack().push_overlay(std::make_unique<InventoryScreen>(kFixtureLoot, InventoryPane::Loot)));
  EXPECT_TRUE(harness.offer(events[1]));
  harness.frame({}, 1.0f);

  // Every drawn text free of control characters and holding no more of the
  // hostile text than a name keeps.
  std::size_t hostile = 0;
  for (const auto& t : harness.draw().all<gfx::RecordingCanvas::Text>()) {
    EXPECT_FALSE(has_control_character(t.text)) << t.text.substr(0, 40);
    EXPECT_LE(hostile_run(t.text), kNameHostileRun) << t.text.size() << " bytes";
    hostile += t.text.find("[31m") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(hostile, 1u);  // the heading
}

}  // namespace
}  // namespace ferrow::test
