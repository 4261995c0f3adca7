// A sentence typed as if into the chat over a hideout screen, through the
// client's own frame loop, each key held down as the frame samples the keys
// (as keys typed some 30 ms apart are): "ok see you there, ready in 5 min",
// then Enter. Its S and D, held, move no highlight; its Spaces and its Enter
// take nothing; the player is where they were, with what they had.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/screens/pause_menu_screen.hpp"
#include "ferrow/screens/recycler_screen.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/tools/join_scenario.hpp"

#include "client_rig.hpp"
#include "scripted_instance.hpp"

namespace ferrow::app::typed_sentence_test {
namespace {

using gfx::Key;
using ui::ScreenKind;

constexpr std::uint64_t kPlayerId = 12;
constexpr std::uint64_t kRecycler = 103;
constexpr int kSettleFrames = 4;
constexpr float kKeyApart = 0.03f;
constexpr std::u32string_view kSentence = U"ok see you there, ready in 5 min\r";

// Three stacks to recycle, a row each.
std::vector<proto::SalvageableItemSnapshot> three_stacks() {
  std::vector<proto::SalvageableItemSnapshot> items;
  for (const ItemKind kind :
       {ItemKind(ItemKindTag::WeaponViper), ItemKind(ItemKindTag::Scrap), ItemKind(ItemKindTag::Bandage)}) {
    proto::SalvageableItemSnapshot item;
    item.cell = proto::GridPoint{static_cast<std::uint8_t>(items.size()), 0};
    item.kind = kind;
    item.count = 1;
    items.push_back(std::move(item));
  }
  return items;
}

std::vector<ScreenKind> stack_kinds(test::ClientRig& rig) {
  const ui::ScreenStack& stack = rig.state().client->screen_stack;
  std::vector<ScreenKind> kinds;
  for (std::size_t i = 0; i < stack.size(); ++i) kinds.push_back(stack.at(i).type_id());
  return kinds;
}

class TypedSentence : public ::testing::Test {
 protected:
  void SetUp() override {
    tools::JoinScenarioOptions options;
    options.kind = tools::ScenarioKind::Hideout;
    options.player_id = kPlayerId;
    options.enemy_count = 0;
    transport = test::script_next_instance(rig, options);
    ASSERT_NE(transport, nullptr);
    ASSERT_TRUE(test::frames_until_game_screen(rig, canvas));
  }

  void settle() {
    for (int i = 0; i < kSettleFrames; ++i) ASSERT_TRUE(rig.frame(canvas, {}, 0.5f));
  }

  void type_the_sentence() {
    for (const char32_t c : kSentence) ASSERT_TRUE(rig.type(canvas, c, kKeyApart));
    settle();
  }

  test::ClientRig rig{"127.0.0.1:7778"};
  gfx::RecordingCanvas canvas;
  std::shared_ptr<session::test::ScriptedTransport> transport;
};

TEST_F(TypedSentence, OverTheRecyclerItRecyclesNothingAndMovesNoHighlight) {
  rig.queue(ui::UiAction(ui::ui_action::OpenRecycler{kRecycler}));
  ASSERT_TRUE(rig.frame(canvas));
  transport->script({proto::server_msg::MenuStateUpdated{proto::menu_target::Recycler{kRecycler},
                                                         proto::menu_state::Recycler{three_stacks()}}});
  settle();
  ASSERT_EQ(stack_kinds(rig), (std::vector<ScreenKind>{ScreenKind::Game, ScreenKind::Recycler}));
  const auto& recycler = dynamic_cast<const screens::RecyclerScreen&>(rig.top());
  ASSERT_EQ(recycler.cursor().selected, 0U);

  type_the_sentence();
  EXPECT_TRUE(transport->sent_of<proto::client_msg::SalvageItem>().empty());
  ASSERT_EQ(stack_kinds(rig), (std::vector<ScreenKind>{ScreenKind::Game, ScreenKind::Recycler}));
  EXPECT_EQ(recycler.cursor().selected, 0U) << "the held S moved the highlight";

  // Enter on its own, a moment later, recycles the item the player chose.
  ASSERT_TRUE(rig.frame(canvas, {Key::Return}, 0.5f));
  EXPECT_EQ(transport->sent_of<proto::client_msg::SalvageItem>().size(), 1U);
}

TEST_F(TypedSentence, OverThePauseMenuWithLogOutHighlightedItSignsNobodyOut) {
  ASSERT_TRUE(rig.frame(canvas, {Key::Escape}));
  settle();
  for (const Key key : {Key::Down, Key::Down}) {
    ASSERT_TRUE(rig.frame(canvas, {key}));
    settle();
  }
  ASSERT_EQ(stack_kinds(rig), (std::vector<ScreenKind>{ScreenKind::Game, ScreenKind::PauseMenu}));
  const auto& menu = dynamic_cast<const screens::PauseMenuScreen&>(rig.top());
  ASSERT_EQ(menu.highlighted(), std::optional<std::size_t>(screens::PauseMenuScreen::kLogOut));

  type_the_sentence();
  ASSERT_EQ(stack_kinds(rig), (std::vector<ScreenKind>{ScreenKind::Game, ScreenKind::PauseMenu}))
      << "signed out, or left the menu";
  EXPECT_EQ(menu.highlighted(), std::optional<std::size_t>(screens::PauseMenuScreen::kLogOut))
      << "the held S moved the highlight";
}

}  // namespace
}  // namespace ferrow::app::typed_sentence_test
