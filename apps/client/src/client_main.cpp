/*
 * Holds the start-up and shutdown around the frame loop. client_start_up_steps packs the early
 * work into callables and run_early_start_up runs them in a fixed order, ending in an EarlyStart.
 * build_main_state moves that into a heap-allocated MainState and adds the platform, sheets,
 * client state and session, with MainOptions able to replace several of them. ~MainState takes it
 * apart again in an order of its own. Failures found in the steps here go to fatal rather than
 * back to the caller.
 */
#include "client_main.hpp"
#include <utility>

#include <fmt/format.h>
#include <gnutls/gnutls.h>

#include "ferrow/gfx/window_icon.hpp"
#include "ferrow/platform/background_processor_task.hpp"
#include "ferrow/platform/quic/quic_connect.hpp"
#include "ferrow/platform/social_connect.hpp"
#include "ferrow/renderer/icons/icon_sheet.hpp"
#include "ferrow/renderer/icons/sheet_builder.hpp"
#include "ferrow/shared/error.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/ui/ui_renderer.hpp"

#include "banner.hpp"

namespace ferrow::app {
namespace {

constexpr std::string_view kWindowTitle = "Vexholm Online";
constexpr std::uint32_t kWindowWidth = 1280;
constexpr std::uint32_t kWindowHeight = 720;
// The world tile size in pixels, the camera's scale.
constexpr float kTileSize = 64.0f;

// The view points into `text`, so the optional passed in must outlive it; install_client_logging
// passes named locals, which do.
std::optional<std::string_view> view_of(const std::optional<std::string>& text) {
  return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

void install_client_logging(const EnvLookup& env) {
  const std::optional<std::string> no_color = env("NO_COLOR");
  const std::optional<std::string> filter_text = env("SPDLOG_LEVEL");
  const bool colour = log::use_colour(view_of(no_color));
  log::Filter filter = log::build_client_filter(view_of(filter_text));
  const Status installed = log::install(std::move(filter), log::make_stdout_sink(colour));
  if (!installed.ok()) fatal(installed.error().message());
}

void install_tls_defaults() {
  // The TLS library's process-wide defaults, held for the whole run; it
  // counts initialisations, so an earlier one stays as it is.
  if (gnutls_global_init() != GNUTLS_E_SUCCESS) fatal("Failed to initialise the TLS library");
}

void print_banner() {
  std::fputs(banner_text().c_str(), stdout);
  // Flushed at once, since standard output sent to a file or pipe is buffered and the banner would
  // appear late.
  std::fflush(stdout);
}

std::shared_ptr<platform::Runtime> create_runtime() {
  try {
    return platform::Runtime::create();
  } catch (const std::exception& error) {
    fatal(fmt::format("Failed to create the asynchronous runtime: {}", error.what()));
  }
}

gfx::Font load_ui_font() {
  gfx::Font font = gfx::Font::ui();
  if (!font.valid()) fatal("font: the embedded UI font could not be loaded");
  return font;
}

}  // namespace

platform::DesktopPlatformOptions client_platform_options(const Args& args) {
  platform::DesktopPlatformOptions options;
  // The one file goes to two places, the HTTP options and the social WebSocket; without
  // --trusted-ca both receive an absent value.
  options.http.ca_file = args.trusted_ca;
  options.connect_instance = platform::quic_instance_connector();
  platform::SocialLinkOptions social;
  social.websocket.extra_ca_file = args.trusted_ca;
  options.connect_social = platform::make_social_connector(std::move(social));
  return options;
}

namespace {

render::icons::ItemIconSheet build_icon_sheet() {
  Result<render::icons::ItemIconSheet> sheet = render::icons::build_item_icon_sheet();
  if (!sheet.ok()) fatal(fmt::format("item icon sheet: {}", sheet.error().message()));
  return std::move(sheet).value();
}

}  // namespace

gfx::WindowConfig client_window_config() {
  gfx::WindowConfig config;
  config.title = kWindowTitle;
  config.width = kWindowWidth;
  config.height = kWindowHeight;
  config.high_dpi = false;
  config.fullscreen = false;
  config.sample_count = 1;
  config.resizable = true;
  config.icons = gfx::window_icons();
  config.swap_interval = 1;
  // The window's close asks first where leaving costs something (a raid, a
  // guest account): the game loop answers it. SIGTERM still ends at once.
  config.close_asks = true;
  // The window opens no larger than the display's usable area: on a smaller
  // display it shrinks to fit (the screens lay out down to 1024 x 600).
  config.display_area = gfx::usable_display_area;
  return config;
}

StartUpSteps client_start_up_steps(std::vector<std::string> argv, EnvLookup env) {
  StartUpSteps steps;
  // The lambdas own their copies of `env` and `argv`, so the steps can run after the caller's
  // variables are gone.
  steps.install_logging = [env] { install_client_logging(env); };
  steps.parse_args = [argv = std::move(argv), env] { return parse_args(argv, env); };
  steps.install_tls = install_tls_defaults;
  steps.print_banner = print_banner;
  steps.create_runtime = create_runtime;
  steps.load_font = load_ui_font;
  return steps;
}

// Logging comes first so that it is in place for the later steps. Parsing comes before the banner,
// runtime and font because it may end the process: --help prints its text with no banner ahead of
// it.
EarlyStart run_early_start_up(const StartUpSteps& steps) {
  steps.install_logging();
  EarlyStart early;
  early.args = steps.parse_args();
  steps.install_tls();
  steps.print_banner();
  early.runtime = steps.create_runtime();
  early.font = steps.load_font();
  return early;
}

MainState::~MainState() {
  text = gfx::TextInput{};
  render.reset();
  world_entities.reset();
  // Stopping needs the session, so it comes before the reset; the test covers a state whose
  // building ended before the session was made.
  if (session) game::stop_background_processor(processor, *session);
  // The session was built on the client's event bus, so it goes before the client.
  session.reset();
  client.reset();
  ui_renderer = ui::UiRenderer{};
  map_renderer.release();
  icon_sheet.reset();
  world_sheet = render::world_sheet::WorldSpriteSheet{};
  // Released ahead of the runtime it was built with.
  platform.reset();
  font = gfx::Font{};
  runtime.reset();
  args = Args{};
  // Nothing runs any more that could add to them.
  log::write_held_repeats();
}

std::unique_ptr<MainState> build_main_state(EarlyStart early, MainOptions options) {
  auto state = std::make_unique<MainState>();
  state->args = std::move(early.args);
  state->runtime = std::move(early.runtime);
  state->font = std::move(early.font);
  if (options.services) {
    state->platform = std::move(options.services);
  } else {
    // The default options come from `state->args`, since `early.args` has already been moved from.
    state->platform = std::make_unique<platform::DesktopPlatform>(
        state->runtime,
        options.platform ? std::move(*options.platform) : client_platform_options(state->args));
  }
  state->world_sheet = render::world_sheet::paint_world_sprite_sheet();
  state->icon_sheet = build_icon_sheet();
  state->map_factory = options.map_factory ? std::move(options.map_factory)
                                           : std::make_unique<game::RecordingMapRendererFactory>();
  state->ui_renderer.font = state->font;
  const Args& args = state->args;
  // Direct mode starts from the server address; otherwise the login state gets the auth and router
  // URLs, and `server_addr` goes unused here.
  if (args.direct) {
    state->client.emplace(
        game::ClientState::new_direct(args.server_addr, kTileSize, kTileSize, false, state->screens));
  } else {
    state->client.emplace(game::ClientState::new_login(args.auth_url, args.router_url, kTileSize, kTileSize,
                                                       false, state->screens));
  }
  state->client->social_url = args.social_url;
  // The slot takes the client's event bus, so the client must be emplaced first.
  state->session = std::make_unique<session::SessionSlot>(state->client->event_bus);
  state->lines = options.lines ? std::move(options.lines) : game::stdout_lines();
  if (options.start_processor) {
    state->start_processor = std::move(options.start_processor);
  } else {
    // A plain pointer is enough: the state that holds this starter also holds the runtime. The
    // starter must not be called once ~MainState has reset the runtime.
    platform::Runtime* runtime = state->runtime.get();
    state->start_processor = [runtime](session::BackgroundMessageProcessor processor) {
      platform::spawn_background_processor(*runtime, std::move(processor));
    };
  }
  return state;
}

}  // namespace ferrow::app
