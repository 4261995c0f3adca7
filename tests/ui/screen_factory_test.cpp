#include "ferrow/ui/screen_factory.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/ui/placeholder_screen.hpp"

namespace ferrow::ui {
namespace {

using ui::ScreenKind;

TEST(ScreenFactory, ARegisteredConstructorBuildsItsTypeAndPlaceholdersStandInForTheRest) {
  PlaceholderScreenFactory factory;
  std::vector<std::uint64_t> built_for;
  factory.register_screen<ui::screen_request::Recycler>([&](ui::screen_request::Recycler& request) {
    built_for.push_back(request.entity);
    return ui::make_placeholder_screen(ScreenKind::Recycler, "registered");
  });

  const auto recycler = factory.make(ui::screen_request::Recycler{31});
  const auto bench = factory.make(ui::screen_request::CraftingBench{32});
  const auto game = factory.make(ui::screen_request::Game{});

  EXPECT_EQ(built_for, std::vector<std::uint64_t>{31});
  EXPECT_EQ(dynamic_cast<const ui::PlaceholderScreen&>(*recycler).label(), "registered");
  EXPECT_EQ(bench->type_id(), ScreenKind::CraftingBench);
  EXPECT_NE(dynamic_cast<const ui::GameScreenApi*>(game.get()), nullptr);
  ASSERT_EQ(factory.requests().size(), 3u);
  EXPECT_EQ(screen_kind_of(factory.requests()[0]), ScreenKind::Recycler);
  EXPECT_EQ(factory.requests_of<ui::screen_request::CraftingBench>().at(0)->entity, 32u);
}

TEST(ScreenFactory, BothInventoryFormsAreInventoryScreens) {
  EXPECT_EQ(screen_kind_of(ui::screen_request::Inventory{}), ScreenKind::Inventory);
  EXPECT_EQ(screen_kind_of(ui::screen_request::LootInventory{5, true}), ScreenKind::Inventory);
}

}  // namespace
}  // namespace ferrow::ui
