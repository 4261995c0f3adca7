// The one rule of every screen that waits for the game server's answer: a
// bounded wait on the frame's clock, then "No answer from the server" with
// RETRY (which asks again) and CLOSE, by the keys and by the mouse.
#include "ferrow/screens/reply_wait.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/cargo_pad_screen.hpp"
#include "ferrow/screens/crafting_bench_screen.hpp"
#include "ferrow/screens/hack_terminal_screen.hpp"
#include "ferrow/screens/inventory_screen.hpp"
#include "ferrow/screens/missions_terminal_screen.hpp"
#include "ferrow/screens/recycler_screen.hpp"
#include "ferrow/test_support/inventory_fixtures.hpp"
#include "ferrow/test_support/mission_fixtures.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/test_support/station_fixtures.hpp"

#include "station_test_support.hpp"

namespace ferrow::test {
namespace reply_wait_test {

namespace msg = proto::client_msg;
namespace target = proto::menu_target;
using screens::ReplyWait;

constexpr std::uint64_t kEntity = 77;
constexpr float kJustShort = static_cast<float>(ReplyWait::kReplyWaitSeconds) - 0.2f;
constexpr float kPastIt = 0.4f;

// A screen that waits, what it asks the server for, and the answer it waits for.
struct Waiter {
  const char* name;
  std::function<std::unique_ptr<ui::Screen>()> make;
  proto::MenuTarget asks;
  std::function<session::ClientEvent()> answer;
  // The screen's own waiting line, shown until the wait gives up.
  std::string_view waiting_text;
  // Whether the screen asks when it opens (else whoever opened it asked).
  bool asks_when_opened = true;
  // Whether Space acts on the answer as Enter does (where the hint names it).
  bool takes_space = false;
};

std::vector<Waiter> waiters() {
  return {
      // Answered as the world answers it: the backpack beside the ground.
      {"the inventory (I)", [] { return std::make_unique<screens::InventoryScreen>(); }, target::Inventory{},
       [] { return menu_update(ground_state()); }, "Loading..."},
      {"a container opened with E",
       [] { return std::make_unique<screens::InventoryScreen>(kEntity, screens::InventoryPane::Loot, true); },
       target::Container{kEntity, kEntity}, [] { return menu_update(container_state(1, 0, 1)); },
       "Loading...", false},
      {"the cargo pad", [] { return std::make_unique<screens::CargoPadScreen>(kEntity); },
       target::CargoPad{kEntity}, [] { return cargo_update(cargo_state(1.0f, 10.0f, 1)); },
       "Loading cargo pad...", false},
      {"the mission tracker",
       [] { return std::make_unique<screens::MissionsTerminalScreen>(screens::MissionScreenMode::Tracker); },
       target::MissionsTerminal{}, [] { return missions_update(mission_list(2, 1)); },
       "No missions available."},
      {"the hack terminal", [] { return std::make_unique<screens::HackTerminalScreen>(kEntity); },
       target::HackTerminal{kEntity}, [] { return hack_terminal_update(true, false); },
       "Connecting to terminal..."},
      {"the recycler", [] { return std::make_unique<screens::RecyclerScreen>(kEntity); },
       target::Recycler{kEntity}, [] { return recycler_update(salvage_list(3)); },
       "Loading recycler menu..."},
      {"the crafting bench", [] { return std::make_unique<screens::CraftingBenchScreen>(kEntity); },
       target::CraftingBench{kEntity}, [] { return crafting_update(recipe_list(3)); },
       "Loading fabrication recipes...", true, true},
  };
}

// The menu requests among the actions.
std::vector<proto::MenuTarget> menu_requests(const std::vector<ui::UiAction>& actions) {
  std::vector<proto::MenuTarget> out;
  for (const proto::ClientMessage& message : game_messages(actions)) {
    if (const auto* open = std::get_if<msg::OpenMenu>(&message)) out.push_back(open->target);
  }
  return out;
}

bool shows_no_answer(ScreenHarness& harness) {
  return drawn_text(harness.draw(), ReplyWait::kMessage).has_value();
}

gfx::Point middle(const gfx::Rect& rect) {
  return {rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f};
}

const ReplyWait& wait_of(const ui::Screen& screen) {
  if (const auto* s = dynamic_cast<const screens::InventoryScreen*>(&screen)) return s->reply_wait();
  if (const auto* s = dynamic_cast<const screens::CargoPadScreen*>(&screen)) return s->reply_wait();
  if (const auto* s = dynamic_cast<const screens::MissionsTerminalScreen*>(&screen)) return s->reply_wait();
  if (const auto* s = dynamic_cast<const screens::HackTerminalScreen*>(&screen)) return s->reply_wait();
  if (const auto* s = dynamic_cast<const screens::RecyclerScreen*>(&screen)) return s->reply_wait();
  return dynamic_cast<const screens::CraftingBenchScreen&>(screen).reply_wait();
}

// Opens the waiter's screen and waits until just past the wait's end.
struct Waited {
  std::unique_ptr<ScreenHarness> harness = std::make_unique<ScreenHarness>();
  ui::Screen* screen = nullptr;
  std::vector<proto::MenuTarget> asked;  // what the screen asked for meanwhile
};

Waited wait_past_the_limit(const Waiter& waiter) {
  Waited waited;
  ProbeOptions nothing_drawn;
  nothing_drawn.panel = {};
  waited.harness->stack().enter_root(probe_root(nothing_drawn));
  std::unique_ptr<ui::Screen> screen = waiter.make();
  waited.screen = screen.get();
  EXPECT_TRUE(waited.harness->stack().push_overlay(std::move(screen)));
  std::vector<ui::UiAction> actions = waited.harness->frame({});
  for (ui::UiAction& action : waited.harness->frame({}, kJustShort)) actions.push_back(std::move(action));
  EXPECT_FALSE(shows_no_answer(*waited.harness)) << waiter.name << ": not yet";
  EXPECT_TRUE(drawn_text(waited.harness->draw(), waiter.waiting_text)) << waiter.name;
  for (ui::UiAction& action : waited.harness->frame({}, kPastIt)) actions.push_back(std::move(action));
  waited.asked = menu_requests(actions);
  return waited;
}

// Without an answer, each screen waits its bounded time and then says so
// instead of its waiting line; meanwhile it has asked once, or not at all
// when whoever opened it asked.
TEST(ReplyWait, EveryWaitingScreenSaysSoOnceTheWaitIsOver) {
  for (const Waiter& waiter : waiters()) {
    SCOPED_TRACE(waiter.name);
    Waited waited = wait_past_the_limit(waiter);
    EXPECT_EQ(waited.asked, waiter.asks_when_opened ? std::vector<proto::MenuTarget>{waiter.asks}
                                                    : std::vector<proto::MenuTarget>{});
    ASSERT_TRUE(shows_no_answer(*waited.harness));
    const gfx::RecordingCanvas& canvas = waited.harness->draw();
    EXPECT_TRUE(drawn_text(canvas, ReplyWait::kRetryLabel));
    EXPECT_TRUE(drawn_text(canvas, ReplyWait::kCloseLabel));
    EXPECT_TRUE(drawn_text(canvas, ReplyWait::kKeyHint));
    EXPECT_FALSE(drawn_text(canvas, waiter.waiting_text));
  }
}

// Opens the waiter's screen for one frame of its wait ("Loading...").
Waited open_for_a_frame(const Waiter& waiter) {
  Waited opened;
  opened.harness->stack().enter_root(probe_root({}));
  std::unique_ptr<ui::Screen> screen = waiter.make();
  opened.screen = screen.get();
  EXPECT_TRUE(opened.harness->stack().push_overlay(std::move(screen)));
  (void)opened.harness->frame({});
  return opened;
}

// RETRY asks again and waits anew; CLOSE closes; keys and mouse alike.
TEST(ReplyWait, RetryAsksAgainAndCloseClosesByKeysAndMouse) {
  enum class Outcome { AsksAgain, Closes };
  const struct {
    const char* name;
    std::function<FrameInput(const ReplyWait&)> input;
    Outcome outcome;
  } answers[] = {
      {"Enter", [](const ReplyWait&) { return FrameInput::press({gfx::Key::Return}); }, Outcome::AsksAgain},
      {"a click on RETRY",
       [](const ReplyWait& wait) { return FrameInput::click(middle(wait.retry_button().rect)); },
       Outcome::AsksAgain},
      {"Escape", [](const ReplyWait&) { return FrameInput::press({gfx::Key::Escape}); }, Outcome::Closes},
      {"a click on CLOSE",
       [](const ReplyWait& wait) { return FrameInput::click(middle(wait.close_button().rect)); },
       Outcome::Closes},
  };
  for (const Waiter& waiter : waiters()) {
    for (const auto& answer : answers) {
      SCOPED_TRACE(std::string(waiter.name) + ", " + answer.name);
      Waited waited = wait_past_the_limit(waiter);
      ScreenHarness& harness = *waited.harness;
      std::vector<ui::UiAction> actions = harness.frame(answer.input(wait_of(*waited.screen)));
      for (ui::UiAction& action : harness.frame({})) actions.push_back(std::move(action));
      if (answer.outcome == Outcome::Closes) {
        EXPECT_EQ(action_tags(actions), std::vector<std::uint8_t>{kCloseTag});
        continue;
      }
      EXPECT_EQ(menu_requests(actions), std::vector<proto::MenuTarget>{waiter.asks});
      EXPECT_FALSE(shows_no_answer(harness)) << "waiting anew";
      (void)harness.frame({}, kJustShort);
      EXPECT_FALSE(shows_no_answer(harness)) << "the new wait lasts its whole time";
      (void)harness.frame({}, kPastIt);
      EXPECT_TRUE(shows_no_answer(harness));
    }
  }
}

// An answer that comes after the wait gave up is shown as any answer is, and
// the screen's keys are its own again.
TEST(ReplyWait, AnAnswerThatComesLateIsStillShown) {
  for (const Waiter& waiter : waiters()) {
    SCOPED_TRACE(waiter.name);
    Waited waited = wait_past_the_limit(waiter);
    ScreenHarness& harness = *waited.harness;
    ASSERT_TRUE(shows_no_answer(harness));
    EXPECT_TRUE(harness.offer(waiter.answer()));
    (void)harness.frame({});
    EXPECT_FALSE(shows_no_answer(harness));
    EXPECT_FALSE(wait_of(*waited.screen).gave_up());
    EXPECT_TRUE(menu_requests(harness.frame(FrameInput::press({gfx::Key::Return}))).empty())
        << "Enter no longer asks again";
  }
}

// The texts the screen draws now, in order.
std::vector<std::string> drawn_texts(ScreenHarness& harness) {
  std::vector<std::string> texts;
  for (const gfx::RecordingCanvas::Text& text : harness.draw().all<gfx::RecordingCanvas::Text>()) {
    texts.push_back(text.text);
  }
  return texts;
}

// Whether `input` does anything on the screen: queues an action or changes
// what it draws.
bool acts(ScreenHarness& harness, const FrameInput& input, float dt) {
  const std::vector<std::string> before = drawn_texts(harness);
  const std::vector<ui::UiAction> actions = harness.frame(input, dt);
  return !actions.empty() || drawn_texts(harness) != before;
}

// Longer than a key burst and than the moment an answer settles.
constexpr float kApart = 0.5f;

// Enter (or, at the bench, Space) pressed for the "No answer" panel just as the late
// answer replaced it acts on nothing: it neither asks again, since the answer
// came, nor acts on what the answer shows (the item under the cursor, the
// selected mission). Once the answer has been on screen a moment, the same
// key is the screen's own again.
TEST(ReplyWait, AKeyPressedForThePanelDoesNotActOnTheAnswerThatReplacedIt) {
  for (const Waiter& waiter : waiters()) {
    for (const gfx::Key key : {gfx::Key::Return, gfx::Key::Space}) {
      if (key == gfx::Key::Space && !waiter.takes_space) continue;
      SCOPED_TRACE(std::string(waiter.name) + (key == gfx::Key::Return ? ", Enter" : ", Space"));
      Waited waited = wait_past_the_limit(waiter);
      ScreenHarness& harness = *waited.harness;
      ASSERT_TRUE(shows_no_answer(harness));
      // The answer is drawn at the end of the frame it came in; the key comes
      // in the next frame.
      ASSERT_TRUE(harness.offer(waiter.answer()));
      (void)harness.frame({});
      ASSERT_FALSE(shows_no_answer(harness));
      EXPECT_FALSE(acts(harness, FrameInput::press({key}), ScreenHarness::kFrameDt));
      const float just_short = static_cast<float>(ReplyWait::kSettleSeconds) - 0.05f;
      EXPECT_FALSE(acts(harness, FrameInput::press({key}), just_short)) << "still settling";
      EXPECT_TRUE(acts(harness, FrameInput::press({key}), kApart)) << "the screen's own key again";
    }
  }
}

// Delete, which drops the stack under the pointer, is a key that acts too:
// pressed as the inventory's late answer replaced the panel, it drops nothing.
TEST(ReplyWait, DeleteJustAfterALateInventoryDropsNothing) {
  const std::vector<Waiter> all = waiters();
  const Waiter& inventory = all.front();
  Waited waited = wait_past_the_limit(inventory);
  ScreenHarness& harness = *waited.harness;
  ASSERT_TRUE(harness.offer(inventory.answer()));
  (void)harness.frame({});
  const auto* screen = dynamic_cast<const screens::InventoryScreen*>(waited.screen);
  ASSERT_NE(screen, nullptr);
  const gfx::Point over_item{screen->backpack_origin().x + 8.0f, screen->backpack_origin().y + 8.0f};
  const auto press_delete = [&](float dt) {
    FrameInput input = FrameInput::press({gfx::Key::Delete});
    input.pointer = over_item;
    return game_messages(harness.frame(input, dt));
  };
  EXPECT_TRUE(press_delete(ScreenHarness::kFrameDt).empty());
  EXPECT_FALSE(press_delete(kApart).empty()) << "Delete drops once the answer has settled";
}

// A wait too short to be seen (the answer in the next frame, as on a quick
// link) leaves the keys alone: the first key after the answer acts at once.
TEST(ReplyWait, AnAnswerThatCameAtOnceTakesTheNextKey) {
  for (const Waiter& waiter : waiters()) {
    SCOPED_TRACE(waiter.name);
    Waited opened = open_for_a_frame(waiter);
    ASSERT_TRUE(opened.harness->offer(waiter.answer()));
    EXPECT_TRUE(acts(*opened.harness, FrameInput::press({gfx::Key::Return}), ScreenHarness::kFrameDt));
  }
}

// A server that refuses what the screen asked for ends the wait at once with
// its reason, wrapped in the panel, never "No answer from the server"; the
// screen does not ask again by itself. RETRY asks again; CLOSE closes.
TEST(ReplyWait, ARefusalEndsTheWaitWithTheServersReason) {
  constexpr std::string_view kReason = "Only the hideout's owner uses it";
  for (const Waiter& waiter : waiters()) {
    SCOPED_TRACE(waiter.name);
    Waited opened = open_for_a_frame(waiter);
    ScreenHarness& harness = *opened.harness;
    const ui::Screen* screen = opened.screen;
    ASSERT_TRUE(harness.offer(menu_refusal(kReason)));
    const std::vector<proto::MenuTarget> asked = menu_requests(harness.frame({}, kJustShort + kPastIt));
    EXPECT_TRUE(asked.empty()) << "a refusal is not asked again unbidden";
    const gfx::RecordingCanvas& canvas = harness.draw();
    EXPECT_TRUE(drawn_text(canvas, kReason));
    EXPECT_FALSE(drawn_text(canvas, ReplyWait::kMessage));
    EXPECT_FALSE(drawn_text(canvas, waiter.waiting_text));
    EXPECT_TRUE(drawn_text(canvas, ReplyWait::kRetryLabel));
    EXPECT_TRUE(drawn_text(canvas, ReplyWait::kCloseLabel));
    std::vector<ui::UiAction> retried = harness.frame(FrameInput::press({gfx::Key::Return}), kApart);
    for (ui::UiAction& action : harness.frame({})) retried.push_back(std::move(action));
    EXPECT_EQ(menu_requests(retried), std::vector<proto::MenuTarget>{waiter.asks});
    EXPECT_FALSE(drawn_text(harness.draw(), kReason)) << "waiting anew";
    EXPECT_FALSE(wait_of(*screen).gave_up());
  }
}

// A long reason wraps inside the panel's content over at most its lines,
// above the buttons; each line lies within the area the wait was given.
TEST(ReplyWait, ALongRefusalWrapsAboveTheButtons) {
  const std::vector<Waiter> all = waiters();
  Waited opened = open_for_a_frame(all.front());
  ScreenHarness& harness = *opened.harness;
  const auto* screen = dynamic_cast<const screens::InventoryScreen*>(opened.screen);
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(harness.offer(menu_refusal(kLongRefusal)));
  (void)harness.frame({});
  const gfx::Rect area = screen->layout().content;
  const float buttons_top = wait_of(*screen).retry_button().rect.y;
  std::size_t lines = 0;
  std::string shown;
  for (const gfx::RecordingCanvas::Text& text : harness.draw().all<gfx::RecordingCanvas::Text>()) {
    if (text.baseline.y >= buttons_top || text.baseline.y < area.y) continue;
    ++lines;
    shown += text.text + " ";
    EXPECT_GE(text.baseline.x, area.x) << text.text;
  }
  EXPECT_GT(lines, 1u);
  EXPECT_LE(lines, ReplyWait::kMaxReasonLines);
  EXPECT_NE(shown.find("only the hideout's owner uses it."), std::string::npos) << shown;
}

}  // namespace reply_wait_test
}  // namespace ferrow::test
