#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/game/game_loop/frame.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/frame_input.hpp"
#include "ferrow/gfx/task.hpp"
#include "ferrow/gfx/window.hpp"
#include "ferrow/platform/desktop_platform.hpp"
#include "ferrow/platform/runtime.hpp"
#include "ferrow/renderer/icons/icon_sheet.hpp"
#include "ferrow/renderer/world_sheet/world_sprite_sheet.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/session/session_slot.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/ui/contexts.hpp"

#include "args.hpp"
#include "client_screens.hpp"
#include "ferrow/ui/render_state.hpp"
#include "ferrow/ui/ui_renderer.hpp"
#include "ferrow/session/world_entity_store.hpp"

// The client's main body: start-up, the update gate, and one frame of the
// game loop per displayed frame, on the main thread.
namespace ferrow::app {

class WorldRenderers;

// The window the client opens.
[[nodiscard]] gfx::WindowConfig client_window_config();

// The start-up steps before the update gate, in their order; tests inject
// their own to see the order.
struct StartUpSteps {
  std::function<void()> install_logging;  // colour choice, log filter, log output
  std::function<Args()> parse_args;
  std::function<void()> install_tls;
  std::function<void()> print_banner;
  std::function<std::shared_ptr<platform::Runtime>()> create_runtime;
  std::function<gfx::Font()> load_font;
};

// What the early steps make.
struct EarlyStart {
  Args args;
  std::shared_ptr<platform::Runtime> runtime;
  gfx::Font font;
};

// The client's own steps for this command line and environment.
[[nodiscard]] StartUpSteps client_start_up_steps(std::vector<std::string> argv, EnvLookup env);
[[nodiscard]] EarlyStart run_early_start_up(const StartUpSteps& steps);

// The desktop platform's options for this command line: the QUIC and social
// connectors, and the extra certificate authority when one is given.
[[nodiscard]] platform::DesktopPlatformOptions client_platform_options(const Args& args);

// How the main body reaches outside the frame; the client's defaults unless a
// test or tool replaces them.
struct MainOptions {
  // Where the progress and slowness lines go (standard output).
  game::LineSink lines;
  // Builds the map renderers; absent: a recording factory, until the window
  // exists and `use_world_renderers` puts the world renderers in its place.
  std::unique_ptr<game::MapRendererFactory> map_factory;
  // Starts a background message processor; absent: on the runtime.
  game::ProcessorStarter start_processor;
  // The platform's options; absent: the QUIC and social connectors.
  std::optional<platform::DesktopPlatformOptions> platform;
  // Platform services of a test in place of the desktop platform (whose
  // options are then unused).
  std::unique_ptr<session::PlatformServices> services;
};

// The steps of one frame, in their order, for a tool that times them.
enum class FrameStage : std::uint8_t { Intake, Tick, WorldView, Prepare, Draw };
inline constexpr std::size_t kFrameStages = 5;

// Everything the main body keeps for the run, in the order start-up makes it.
// Its destructor releases in the shutdown order, so that quitting and closing
// the window release the same way.
struct MainState {
  MainState() = default;
  ~MainState();
  MainState(const MainState&) = delete;
  MainState& operator=(const MainState&) = delete;

  Args args;
  std::shared_ptr<platform::Runtime> runtime;
  gfx::Font font;
  std::unique_ptr<session::PlatformServices> platform;
  render::world_sheet::WorldSpriteSheet world_sheet;
  std::optional<render::icons::ItemIconSheet> icon_sheet;
  game::MapRendererSlot map_renderer;
  std::unique_ptr<game::MapRendererFactory> map_factory;
  // The world renderers, when `map_factory` is them (made once the window is open).
  WorldRenderers* world_renderers = nullptr;
  ui::UiRenderer ui_renderer;
  ClientScreens screens;
  std::optional<game::ClientState> client;
  std::unique_ptr<session::SessionSlot> session;
  game::ProcessorLifecycle processor;
  game::ProcessorStarter start_processor;
  game::LineSink lines;
  session::MonotonicClock clock = session::steady_monotonic_clock();
  bool quit = false;
  // Called as each step of a frame ends (a tool that times them sets it).
  std::function<void(FrameStage)> stage_done;

  // Per-frame records, made anew every frame.
  gfx::InputSnapshot input;
  gfx::TextInput text;
  std::optional<ui::RenderState> render;
  std::shared_ptr<const session::WorldEntityStore> world_entities;
  std::unordered_set<ItemKind> required_item_kinds;
};

// Start-up after the gate: platform, sheets, UI renderer, client state with
// its root screen, session slot.
[[nodiscard]] std::unique_ptr<MainState> build_main_state(EarlyStart early, MainOptions options);

// The steps of one frame, in their order; `client_frame` runs them all.
// Releases the last frame's records, reads `input` and keeps the background
// processor in step with the session; returns the frame time.
float begin_client_frame(MainState& state, gfx::InputState& input);
// The timed tick; true when it asked to quit.
bool run_client_tick(MainState& state, float dt);
// After the world view step: the frame-time window, the map renderer's upkeep,
// the render state, the cleared frame and the context the screens draw with.
[[nodiscard]] ui::DrawContext prepare_client_draw(MainState& state, gfx::Canvas& canvas, float dt);

// One frame of the game loop with the frame's `input`, drawn on `canvas`;
// false when the tick asked to quit (nothing is drawn then).
bool client_frame(MainState& state, gfx::InputState& input, gfx::Canvas& canvas);
// The same on the window, whose system cursor follows the screens.
bool client_frame(MainState& state, gfx::Window& window);

// Makes the world renderers on the window's canvas and lets the frame loop
// build its map renderers with them; on failure logs why and keeps drawing
// without the world.
void use_world_renderers(MainState& state, gfx::Canvas& canvas);

// The main body as the window layer runs it. `before_frame` (tools) is
// called before every frame with its number, from 1, after the window read
// its events; `after_frame` after every drawn frame, and its false ends the body.
struct MainBodyOptions {
  std::vector<std::string> argv;
  std::function<void(gfx::Window& window, std::uint64_t frame)> before_frame;
  std::function<bool(gfx::Window& window, std::uint64_t frame)> after_frame;
  // The early steps' results when the caller ran them before opening the
  // window (so that --help needs no display); absent: the body runs them.
  std::optional<EarlyStart> early;
};
gfx::Task<void> async_main(gfx::Window& window, MainBodyOptions options);

}  // namespace ferrow::app
