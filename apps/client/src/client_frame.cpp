/*
 * Drives the client from start-up to quitting. async_main takes or makes the early results, passes
 * the update gate, builds one MainState and then runs client_frame per displayed frame. A frame
 * hands data along through that state: the input snapshot and session step come first, the tick
 * acts on them, the world view follows, and the drawing steps read the outcome. A tick that asks
 * to quit ends the frame and with it the loop.
 */
#include <utility>

#include <cstdio>

#include "ferrow/game/game_loop/render_state.hpp"
#include "ferrow/game/game_loop/tick.hpp"
#include "ferrow/game/game_loop/world_view_update.hpp"
#include "ferrow/game/game_screen/system_cursor.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/ui/ui_renderer.hpp"

#include "client_main.hpp"
#include "update_flow.hpp"
#include "world_renderers.hpp"

// The main body's frames: the steps of one frame, and the loop that runs them
// from the update gate to the end.
namespace ferrow::app {
namespace {

constexpr std::string_view kStartUpTarget = "ferrow_client::startup";

// Calling an empty std::function throws, and `stage_done` is empty unless someone set it.
void end_stage(const MainState& state, FrameStage stage) {
  if (state.stage_done) state.stage_done(stage);
}

}  // namespace

void use_world_renderers(MainState& state, gfx::Canvas& canvas) {
  Result<std::unique_ptr<WorldRenderers>> made = WorldRenderers::create(canvas, state.world_sheet);
  if (!made.ok()) {
    FERROW_ERROR(kStartUpTarget, "the world renderers could not be made; the world is not drawn",
                 {"e", made.error().message()});
    // The earlier factory stays in use and `world_renderers` stays null, which prepare_client_draw
    // checks for.
    return;
  }
  // The pointer is taken before the move; moving a unique_ptr keeps the object in place, so it
  // stays valid while `map_factory` owns it.
  state.world_renderers = made.value().get();
  state.map_factory = std::move(made).value();
}

float begin_client_frame(MainState& state, gfx::InputState& input) {
  state.render.reset();
  state.world_entities.reset();
  state.required_item_kinds.clear();

  const float dt = input.frame_time();
  state.input = gfx::make_input_snapshot(input);
  game::step_connection(state.processor, state.map_renderer, *state.session, state.start_processor,
                        state.lines);
  gfx::sample_input(input, state.text);
  return dt;
}

bool run_client_tick(MainState& state, float dt) {
  game::ClientState& client = *state.client;
  state.quit = game::run_timed_tick(
      state.clock,
      [&] {
        return game::tick(client, *state.platform, *state.session, state.input, state.text, dt,
                          state.screens);
      },
      state.lines);
  return state.quit;
}

ui::DrawContext prepare_client_draw(MainState& state, gfx::Canvas& canvas, float dt) {
  game::ClientState& client = *state.client;
  game::record_frame_time(client, dt);
  state.map_renderer.maintain(client, *state.session, *state.map_factory);
  state.ui_renderer.set_screen_size({state.input.screen_w, state.input.screen_h});
  state.render = game::prepare_render_state(client, *state.session);

  canvas.clear(gfx::kBlack);
  // The draw context takes a plain pointer to this store, so the shared pointer is kept in the
  // state until the next frame begins.
  state.world_entities = state.session->world_entities();
  state.required_item_kinds = game::required_item_kinds(*state.session);

  ui::DrawContext draw = ui::draw_context_from(canvas, *state.render, dt);
  draw.ui = &state.ui_renderer;
  draw.icon_sheet = state.icon_sheet ? &*state.icon_sheet : nullptr;
  draw.map_renderer = state.map_renderer.renderer();
  if (state.world_renderers != nullptr) {
    draw.entity_renderer = &state.world_renderers->entities();
    draw.particle_renderer = &state.world_renderers->particles();
  }
  draw.session_view = state.session->view();
  draw.world_entities = state.world_entities.get();
  draw.required_item_kinds = &state.required_item_kinds;
  const session::ClientSettings& settings = state.client->client_settings;
  draw.status_first = settings.chat_visible;
  draw.status_second = settings.settings_byte;
  return draw;
}

bool client_frame(MainState& state, gfx::InputState& input, gfx::Canvas& canvas) {
  const float dt = begin_client_frame(state, input);
  end_stage(state, FrameStage::Intake);
  // Returning here skips the end of the Tick stage too, so a timing tool sees the quitting frame
  // report Intake alone.
  if (run_client_tick(state, dt)) return false;
  end_stage(state, FrameStage::Tick);
  game::update_world_view(*state.client, state.input, *state.session, dt);
  end_stage(state, FrameStage::WorldView);
  ui::DrawContext draw = prepare_client_draw(state, canvas, dt);
  end_stage(state, FrameStage::Prepare);
  state.client->screen_stack.draw(draw);
  end_stage(state, FrameStage::Draw);
  // The counts of the lines a server made the client repeat, once their burst is over.
  log::write_due_repeats();
  return true;
}

bool client_frame(MainState& state, gfx::Window& window) {
  if (!client_frame(state, window.input(), window.canvas())) return false;
  // Asked after the frame, so a screen the tick opened or closed already counts.
  window.set_cursor_visible(game::system_cursor_wanted(state.client->screen_stack));
  return true;
}

gfx::Task<void> async_main(gfx::Window& window, MainBodyOptions options) {
  EarlyStart early =
      options.early
          ? std::move(*options.early)
          : run_early_start_up(client_start_up_steps(std::move(options.argv), process_environment()));
  if (const std::optional<std::string> warning = dev_key_warning(early.args)) {
    std::fputs((*warning + "\n").c_str(), stdout);
    std::fflush(stdout);
  }
  // A false from the gate ends the body before any MainState exists. The gate is handed the early
  // font, which the next line moves away, so this order must hold.
  if (!co_await run_update_gate(window, gate_options(early.args), early.font)) co_return;
  std::unique_ptr<MainState> state = build_main_state(std::move(early), MainOptions{});
  // Done before the first frame, so that map upkeep finds the world factory rather than the
  // recording one.
  use_world_renderers(*state, window.canvas());
  FERROW_INFO(kStartUpTarget, "first screen entered",
              {"screen", std::string(ui::screen_kind_name(state->client->screen_stack.at(0).type_id()))});
  for (std::uint64_t frame = 1;; ++frame) {
    if (options.before_frame) options.before_frame(window, frame);
    if (!client_frame(*state, window)) co_return;
    // Leaving from inside the loop destroys `state`, whose destructor shuts things down in order.
    if (options.after_frame && !options.after_frame(window, frame)) co_return;
    co_await window.next_frame();
  }
}

}  // namespace ferrow::app
