#include <utility>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/counting_canvas.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/test_support/allocation_counter.hpp"
#include "ferrow/ui/placeholder_screen.hpp"
#include "ferrow/ui/screen_stack.hpp"

#include "ui_screen_fixtures.hpp"
#include "ferrow/ui/render_state.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::ui {
namespace {

using ui::ui_test::Journal;
using ui::ui_test::recording;
using ui::ui_test::RecordingScreen;
using ui::ui_test::RecordingScreenSpec;
using ui::ui_test::TestButton;

// The pause menu and the settings overlay at 1280 x 720: the pause menu's four
// buttons are 200 x 40 at x 540 and y 260, 315, 370, 425; the settings panel is
// 400 x 250 at (440, 235) with its BACK button at (580, 430).
constexpr float kMenuButtonX = 540;
constexpr float kMenuButtonW = 200;
constexpr float kMenuButtonH = 40;
constexpr gfx::Rect kSettingsPanel{440, 235, 400, 250};
constexpr gfx::Rect kSettingsBack{580, 430, 120, 40};
constexpr gfx::Rect kBackpackItem{300, 200, 64, 64};

std::unique_ptr<RecordingScreen> pause_menu(Journal& journal) {
  RecordingScreenSpec spec{.name = "PauseMenu", .kind = ScreenKind::PauseMenu};
  spec.buttons = {
      {{kMenuButtonX, 260, kMenuButtonW, kMenuButtonH}, [] { return UiAction(ui::ui_action::CloseTop{}); }},
      {{kMenuButtonX, 315, kMenuButtonW, kMenuButtonH},
       [] { return UiAction(ui::ui_action::OpenSettings{}); }},
      {{kMenuButtonX, 370, kMenuButtonW, kMenuButtonH}, [] { return UiAction(ui::ui_action::LogOut{}); }},
      {{kMenuButtonX, 425, kMenuButtonW, kMenuButtonH}, [] { return UiAction(ui::ui_action::ExitGame{}); }},
  };
  return std::make_unique<RecordingScreen>(std::move(spec), &journal);
}

std::unique_ptr<RecordingScreen> settings(Journal& journal) {
  RecordingScreenSpec spec{.name = "Settings", .kind = ScreenKind::Settings};
  spec.panel = kSettingsPanel;
  spec.buttons = {{kSettingsBack, [] { return UiAction(ui::ui_action::CloseTop{}); }}};
  return std::make_unique<RecordingScreen>(std::move(spec), &journal);
}

std::unique_ptr<RecordingScreen> inventory(Journal& journal) {
  RecordingScreenSpec spec{.name = "Inventory", .kind = ScreenKind::Inventory};
  spec.delete_area = kBackpackItem;
  return std::make_unique<RecordingScreen>(std::move(spec), &journal);
}

std::unique_ptr<RecordingScreen> game_root(Journal& journal) {
  return recording(journal, "Game", /*overlay=*/false, /*transparent=*/false);
}

gfx::TextInput press_at(float x, float y) {
  gfx::TextInput in;
  in.pointer_x = x;
  in.pointer_y = y;
  in.screen_w = 1280;
  in.screen_h = 720;
  in.time = 12.0;
  in.left_pressed = true;
  in.left_down = true;
  return in;
}

gfx::TextInput delete_at(float x, float y) {
  gfx::TextInput in = press_at(x, y);
  in.left_pressed = in.left_down = false;
  in.delete_pressed = true;
  in.keys_pressed[0] = gfx::Key::Delete;
  in.keys_pressed_count = 1;
  return in;
}

std::vector<std::uint8_t> tags(const std::vector<UiAction>& actions) {
  std::vector<std::uint8_t> out;
  for (const auto& a : actions) out.push_back(a.tag());
  return out;
}

std::string screen_name(const Screen& screen) {
  if (const auto* r = dynamic_cast<const RecordingScreen*>(&screen)) return r->name();
  if (const auto* p = dynamic_cast<const PlaceholderScreen*>(&screen)) return p->label();
  return "?";
}

std::vector<std::string> names(const ScreenStack& stack) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < stack.size(); ++i) out.push_back(screen_name(stack.at(i)));
  return out;
}

constexpr std::uint8_t kTagCloseTop = 13;

struct ClickThroughCase {
  std::string name;
  std::function<void(ScreenStack&, Journal&)> build;
  gfx::TextInput input;
  std::vector<std::uint8_t> queued;
};

// Only the top screen acts on the frame's input: the screens below see no
// press, no key and no focus, while their pointer, size and clock still move.
// The top screen's update sees the frame without its clicks, which it is
// handed afterwards, in their place among the keys.
TEST(ScreenStackTest, OnlyTheTopScreenSeesTheFramesInput) {
  const auto pause_and_settings = [](ScreenStack& stack, Journal& j) {
    stack.enter_root(game_root(j));
    stack.push_overlay(pause_menu(j));
    stack.push_overlay(settings(j));
  };
  const std::vector<ClickThroughCase> cases = {
      {"press on the settings panel over Exit Game", pause_and_settings, press_at(550, 440), {}},
      {"press on the settings panel over Log Out", pause_and_settings, press_at(600, 390), {}},
      {"press on BACK: only the settings screen acts", pause_and_settings, press_at(600, 450), {kTagCloseTop}},
      {"Delete over a backpack item under a timed notice",
       [](ScreenStack& stack, Journal& j) {
         stack.enter_root(game_root(j));
         stack.push_overlay(inventory(j));
         auto notice = recording(j, "TimedNotice");
         stack.push_overlay(std::move(notice));
       },
       delete_at(310, 210),
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Journal journal;
    ScreenStack stack;
    c.build(stack, journal);
    std::vector<UiAction> actions;
    ScreenContext ctx{.actions = actions, .text = &c.input};
    stack.update(ctx, 0.016f);
    // The context is handed back with the top screen's input (here the whole
    // frame: every press began while it was shown), for its presses.
    EXPECT_TRUE(ctx.has_focus);
    ASSERT_NE(ctx.text, nullptr);
    EXPECT_EQ(*ctx.text, c.input);
    stack.handle_input(ctx, {});

    EXPECT_EQ(tags(actions), c.queued);
    ASSERT_EQ(journal.updates.size(), stack.size());
    const std::string top = screen_name(*stack.top());
    for (const auto& seen : journal.updates) {
      SCOPED_TRACE(seen.name);
      if (seen.name == top) {
        EXPECT_TRUE(seen.has_focus);
        EXPECT_EQ(seen.input, ui::without_clicks(c.input));
      } else {
        EXPECT_FALSE(seen.has_focus);
        EXPECT_FALSE(seen.input.left_pressed || seen.input.left_down || seen.input.delete_pressed);
        EXPECT_TRUE(seen.input.pressed_keys().empty());
        EXPECT_EQ(seen.input, c.input.masked());
      }
    }
  }
}

struct WalkCase {
  std::string name;
  std::vector<std::string> stack;  // bottom first; the first one is the Root screen
  // Per position: 'n' None, 'p' Pop, 'r' Replace with "X".
  std::string results;
  std::vector<std::string> after;
  std::vector<std::string> updated;  // in update order
};

// Every screen is updated each frame, and each transition applies to the
// screen that returned it, from the highest position down.
TEST(ScreenStackTest, TransitionsApplyToTheScreenThatReturnedThem) {
  const std::vector<WalkCase> cases = {
      {"a notice expiring under a loot screen removes the notice",
       {"Game", "TimedNotice", "Loot"},
       "npn",
       {"Game", "Loot"},
       {"Loot", "TimedNotice", "Game"}},
      {"the middle overlay pops itself; the root is still updated",
       {"Root", "A", "B"},
       "npn",
       {"Root", "B"},
       {"B", "A", "Root"}},
      {"the root replaces itself under an overlay", {"Root", "A"}, "rn", {"X", "A"}, {"A", "Root"}},
      {"two overlays pop in one frame", {"Root", "A", "B"}, "npp", {"Root"}, {"B", "A", "Root"}},
      {"the root pops while its overlay replaces itself", {"Root", "A"}, "pr", {"X"}, {"A", "Root"}},
      {"nothing happens", {"Root", "A"}, "nn", {"Root", "A"}, {"A", "Root"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Journal journal;
    ScreenStack stack;
    for (std::size_t i = 0; i < c.stack.size(); ++i) {
      auto screen = recording(journal, c.stack[i], /*overlay=*/i > 0, /*transparent=*/i > 0);
      switch (c.results[i]) {
        case 'p': screen->script(ui::screen_transition::Pop{}); break;
        case 'r':
          screen->script(ui::screen_transition::Replace{recording(journal, "X", false, false)});
          break;
        default:
          break;
      }
      if (i == 0) {
        stack.enter_root(std::move(screen));
      } else {
        stack.push_overlay(std::move(screen));
      }
    }
    std::vector<UiAction> actions;
    ScreenContext ctx{.actions = actions};
    stack.update(ctx, 0.016f);
    EXPECT_EQ(names(stack), c.after);
    EXPECT_EQ(journal.updated_names(), c.updated);
  }
}

// Each action a screen queues in the walk names that screen, and whether it
// was on top: the handler closes the screen that asked, not whatever is on
// top by then. A screen keeps its number while it stays, and a number is
// never given again, so a close meant for a screen that has gone matches none.
TEST(ScreenStackTest, EachQueuedActionNamesTheScreenThatQueuedIt) {
  Journal journal;
  ScreenStack stack;
  stack.enter_root(game_root(journal));
  stack.push_overlay(settings(journal));
  ASSERT_EQ(names(stack), (std::vector<std::string>{"Game", "Settings"}));
  const ui::ScreenOrigin game = stack.origin_at(0);
  const ui::ScreenOrigin top = stack.origin_at(1);
  EXPECT_NE(game.screen, 0U);
  EXPECT_NE(game.screen, top.screen);
  EXPECT_FALSE(game.on_top);
  EXPECT_TRUE(top.on_top);
  EXPECT_EQ(stack.top_number(), top.screen);

  std::vector<UiAction> actions;
  gfx::TextInput click = press_at(kSettingsBack.x + 1.0f, kSettingsBack.y + 1.0f);
  ScreenContext ctx{.actions = actions};
  ctx.text = &click;
  stack.update(ctx, 0.016f);
  stack.handle_input(ctx, {});
  ASSERT_EQ(tags(actions), (std::vector<std::uint8_t>{kTagCloseTop}));
  EXPECT_EQ(actions[0].origin(), top);

  // Gone, it is found nowhere; a screen pushed after it has a new number.
  EXPECT_TRUE(stack.remove_screen(top.screen));
  EXPECT_FALSE(stack.remove_screen(top.screen));
  EXPECT_FALSE(stack.position_of(top.screen).has_value());
  stack.push_overlay(settings(journal));
  EXPECT_NE(stack.top_number(), top.screen);
  EXPECT_EQ(stack.position_of(game.screen), 0U);
  EXPECT_EQ(stack.origin_at(0), game);
}

session::toast_event::Show toast(int n) {
  session::toast_event::Show t;
  t.notification.title = "notice " + std::to_string(n);
  return t;
}

std::vector<std::string> toast_titles(std::span<const session::toast_event::Show> toasts) {
  std::vector<std::string> out;
  for (const auto& t : toasts) out.push_back(t.notification.title);
  return out;
}

std::vector<std::string> numbered(int first, int last) {
  std::vector<std::string> out;
  for (int i = first; i <= last; ++i) out.push_back("notice " + std::to_string(i));
  return out;
}

struct LogLine {
  log::Level level;
  std::string message;
  friend bool operator==(const LogLine&, const LogLine&) = default;
};

struct Probe {
  Journal journal;  // outlives the stack, whose screens write into it when destroyed
  ScreenStack stack;
  std::vector<UiAction> actions;

  void frame() {
    ScreenContext ctx{.actions = actions};
    stack.update(ctx, 0.016f);
  }
  const PlaceholderGameScreen* game() const {
    return dynamic_cast<const PlaceholderGameScreen*>(stack.game_screen());
  }
};

struct EdgeCase {
  std::string name{};
  std::function<void(Probe&)> run{};
  std::vector<std::string> stack{};
  std::vector<LogLine> logs{};
  std::vector<std::string> destroyed{};
  std::vector<std::string> delivered{};  // to the game screen, in order
  std::vector<std::string> pending{};
  std::optional<std::string> dropped_field{};  // of the WARN about dropped notices
};

constexpr std::string_view kEnterRootError =
    "enter_root called with a non-Root screen; clearing stack anyway to preserve invariants";
constexpr std::string_view kEmptyPushWarn =
    "push_overlay called with empty stack; overlay will have no Root beneath it";
constexpr std::string_view kFullWarn = "push_overlay refused: the stack is full";
constexpr std::string_view kDroppedWarn = "Notices waiting for a game screen were dropped, oldest first";

std::unique_ptr<Screen> game_placeholder() {
  return make_placeholder_screen(ScreenKind::Game, "Game");
}

TEST(ScreenStackTest, EdgeCasesAndNoticeQueue) {
  const std::vector<EdgeCase> cases = {
      {"enter_root with an overlay on three screens",
       [](Probe& p) {
         p.stack.route_to_game_screen(toast(1));
         p.stack.enter_root(recording(p.journal, "a", false, false));
         p.stack.push_overlay(recording(p.journal, "b"));
         p.stack.push_overlay(recording(p.journal, "c"));
         p.stack.enter_root(recording(p.journal, "overlay", /*overlay=*/true));
       },
       {"overlay"},
       {{log::Level::Error, std::string(kEnterRootError)}},
       {"a", "b", "c"},
       {},
       {"notice 1"}},
      {"push_overlay on an empty stack",
       [](Probe& p) { p.stack.push_overlay(recording(p.journal, "lonely")); },
       {"lonely"},
       {{log::Level::Warn, std::string(kEmptyPushWarn)}}},
      {"pop and update on an empty stack",
       [](Probe& p) {
         p.stack.pop();
         p.frame();
       },
       {}},
      {"a 33rd screen is refused",
       [](Probe& p) {
         p.stack.enter_root(recording(p.journal, "root", false, false));
         for (int i = 1; i < 32; ++i) p.stack.push_overlay(recording(p.journal, "o"));
         EXPECT_FALSE(p.stack.push_overlay(recording(p.journal, "extra")));
         while (p.stack.size() > 1) p.stack.pop();
       },
       {"root"},
       {{log::Level::Warn, std::string(kFullWarn)}},
       // The refused screen goes first, then the 31 overlays.
       [] {
         std::vector<std::string> d{"extra"};
         d.insert(d.end(), 31, "o");
         return d;
       }()},
      {"two notices before the game screen, a third after it",
       [](Probe& p) {
         p.stack.route_to_game_screen(toast(1));
         p.stack.route_to_game_screen(toast(2));
         p.stack.enter_root(game_placeholder());
         p.stack.route_to_game_screen(toast(3));
       },
       {"Game"},
       {},
       {},
       {"notice 1", "notice 2", "notice 3"}},
      {"queued notices reach a new game screen in the next update, without a new notice",
       [](Probe& p) {
         p.stack.route_to_game_screen(toast(1));
         p.stack.route_to_game_screen(toast(2));
         p.stack.enter_root(game_placeholder());
         p.stack.push_overlay(recording(p.journal, "menu"));
         p.frame();
       },
       {"Game", "menu"},
       {},
       {},
       {"notice 1", "notice 2"}},
      {"40 notices without a game screen keep the newest 32",
       [](Probe& p) {
         p.stack.enter_root(recording(p.journal, "login", false, false));
         for (int i = 1; i <= 40; ++i) p.stack.route_to_game_screen(toast(i));
         p.frame();
         p.frame();  // one line per burst
       },
       {"login"},
       {{log::Level::Warn, std::string(kDroppedWarn)}},
       {},
       {},
       numbered(9, 40),
       "8"},
      {"the kept 32 reach the game screen oldest first",
       [](Probe& p) {
         for (int i = 1; i <= 40; ++i) p.stack.route_to_game_screen(toast(i));
         p.stack.enter_root(game_placeholder());
         p.frame();
       },
       {"Game"},
       {{log::Level::Warn, std::string(kDroppedWarn)}},
       {},
       numbered(9, 40),
       {},
       "8"},
      {"remove_topmost and remove_all",
       [](Probe& p) {
         p.stack.enter_root(recording(p.journal, "root", false, false));
         for (const char* n : {"n1", "inv1", "n2", "inv2", "n3"}) {
           RecordingScreenSpec spec{.name = n, .kind = n[0] == 'n' ? ScreenKind::TimedNotice : ScreenKind::Inventory};
           p.stack.push_overlay(std::make_unique<RecordingScreen>(std::move(spec), &p.journal));
         }
         EXPECT_TRUE(p.stack.remove_topmost(ScreenKind::Inventory));
         EXPECT_EQ(p.stack.remove_all(ScreenKind::TimedNotice), 3U);
         EXPECT_FALSE(p.stack.remove_topmost(ScreenKind::PauseMenu));
       },
       {"root", "inv1"},
       {},
       {"inv2", "n1", "n2", "n3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log::ScopedCapture capture;
    Probe probe;
    c.run(probe);
    EXPECT_EQ(names(probe.stack), c.stack);
    EXPECT_EQ(probe.journal.destroyed, c.destroyed);
    EXPECT_EQ(toast_titles(probe.stack.pending_toasts()), c.pending);
    EXPECT_EQ(probe.game() ? toast_titles(probe.game()->toasts()) : std::vector<std::string>{}, c.delivered);
    std::vector<LogLine> logs;
    for (const auto& e : capture.sink().events()) {
      if (e.target == kScreenLogTarget) logs.push_back({e.level, e.message});
      if (e.message == kDroppedWarn) {
        EXPECT_EQ(e.field("dropped"), c.dropped_field);
      }
    }
    EXPECT_EQ(logs, c.logs);
  }
}

TEST(ScreenStackTest, ContainsFindsAKindAtAnyDepth) {
  Journal journal;
  ScreenStack stack;
  EXPECT_FALSE(stack.contains(ScreenKind::Inventory));
  stack.enter_root(game_placeholder());
  stack.push_overlay(inventory(journal));
  stack.push_overlay(recording(journal, "notice"));
  stack.push_overlay(inventory(journal));
  EXPECT_TRUE(stack.contains(ScreenKind::Inventory));
  EXPECT_TRUE(stack.contains(ScreenKind::Game));
  EXPECT_FALSE(stack.contains(ScreenKind::PauseMenu));
  EXPECT_NE(stack.game_screen(), nullptr);
  EXPECT_TRUE(stack.any_captures_input());
}

struct DrawCase {
  std::string name;
  std::vector<bool> transparent;  // bottom first
  std::vector<std::string> drawn;
  std::vector<std::string> covered;  // the passes told another screen stands above
};

// Every screen but the top one is told, in both passes, that it is covered.
TEST(ScreenStackTest, DrawWalkStartsAtTheHighestOpaqueScreen) {
  const std::vector<DrawCase> cases = {
      {"root and two transparent overlays",
       {false, true, true},
       {"s0", "s1", "s2", "s0.fg", "s1.fg", "s2.fg"},
       {"s0", "s1", "s0.fg", "s1.fg"}},
      {"an opaque middle overlay hides the root",
       {false, false, true},
       {"s1", "s2", "s1.fg", "s2.fg"},
       {"s1", "s1.fg"}},
      {"every screen transparent starts at the bottom",
       {true, true},
       {"s0", "s1", "s0.fg", "s1.fg"},
       {"s0", "s0.fg"}},
      {"an opaque top draws alone", {false, true, false}, {"s2", "s2.fg"}, {}},
      {"the root alone", {false}, {"s0", "s0.fg"}, {}},
      {"empty stack", {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Journal journal;
    ScreenStack stack;
    for (std::size_t i = 0; i < c.transparent.size(); ++i) {
      auto screen = recording(journal, "s" + std::to_string(i), i > 0, c.transparent[i]);
      if (i == 0) {
        stack.enter_root(std::move(screen));
      } else {
        stack.push_overlay(std::move(screen));
      }
    }
    gfx::RecordingCanvas canvas;
    const RenderState render;
    DrawContext ctx = draw_context_from(canvas, render, 0.016f);
    stack.draw(ctx);
    EXPECT_EQ(journal.draws, c.drawn);
    EXPECT_EQ(journal.covered_draws, c.covered);
    EXPECT_FALSE(ctx.covered);
  }
}

// A screen that does nothing, to measure the walks themselves.
class QuietScreen final : public Screen {
 public:
  explicit QuietScreen(bool overlay) : overlay_(overlay) {}
  [[nodiscard]] ScreenKind type_id() const override { return ScreenKind::Test; }
  [[nodiscard]] bool is_overlay() const override { return overlay_; }
  ScreenTransition update(ScreenContext& ctx, float /*dt*/) override {
    focused_ += ctx.has_focus ? 1 : 0;
    return ui::screen_transition::None{};
  }
  void handle_input(ScreenContext& /*ctx*/, const InputAction& /*action*/) override {}
  void draw(DrawContext& /*ctx*/) override { ++draws_; }
  [[nodiscard]] bool captures_input() const override { return false; }
  [[nodiscard]] bool is_transparent() const override { return true; }

 private:
  bool overlay_;
  int focused_ = 0;
  int draws_ = 0;
};

TEST(ScreenStackTest, UpdateAndDrawWalksAllocateNothing) {
  ScreenStack stack;
  stack.enter_root(std::make_unique<QuietScreen>(false));
  for (int i = 0; i < 7; ++i) stack.push_overlay(std::make_unique<QuietScreen>(true));
  std::vector<UiAction> actions;
  actions.reserve(4);
  const gfx::TextInput input = press_at(100, 100);
  // A canvas that keeps no records, as the window's does not: the walk's own
  // allocations are what is counted.
  gfx::CountingCanvas canvas;
  const RenderState render;
  DrawContext draw = draw_context_from(canvas, render, 0.016f);

  test::AllocationCounter counter;
  for (int frame = 0; frame < 3; ++frame) {
    ScreenContext ctx{.actions = actions, .text = &input};
    stack.update(ctx, 0.016f);
    stack.draw(draw);
  }
  EXPECT_EQ(counter.count(), 0U);
  EXPECT_EQ(stack.size(), 8U);
}

// A screen that notes the given regions in its draw and keeps what its
// foreground pass was told of the frame's controls.
class NotingScreen final : public Screen {
 public:
  // A text it draws at its baseline.
  struct Label {
    std::string text;
    gfx::Point baseline;
  };
  NotingScreen(bool overlay, std::vector<gfx::Region> regions, std::vector<Label> labels = {})
      : overlay_(overlay), regions_(std::move(regions)), labels_(std::move(labels)) {}
  [[nodiscard]] ScreenKind type_id() const override { return ScreenKind::Test; }
  [[nodiscard]] bool is_overlay() const override { return overlay_; }
  ScreenTransition update(ScreenContext& /*ctx*/, float /*dt*/) override { return ui::screen_transition::None{}; }
  void handle_input(ScreenContext& /*ctx*/, const InputAction& /*action*/) override {}
  void draw(DrawContext& ctx) override {
    for (const gfx::Region& region : regions_) {
      const gfx::RegionScope scope(ctx.canvas, region);
      ctx.canvas.draw_rect(region.rect, gfx::kWhite);
    }
    for (const Label& label : labels_) {
      ctx.canvas.draw_text(label.text, label.baseline, gfx::Font::ui(), 14, gfx::kWhite);
    }
  }
  void draw_foreground(DrawContext& ctx) override {
    seen_.assign(ctx.controls.begin(), ctx.controls.end());
    seen_texts_.assign(ctx.texts.begin(), ctx.texts.end());
  }
  [[nodiscard]] bool captures_input() const override { return overlay_; }
  [[nodiscard]] bool is_transparent() const override { return true; }
  [[nodiscard]] const std::vector<gfx::Rect>& seen() const { return seen_; }
  [[nodiscard]] const std::vector<gfx::Rect>& seen_texts() const { return seen_texts_; }

 private:
  bool overlay_;
  std::vector<gfx::Region> regions_;
  std::vector<Label> labels_;
  std::vector<gfx::Rect> seen_;
  std::vector<gfx::Rect> seen_texts_;
};

// Where a text drawn at `baseline` at size 14 lies.
gfx::Rect text_box(std::string_view text, gfx::Point baseline) {
  const gfx::TextMetrics m = gfx::measure_text(text, gfx::Font::ui(), 14);
  return gfx::Rect{baseline.x, baseline.y - m.offset_y, m.width, m.height};
}

// What floats over every screen (the game screen's notice cards) learns in its
// foreground pass where the controls of every screen drawn this frame lie:
// buttons, fields, tabs and list rows, not the panels and lists that hold them;
// each frame anew, and only for that pass.
TEST(ScreenStackTest, TheForegroundPassKnowsTheFramesControls) {
  const gfx::Rect panel{100, 100, 600, 400};
  const gfx::Rect close{660, 110, 30, 30};
  const gfx::Rect field{120, 160, 200, 30};
  const gfx::Rect tab{120, 120, 80, 30};
  const gfx::Rect row{120, 200, 500, 24};
  const gfx::Rect guest_button{1000, 6, 164, 24};
  ScreenStack stack;
  auto root = std::make_unique<NotingScreen>(
      false, std::vector<gfx::Region>{{gfx::RegionKind::Scene, {0, 0, 1280, 720}},
                                      {gfx::RegionKind::Button, guest_button}});
  const NotingScreen* game = root.get();
  stack.enter_root(std::move(root));
  stack.push_overlay(std::make_unique<NotingScreen>(
      true, std::vector<gfx::Region>{{gfx::RegionKind::Panel, panel},
                                     {gfx::RegionKind::Button, close},
                                     {gfx::RegionKind::Field, field},
                                     {gfx::RegionKind::Tab, tab},
                                     {gfx::RegionKind::List, {120, 200, 500, 200}},
                                     {gfx::RegionKind::ListRow, row}}));
  gfx::RecordingCanvas canvas;
  const RenderState render;
  DrawContext draw = draw_context_from(canvas, render, 0.016f);
  for (int frame = 0; frame < 2; ++frame) {
    stack.draw(draw);
    EXPECT_EQ(game->seen(), (std::vector<gfx::Rect>{guest_button, close, field, tab, row})) << frame;
    EXPECT_TRUE(draw.controls.empty());
  }
  stack.pop();
  stack.draw(draw);
  EXPECT_EQ(game->seen(), (std::vector<gfx::Rect>{guest_button}));
}

// What lies wholly under an overlay's panel or dialog is hidden from the
// player: the foreground pass need not keep clear of it. What shows beside the
// panel, or past its edge, it still keeps clear of.
TEST(ScreenStackTest, TheForegroundPassLeavesOutWhatAnOverlaysPanelHides) {
  const gfx::Rect panel{100, 100, 600, 400};
  const gfx::Rect dialog{800, 300, 300, 200};
  const gfx::Rect close{660, 110, 30, 30};
  const gfx::Rect beside{1000, 6, 164, 24};
  const gfx::Rect under_panel{200, 300, 100, 30};
  const gfx::Rect under_dialog{850, 350, 100, 30};
  const gfx::Rect across_the_edge{650, 480, 100, 40};
  const NotingScreen::Label vitals{"VANGUARD", {20, 600}};
  const NotingScreen::Label ammo{"18/30", {300, 400}};
  ScreenStack stack;
  auto root =
      std::make_unique<NotingScreen>(false,
                                     std::vector<gfx::Region>{{gfx::RegionKind::Button, beside},
                                                              {gfx::RegionKind::Button, under_panel},
                                                              {gfx::RegionKind::ListRow, under_dialog},
                                                              {gfx::RegionKind::Field, across_the_edge}},
                                     std::vector<NotingScreen::Label>{vitals, ammo});
  const NotingScreen* game = root.get();
  stack.enter_root(std::move(root));
  stack.push_overlay(std::make_unique<NotingScreen>(
      true, std::vector<gfx::Region>{{gfx::RegionKind::Panel, panel}, {gfx::RegionKind::Button, close}}));
  stack.push_overlay(
      std::make_unique<NotingScreen>(true, std::vector<gfx::Region>{{gfx::RegionKind::Dialog, dialog}}));
  gfx::RecordingCanvas canvas;
  const RenderState render;
  DrawContext draw = draw_context_from(canvas, render, 0.016f);
  stack.draw(draw);
  EXPECT_EQ(game->seen(), (std::vector<gfx::Rect>{beside, across_the_edge, close}));
  EXPECT_EQ(game->seen_texts(), (std::vector<gfx::Rect>{text_box(vitals.text, vitals.baseline)}));
  // Without the overlays, everything the root drew shows again.
  stack.pop();
  stack.pop();
  stack.draw(draw);
  EXPECT_EQ(game->seen(), (std::vector<gfx::Rect>{beside, under_panel, under_dialog, across_the_edge}));
  EXPECT_EQ(game->seen_texts(), (std::vector<gfx::Rect>{text_box(vitals.text, vitals.baseline),
                                                        text_box(ammo.text, ammo.baseline)}));
}

// A screen that draws a world label inside its scene, then a heading and a
// name over its panel, and keeps what its foreground pass was told.
class ReadingScreen final : public Screen {
 public:
  [[nodiscard]] ScreenKind type_id() const override { return ScreenKind::Test; }
  [[nodiscard]] bool is_overlay() const override { return false; }
  ScreenTransition update(ScreenContext& /*ctx*/, float /*dt*/) override { return ui::screen_transition::None{}; }
  void handle_input(ScreenContext& /*ctx*/, const InputAction& /*action*/) override {}
  [[nodiscard]] bool captures_input() const override { return false; }
  [[nodiscard]] bool is_transparent() const override { return false; }
  void draw(DrawContext& ctx) override {
    const gfx::Font font = gfx::Font::ui();
    {
      const gfx::RegionScope scene(ctx.canvas, {gfx::RegionKind::Scene, {0, 0, 1280, 720}});
      ctx.canvas.draw_text("Mira", {900, 80}, font, 14, gfx::kWhite);  // over a character
    }
    ctx.canvas.begin_region({gfx::RegionKind::Panel, {700, 40, 500, 400}});
    ctx.canvas.draw_text("YOUR PARTY", {960, 70}, font, 16, gfx::kWhite);
    ctx.canvas.draw_text("Slots: 1/2", {960, 96}, font, 14, gfx::kWhite);
  }
  void draw_foreground(DrawContext& ctx) override { seen_.assign(ctx.texts.begin(), ctx.texts.end()); }
  [[nodiscard]] const std::vector<gfx::Rect>& seen() const { return seen_; }

 private:
  std::vector<gfx::Rect> seen_;
};

// What floats over every screen keeps clear of what the player reads as well as
// of what the player clicks: the foreground pass learns where the screens' texts
// lie, but not the labels of the world under them.
TEST(ScreenStackTest, TheForegroundPassKnowsTheFramesTextsOutsideTheScene) {
  ScreenStack stack;
  auto root = std::make_unique<ReadingScreen>();
  const ReadingScreen* screen = root.get();
  stack.enter_root(std::move(root));
  gfx::RecordingCanvas canvas;
  const RenderState render;
  DrawContext draw = draw_context_from(canvas, render, 0.016f);
  stack.draw(draw);
  const gfx::Font font = gfx::Font::ui();
  const auto box = [&](std::string_view text, gfx::Point baseline, std::uint16_t size) {
    const gfx::TextMetrics m = gfx::measure_text(text, font, size);
    return gfx::Rect{baseline.x, baseline.y - m.offset_y, m.width, m.height};
  };
  EXPECT_EQ(screen->seen(), (std::vector<gfx::Rect>{box("YOUR PARTY", {960, 70}, 16), box("Slots: 1/2", {960, 96}, 14)}));
}

// The loading gate's "{} chunks received" line reads the join's count from
// the draw context.
TEST(ScreenStackTest, DrawContextCarriesTheJoinsChunkCount) {
  RenderState render;
  render.link_status.chunks_received = 7;
  gfx::CountingCanvas canvas;
  EXPECT_EQ(draw_context_from(canvas, render, 0.016f).map_chunks_received, 7U);
}

}  // namespace
}  // namespace ferrow::ui
