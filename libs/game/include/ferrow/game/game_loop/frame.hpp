#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/session/background_processor.hpp"
#include "ferrow/session/monotonic_clock.hpp"
#include "ferrow/session/session_control.hpp"
#include "ferrow/session/session_slot.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::render {
class MapRenderer;
}  // namespace ferrow::render

// The steps of one displayed frame that need no window: the background
// processor's life cycle, the timed tick, the frame-time window and the map
// renderer's upkeep. The main body runs them in order between reading the
// input and drawing the screens. Main thread only.
namespace ferrow::game {

inline constexpr std::string_view kProcessorStartedLine = "Background message processor started";
// A tick that takes longer than this many whole milliseconds is reported.
inline constexpr std::uint64_t kSlowTickMs = 50;

// A line for standard output (without the line break): progress and slowness
// lines are not log lines.
using LineSink = std::function<void(std::string_view line)>;
[[nodiscard]] LineSink stdout_lines();

// Starts one background processor, which ends by itself once its stop flag is
// set; nobody waits for it. The client starts it on the runtime.
using ProcessorStarter = std::function<void(session::BackgroundMessageProcessor processor)>;

// The frame loop's record of the connection it serves.
struct ProcessorLifecycle {
  std::shared_ptr<session::BackgroundProcessorStop> stop;
  std::uint64_t last_connect_count = 0;
  bool had_session = false;
};

enum class SessionChange : std::uint8_t {
  None,
  Connected,  // a new connection: the old processor was stopped, a new one started when it has a link
  Lost,       // the slot lost its session: the old processor was stopped
};

// Keeps one processor per connection: a new connect count stops the old one
// and starts a new one for the session's link (printing the start line); a
// lost session stops it.
SessionChange step_background_processor(ProcessorLifecycle& life, session::SessionSlot& slot,
                                        const ProcessorStarter& start, const LineSink& lines);
// Sets the running processor's flag and lets go of it.
void stop_background_processor(ProcessorLifecycle& life, session::SessionSlot& slot);

// "SLOW game_loop.tick: {ms}ms" when the tick took over kSlowTickMs.
[[nodiscard]] std::optional<std::string> slow_tick_line(std::uint64_t elapsed_ms);
// Runs `tick`, timed on `clock` (a clock that goes backwards counts as zero),
// reports a slow one and answers the tick's quit request.
bool run_timed_tick(const session::MonotonicClock& clock, const std::function<bool()>& tick,
                    const LineSink& lines);

// Appends `dt` to the frame-time window (dropping the oldest beyond
// kFrameTimeWindow) and sets `fps` from the window's mean (60 when the mean
// is not above zero).
void record_frame_time(ClientState& state, float dt);

// Builds the map renderer of a map seed. The renderers plug in here: the
// first build makes the shared sheet textures and kit material.
class MapRendererFactory {
 public:
  MapRendererFactory() = default;
  virtual ~MapRendererFactory() = default;
  MapRendererFactory(const MapRendererFactory&) = delete;
  MapRendererFactory& operator=(const MapRendererFactory&) = delete;

  // The renderer for `seed`; null when this factory builds none.
  [[nodiscard]] virtual std::unique_ptr<render::MapRenderer> build(std::uint64_t seed) = 0;
  // Once per built renderer, on the first frame the join is ready for its
  // map: the map's own colour factors. `renderer` is null when none was built.
  virtual void map_ready(render::MapRenderer* renderer, const MapData& map) = 0;
};

// Builds nothing and records every request, until the map renderer is wired.
class RecordingMapRendererFactory final : public MapRendererFactory {
 public:
  [[nodiscard]] std::unique_ptr<render::MapRenderer> build(std::uint64_t seed) override;
  void map_ready(render::MapRenderer* renderer, const MapData& map) override;

  // The seed of every build, oldest first.
  [[nodiscard]] const std::vector<std::uint64_t>& built_seeds() const { return built_; }
  // The seed of every map that became ready for its renderer.
  [[nodiscard]] const std::vector<std::uint64_t>& ready_seeds() const { return ready_; }

 private:
  std::vector<std::uint64_t> built_;
  std::vector<std::uint64_t> ready_;
};

// The map renderer the frame loop keeps, with the seed it was built for.
class MapRendererSlot {
 public:
  MapRendererSlot();
  ~MapRendererSlot();
  MapRendererSlot(const MapRendererSlot&) = delete;
  MapRendererSlot& operator=(const MapRendererSlot&) = delete;

  // Rebuilds on a new map seed; keeps the renderer across a lost seed only
  // while the last map is still shown (outro, recap, transition, waiting);
  // hands the factory the ready map once per renderer.
  void maintain(const ClientState& state, const session::SessionControl& session,
                MapRendererFactory& factory);
  // Lets go of the renderer and forgets the seed.
  void release();

  [[nodiscard]] render::MapRenderer* renderer() { return renderer_.get(); }
  [[nodiscard]] std::optional<std::uint64_t> built_seed() const { return built_seed_; }

 private:
  std::unique_ptr<render::MapRenderer> renderer_;
  std::optional<std::uint64_t> built_seed_;
  bool ready_given_ = false;
};

// The frame's connection step: the processor's life cycle, and on a lost
// session the map renderer goes too (a reconnect to the same map builds anew).
SessionChange step_connection(ProcessorLifecycle& life, MapRendererSlot& map, session::SessionSlot& slot,
                              const ProcessorStarter& start, const LineSink& lines);

// The item kinds the drawn menus need: the open objectives of the followed
// missions; empty without a session.
[[nodiscard]] std::unordered_set<ItemKind> required_item_kinds(session::SessionControl& session);

}  // namespace ferrow::game
