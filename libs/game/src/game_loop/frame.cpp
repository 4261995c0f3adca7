/*
 * Steps the game loop takes each frame: starting and stopping the background message processor as
 * the session comes and goes, timing a tick, averaging frame times, and building or dropping the
 * map renderer. step_connection joins the first and last of these, so a lost session stops the
 * processor and frees the renderer in one call. The caller keeps ProcessorLifecycle between calls,
 * because its connect count and had_session flag are what turn a polled slot into Connected and
 * Lost changes.
 */
#include "ferrow/game/game_loop/frame.hpp"
#include <utility>

#include <cstdio>
#include <numeric>
#include <variant>

#include <fmt/format.h>

#include "ferrow/renderer/world/map_renderer.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::game {
namespace {

// States in which the last map is still drawn after its seed is gone.
bool shows_last_map(const session::InstanceState& state) {
  return std::holds_alternative<session::instance_state::Transitioning>(state) ||
         std::holds_alternative<session::instance_state::InOutro>(state) ||
         std::holds_alternative<session::instance_state::ShowingRecap>(state) ||
         std::holds_alternative<session::instance_state::AwaitingInstance>(state);
}

}  // namespace

LineSink stdout_lines() {
  return [](std::string_view line) {
    fmt::print("{}\n", line);
    std::fflush(stdout);
  };
}

SessionChange step_background_processor(ProcessorLifecycle& life, session::SessionSlot& slot,
                                        const ProcessorStarter& start, const LineSink& lines) {
  SessionChange change = SessionChange::None;
  session::GameSession* session = slot.session();
  // Comparing counts rather than pointers also catches a reconnect between two calls, when no null
  // session was ever seen: a stored 1 against a read 2 gives Connected again.
  if (session != nullptr && slot.connect_count() != life.last_connect_count) {
    // The earlier processor is told to stop before life.stop is overwritten, since that pointer is
    // the means kept here of reaching it.
    stop_background_processor(life, slot);
    if (std::shared_ptr<session::TransportHandle> transport = session->transport()) {
      life.stop = std::make_shared<session::BackgroundProcessorStop>();
      start(session::BackgroundMessageProcessor::for_session(life.stop, std::move(transport),
                                                             session->shared()));
      slot.set_background_processing(true);
      lines(kProcessorStartedLine);
    }
    // Stored even if there was no transport, so a connection is reported once and a start is not
    // tried again until the count changes.
    life.last_connect_count = slot.connect_count();
    change = SessionChange::Connected;
  } else if (session == nullptr && life.had_session) {
    stop_background_processor(life, slot);
    change = SessionChange::Lost;
  }
  life.had_session = session != nullptr;
  return change;
}

void stop_background_processor(ProcessorLifecycle& life, session::SessionSlot& slot) {
  // The request goes out before this side lets go of its pointer. Without one, only the slot's
  // flag is cleared, so a repeated stop changes nothing more.
  if (life.stop) {
    life.stop->request();
    life.stop.reset();
  }
  slot.set_background_processing(false);
}

std::optional<std::string> slow_tick_line(std::uint64_t elapsed_ms) {
  if (elapsed_ms <= kSlowTickMs) return std::nullopt;
  return fmt::format("SLOW game_loop.tick: {}ms", elapsed_ms);
}

bool run_timed_tick(const session::MonotonicClock& clock, const std::function<bool()>& tick,
                    const LineSink& lines) {
  const session::MonotonicTime started = clock();
  const bool quit = tick();
  // The second clock reading is taken after the tick returns. A tick of exactly kSlowTickMs logs
  // nothing.
  if (std::optional<std::string> line = slow_tick_line(session::elapsed_whole_ms(started, clock())))
    lines(*line);
  return quit;
}

void record_frame_time(ClientState& state, float dt) {
  state.frame_times.push_back(dt);
  while (state.frame_times.size() > kFrameTimeWindow) state.frame_times.pop_front();
  // Summed afresh each frame, so no rounding error builds up. Times averaging 0.02 s give 50 fps;
  // a mean of zero falls back to kInitialFps instead of dividing by it.
  float sum = 0.0f;
  for (const float value : state.frame_times) sum += value;
  const float mean = sum / static_cast<float>(state.frame_times.size());
  state.fps = mean > 0.0f ? 1.0f / mean : kInitialFps;
}

std::unique_ptr<render::MapRenderer> RecordingMapRendererFactory::build(std::uint64_t seed) {
  built_.push_back(seed);
  // MapRendererSlot goes by the seed and not the pointer, so a null renderer still counts as built
  // and is not asked for again.
  return nullptr;
}

void RecordingMapRendererFactory::map_ready(render::MapRenderer* /*renderer*/, const MapData& map) {
  ready_.push_back(map.seed);
}

MapRendererSlot::MapRendererSlot() = default;
MapRendererSlot::~MapRendererSlot() = default;

void MapRendererSlot::maintain(const ClientState& state, const session::SessionControl& session,
                               MapRendererFactory& factory) {
  if (state.map_seed) {
    // An empty built_seed_ differs from every seed, so the first map and a changed map take the
    // same path.
    if (built_seed_ != state.map_seed) {
      renderer_ = factory.build(*state.map_seed);
      built_seed_ = state.map_seed;
      ready_given_ = false;
    }
  } else if (built_seed_ && !shows_last_map(state.instance_fsm.state())) {
    release();
  }
  // Map data may come later than the seed or still belong to the previous map, so it is handed
  // over once per build and only when the seeds match: built for 7 with data for 5, the slot keeps
  // waiting.
  if (!built_seed_ || ready_given_) return;
  const std::shared_ptr<const MapData> ready = session.map_data();
  if (ready && ready->seed == *built_seed_) {
    factory.map_ready(renderer_.get(), *ready);
    ready_given_ = true;
  }
}

void MapRendererSlot::release() {
  renderer_.reset();
  built_seed_.reset();
  ready_given_ = false;
}

SessionChange step_connection(ProcessorLifecycle& life, MapRendererSlot& map, session::SessionSlot& slot,
                              const ProcessorStarter& start, const LineSink& lines) {
  const SessionChange change = step_background_processor(life, slot, start, lines);
  if (change == SessionChange::Lost) map.release();
  return change;
}

std::unordered_set<ItemKind> required_item_kinds(session::SessionControl& session) {
  const session::SessionView* view = session.view();
  return view != nullptr ? view->mission_item_kinds() : std::unordered_set<ItemKind>{};
}

}  // namespace ferrow::game
