/*
 * Drives real windows through SDL and checks what each frame sees of them. The input tests put
 * made-up events into SDL's queue, call begin_frame() to take them in, and then read the window's
 * input or the snapshots made from it. Further tests run a coroutine body on a scripted clock,
 * resize a window between frames, and draw through both kinds of OpenGL context.
 */
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "ferrow/gfx/frame_input.hpp"

#include "ferrow/test_support/drawing_test.hpp"

namespace ferrow::gfx::testing {
namespace {

// A failed assertion here leaves only this helper: the test is marked failed but carries on.
void push(SDL_Event event) {
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// The scancode stays 0, so a key pushed this way is known by its keysym alone.
void push_key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = sym;
  push(e);
}

void push_button(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  push(e);
}

// SDL carries the wheel twice: the whole number drops any fraction (0.5 becomes 0), while preciseY
// keeps it.
void push_wheel(float y) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = static_cast<Sint32>(y);
  e.wheel.preciseY = y;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  push(e);
}

// The copy stops one byte short of the buffer, and the zeroed event supplies the closing null.
// Longer text would be cut, perhaps within a character.
void push_text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
  push(e);
}

using WindowInputTest = DrawingTest;

TEST_F(WindowInputTest, KeysAcrossFramesFromInjectedEvents) {
  push_key(SDL_KEYDOWN, SDLK_w);
  push_key(SDL_KEYDOWN, SDLK_LSHIFT);
  window_->begin_frame();
  EXPECT_TRUE(window_->input().key_pressed(Key::W));
  EXPECT_TRUE(make_input_snapshot(window_->input()).move_up);
  EXPECT_TRUE(make_input_snapshot(window_->input()).sprint);

  // A repeat from the keyboard keeps the key down but is no new press.
  push_key(SDL_KEYDOWN, SDLK_w, /*repeat=*/true);
  window_->begin_frame();
  EXPECT_FALSE(window_->input().key_pressed(Key::W));
  EXPECT_TRUE(window_->input().key_down(Key::W));

  push_key(SDL_KEYUP, SDLK_w);
  window_->begin_frame();
  EXPECT_TRUE(window_->input().key_released(Key::W));
  EXPECT_FALSE(window_->input().key_down(Key::W));
  // Shift has had no key up event, so it stays held across the frames.
  EXPECT_TRUE(window_->input().key_down(Key::ShiftL));

  // A frame without events: the release was true for one frame and is gone, rather than lasting
  // until the next press.
  window_->begin_frame();
  EXPECT_FALSE(window_->input().key_released(Key::W));
}

TEST_F(WindowInputTest, CursorVisibilityReachesTheSystem) {
  EXPECT_TRUE(window_->cursor_visible());
  // SDL_QUERY asks for the state without changing it, so this compares SDL's own view with the
  // window's.
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  window_->set_cursor_visible(false);
  EXPECT_FALSE(window_->cursor_visible());
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  window_->set_cursor_visible(true);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(WindowInputTest, MouseButtonsPointerAndWheel) {
  // Press and release fall into one frame. Both must be reported although the button ends up
  // raised, or a quick click would be lost.
  push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 40);
  push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 31, 41);
  push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 31, 41);
  push_wheel(1.0f);
  push_wheel(-3.0f);
  window_->begin_frame();
  InputSnapshot s = make_input_snapshot(window_->input());
  EXPECT_TRUE(s.left_pressed && s.left_released && !s.left_down);
  EXPECT_TRUE(s.right_pressed && s.right_down);
  // The pointer stands where the last button event put it, not at the first press.
  EXPECT_EQ(s.pointer_x, 31.0f);
  EXPECT_EQ(s.pointer_y, 41.0f);
  // The two wheel events are not added up: 1 and -3 would give -2.
  EXPECT_EQ(s.wheel, -3.0f);

  push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 31, 41);
  window_->begin_frame();
  s = make_input_snapshot(window_->input());
  // The wheel starts from 0 in each frame, while the right button, still unreleased, stays down
  // without counting as pressed again.
  EXPECT_EQ(s.wheel, 0.0f);
  EXPECT_TRUE(s.middle_pressed);
  EXPECT_FALSE(s.right_pressed);
  EXPECT_TRUE(s.right_down);
  EXPECT_EQ(s.screen_w, 320.0f);
  EXPECT_EQ(s.screen_h, 240.0f);
}

TEST_F(WindowInputTest, TypedTextAndBackspace) {
  push_text("a");
  push_text("b\xC3\xA9");  // bé
  push_key(SDL_KEYDOWN, SDLK_BACKSPACE);
  push_key(SDL_KEYDOWN, SDLK_RETURN);
  window_->begin_frame();
  TextInput text;
  sample_input(window_->input(), text);
  // The two bytes C3 A9 are one character in UTF-8: 3 * 64 + 41 = 233, which is 0xE9.
  EXPECT_EQ(text.chars, (std::vector<char32_t>{U'a', U'b', 0xE9}));
  // Text and keys share one list in the order they came. Backspace leaves two entries, the key
  // press and the deletion, while Return leaves its press alone.
  const std::vector<TypedEvent> expected = {TypedEvent::typed(U'a'), TypedEvent::typed(U'b'),
                                            TypedEvent::typed(0xE9), TypedEvent::pressed(Key::BackSpace, 0),
                                            TypedEvent::backspace(), TypedEvent::pressed(Key::Return, 1)};
  EXPECT_EQ(text.typed, expected);
  EXPECT_TRUE(make_input_snapshot(window_->input()).enter);

  window_->begin_frame();
  // The same TextInput is filled again, so sampling has to clear what the last frame left in it.
  sample_input(window_->input(), text);
  EXPECT_TRUE(text.chars.empty());
  EXPECT_TRUE(text.typed.empty());
}

TEST(WindowLoopTest, BodyRunsOncePerFrameWithTheFrameClock) {
  // The clock advances 10 ms, then 30 ms, then 10 ms per reading.
  std::vector<std::chrono::milliseconds> readings = {
      std::chrono::milliseconds(0), std::chrono::milliseconds(10), std::chrono::milliseconds(40),
      std::chrono::milliseconds(50)};
  std::size_t next = 0;
  use_one_raster_thread();
  WindowConfig config;
  config.title = "ferrow loop test";
  config.width = 64;
  config.height = 48;
  config.swap_interval = 0;
  config.clock = [&] {
    // Past the last reading the clock stands still, so an additional call sees no time pass
    // instead of reading beyond the vector.
    const auto value = readings[std::min(next, readings.size() - 1)];
    ++next;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(value);
  };
  std::vector<float> frame_times;
  std::vector<double> times;
  bool released = false;
  struct Guard {
    bool* flag;
    ~Guard() { *flag = true; }
  };
  run_window(config, [&](Window& window) -> Task<void> {
    // The guard lives in the coroutine's frame, so the flag is set once the body's locals are
    // destroyed.
    Guard guard{&released};
    for (int frame = 0; frame < 3; ++frame) {
      frame_times.push_back(window.input().frame_time());
      times.push_back(window.input().time());
      window.canvas().clear(kBlack);
      co_await window.next_frame();
    }
  });
  EXPECT_TRUE(released);
  // Four readings make three frames: the first, 0, is the starting point, and the steps to 10, 40
  // and 50 ms are the frame times.
  EXPECT_EQ(frame_times, (std::vector<float>{0.01f, 0.03f, 0.01f}));
  EXPECT_EQ(times, (std::vector<double>{0.01, 0.04, 0.05}));
}

// The window opens within the display's usable area it is given (smaller than
// it asks for here), and every frame follows the window's size after a resize:
// the input, the canvas and the picture read back.
TEST(WindowSizeTest, OpensWithinTheDisplayAreaAndFollowsAResize) {
  use_one_raster_thread();
  struct Case {
    const char* what;
    std::optional<DisplayArea> area;
    Point opened;
  };
  const Case cases[] = {
      {"a 1024 x 600 display", DisplayArea{0, 0, 1024, 600}, {1024, 600}},
      {"a display that cannot tell", std::nullopt, {640, 360}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowConfig config;
    config.title = "ferrow size test";
    config.width = 640;
    config.height = 360;
    // With an area the request is larger than the display on both sides and must shrink to it.
    // Without one, the smaller request has to come through unchanged.
    if (c.area) {
      config.width = 1280;
      config.height = 720;
    }
    config.swap_interval = 0;
    config.display_area = [&c] { return c.area; };
    auto opened = Window::open(config);
    ASSERT_TRUE(opened.ok()) << opened.error().message();
    // This refers to the window that opened owns, so it is valid only as long as opened is.
    Window& window = **opened;
    window.begin_frame();
    EXPECT_EQ(window.input().screen_size(), c.opened);
    EXPECT_EQ(window.canvas().surface_size(), c.opened);

    SDL_Window* sdl = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdl, nullptr);
    // The resize goes to SDL directly, past the Window object, which has to notice it in its next
    // begin_frame().
    SDL_SetWindowSize(sdl, 900, 500);
    window.begin_frame();
    EXPECT_EQ(window.input().screen_size(), (Point{900, 500}));
    EXPECT_EQ(window.canvas().surface_size(), (Point{900, 500}));
    window.canvas().clear(kBlack);
    auto image = window.read_pixels();
    ASSERT_TRUE(image.ok()) << image.error().message();
    EXPECT_EQ(image->width, 900u);
    EXPECT_EQ(image->height, 500u);
  }
}

}  // namespace
}  // namespace ferrow::gfx::testing

namespace ferrow::gfx::testing {
namespace {

// SDL reads this setting from the environment: "0" leaves it with GLX and "1" makes it use EGL for
// X11 windows.
struct ContextCase {
  const char* force_egl;
  const char* expected_kind;
};

class ContextPathTest : public ::testing::TestWithParam<ContextCase> {};

TEST_P(ContextPathTest, BothContextPathsDraw) {
  // Each test runs in its own process, so the environment change stays here.
  ASSERT_EQ(setenv("SDL_VIDEO_X11_FORCE_EGL", GetParam().force_egl, 1), 0);
  use_one_raster_thread();
  WindowConfig config;
  config.title = "ferrow context test";
  config.width = 32;
  config.height = 32;
  auto window = Window::open(config);
  ASSERT_TRUE(window.ok()) << window.error().message();
  EXPECT_EQ((*window)->context_kind(), GetParam().expected_kind);
  (*window)->begin_frame();
  (*window)->canvas().clear({0, 1, 0, 1});
  (*window)->canvas().draw_rect({0, 0, 8, 8}, {1, 0, 0, 1});
  auto image = (*window)->read_pixels();
  ASSERT_TRUE(image.ok());
  // One probe lies inside the 8 x 8 red rectangle and one well outside it, so both the clear and
  // the draw must have worked.
  EXPECT_TRUE(rgb_near(*image, 2, 2, 255, 0, 0));
  EXPECT_TRUE(rgb_near(*image, 20, 20, 0, 255, 0));
}

// Named by the context kind, so that the test names stay the same from run to run.
INSTANTIATE_TEST_SUITE_P(Paths, ContextPathTest,
                         ::testing::Values(ContextCase{"0", "GLX"}, ContextCase{"1", "EGL"}),
                         [](const ::testing::TestParamInfo<ContextCase>& info) {
                           // GoogleTest wants these names unique and made of letters, digits or
                           // underscores, which both kinds are.
                           return std::string(info.param.expected_kind);
                         });

}  // namespace
}  // namespace ferrow::gfx::testing
