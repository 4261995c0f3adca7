/*
 * Checks that the test factory runs a registered constructor for its own request type, falls back
 * to a placeholder of the matching kind otherwise, and keeps the requests in order so that tests
 * can read them back.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/client_lib/game_loop/screen_factory.hpp"
#include "ferrow/client_lib/ui/placeholder_screen.hpp"

namespace ferrow::client::game_loop {
namespace {

using ui::ScreenKind;

TEST(ScreenFactory, ARegisteredConstructorBuildsItsTypeAndPlaceholdersStandInForTheRest) {
  PlaceholderScreenFactory factory;
  std::vector<std::uint64_t> built_for;
  // The lambda holds built_for by reference, so the vector must outlive any make() call. It runs
  // for Recycler requests alone, which is why the bench's entity 32 never reaches built_for.
  factory.register_screen<screen_request::Recycler>([&](screen_request::Recycler& request) {
    built_for.push_back(request.entity);
    return ui::make_placeholder_screen(ScreenKind::Recycler, "registered");
  });

  const auto recycler = factory.make(screen_request::Recycler{31});
  const auto bench = factory.make(screen_request::CraftingBench{32});
  const auto game = factory.make(screen_request::Game{});

  EXPECT_EQ(built_for, std::vector<std::uint64_t>{31});
  EXPECT_EQ(dynamic_cast<const ui::PlaceholderScreen&>(*recycler).label(), "registered");
  EXPECT_EQ(bench->type_id(), ScreenKind::CraftingBench);
  // The Game placeholder also has to implement GameScreenApi; a check of its kind alone would miss
  // that.
  EXPECT_NE(dynamic_cast<const ui::GameScreenApi*>(game.get()), nullptr);
  ASSERT_EQ(factory.requests().size(), 3u);
  EXPECT_EQ(screen_kind_of(factory.requests()[0]), ScreenKind::Recycler);
  EXPECT_EQ(factory.requests_of<screen_request::CraftingBench>().at(0)->entity, 32u);
}

TEST(ScreenFactory, BothInventoryFormsAreInventoryScreens) {
  EXPECT_EQ(screen_kind_of(screen_request::Inventory{}), ScreenKind::Inventory);
  EXPECT_EQ(screen_kind_of(screen_request::LootInventory{5, true}), ScreenKind::Inventory);
}

}  // namespace
}  // namespace ferrow::client::game_loop
