/*
 * Checks how screen requests become screens, from the registry's lookup to the placeholders that
 * fill in for unregistered types. PlaceholderScreenFactory builds a screen for each request tried
 * here and records the requests, while ScreenRegistry answers null where nothing is registered.
 * The later tests check what a placeholder does with keys and which screen kind a request maps to.
 */
#include "ferrow/ui/screen_factory.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/ui/placeholder_screen.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::ui {
namespace {

using ui::ScreenKind;

TEST(ScreenFactory, ARegisteredConstructorBuildsItsTypeAndPlaceholdersStandInForTheRest) {
  PlaceholderScreenFactory factory;
  std::vector<std::uint64_t> built_for;
  // The callback notes the entity it is given, so the test can tell that it ran once, for request
  // 31, and not for the bench or the game.
  factory.register_screen<ui::screen_request::Recycler>([&](ui::screen_request::Recycler& request) {
    built_for.push_back(request.entity);
    return ui::make_placeholder_screen(ScreenKind::Recycler, "registered");
  });

  const auto recycler = factory.make(ui::screen_request::Recycler{31});
  const auto bench = factory.make(ui::screen_request::CraftingBench{32});
  const auto game = factory.make(ui::screen_request::Game{});

  EXPECT_EQ(built_for, std::vector<std::uint64_t>{31});
  // The cast to a reference throws if the screen has another type, which fails the test. The label
  // shows that the callback's screen came back and not a default placeholder.
  EXPECT_EQ(dynamic_cast<const ui::PlaceholderScreen&>(*recycler).label(), "registered");
  EXPECT_EQ(bench->type_id(), ScreenKind::CraftingBench);
  // The game's placeholder must also offer GameScreenApi, which a check of its kind alone would
  // not show.
  EXPECT_NE(dynamic_cast<const ui::GameScreenApi*>(game.get()), nullptr);
  // Requests are recorded in call order whether a callback or a placeholder answered them, so the
  // registered Recycler is still at index 0.
  ASSERT_EQ(factory.requests().size(), 3u);
  EXPECT_EQ(screen_kind_of(factory.requests()[0]), ScreenKind::Recycler);
  EXPECT_EQ(factory.requests_of<ui::screen_request::CraftingBench>().at(0)->entity, 32u);
}

TEST(ScreenFactory, ARegistryBuildsOnlyWhatIsRegistered) {
  ScreenRegistry registry;
  registry.register_screen<ui::screen_request::Minimap>([](ui::screen_request::Minimap&) {
    return ui::make_placeholder_screen(ScreenKind::Minimap, "registered");
  });
  ui::ScreenRequest minimap = ui::screen_request::Minimap{};
  ui::ScreenRequest game = ui::screen_request::Game{};
  EXPECT_NE(registry.build(minimap), nullptr);
  EXPECT_EQ(registry.build(game), nullptr);
  EXPECT_TRUE(registry.has(minimap.index()));
  EXPECT_FALSE(registry.has(game.index()));
  // The variant's size is one past its last valid index, so has() must answer false there and not
  // read beyond its entries.
  EXPECT_FALSE(registry.has(std::variant_size_v<ui::ScreenRequest>));
}

// A stand-in never keeps the player: Escape closes an overlay and asks for the
// pause menu over a root; other keys do nothing.
TEST(ScreenFactory, PlaceholdersAnswerEscape) {
  // Actions are compared by tag, so the cases fix which action is queued and in what number, but
  // not what it carries.
  const std::uint8_t close = UiAction{ui_action::CloseTop{}}.tag();
  const std::uint8_t escape = UiAction{ui_action::Escape{}}.tag();
  struct Case {
    ScreenKind kind;
    InputActionKind key;
    std::vector<std::uint8_t> queued;  // the tags of the queued actions
  };
  const std::vector<Case> cases{
      {ScreenKind::Minimap, InputActionKind::KeyEscape, {close}},
      {ScreenKind::Inventory, InputActionKind::KeyEscape, {close}},
      {ScreenKind::Game, InputActionKind::KeyEscape, {escape}},
      {ScreenKind::Login, InputActionKind::KeyEscape, {escape}},
      {ScreenKind::Minimap, InputActionKind::KeyM, {}},
      {ScreenKind::Game, InputActionKind::KeyTab, {}},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<Screen> screen = ui::make_placeholder_screen(c.kind, "stand-in");
    // A fresh list for each case keeps one screen's actions out of the next comparison; an empty
    // expected list means that the key queued nothing.
    std::vector<UiAction> actions;
    ScreenContext ctx{.actions = actions};
    screen->handle_input(ctx, InputAction{c.key, 0, {}});
    std::vector<std::uint8_t> queued;
    for (const UiAction& action : actions) queued.push_back(action.tag());
    EXPECT_EQ(queued, c.queued) << screen_kind_name(c.kind) << " key " << static_cast<int>(c.key);
  }
}

// Two request types share one screen kind, so a kind alone does not tell which request was made.
TEST(ScreenFactory, BothInventoryFormsAreInventoryScreens) {
  EXPECT_EQ(screen_kind_of(ui::screen_request::Inventory{}), ScreenKind::Inventory);
  EXPECT_EQ(screen_kind_of(ui::screen_request::LootInventory{5, true}), ScreenKind::Inventory);
}

}  // namespace
}  // namespace ferrow::ui
