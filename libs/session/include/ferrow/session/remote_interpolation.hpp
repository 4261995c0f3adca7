#pragma once

#include <cstdint>
#include <optional>

#include "ferrow/session/entity_world.hpp"

// Drawing the replicated characters between snapshots: remote entities two
// ticks in the past between their last two updates, run on along their
// velocity for a short while when updates stop, then eased back; render
// scales and the local player's correction offset relaxed every frame; and
// the local player's channelled-action progress.
namespace ferrow::session {

// A remote entity not updated for more than this many ticks starts to run on.
inline constexpr std::int64_t kStaleAfterTicks = 6;
// Slower than this (tiles/s), an entity never runs on.
inline constexpr float kMinExtrapolationSpeed = 0.01f;
// An entity runs on for at most this many ticks of its velocity.
inline constexpr std::int64_t kExtrapolationLimitTicks = 12;
// Share of the way back covered per frame when easing back (1/12).
inline constexpr float kBlendBackStep = 0.083333336f;
// Render scales ease towards their target at this rate per second.
inline constexpr float kRenderScaleRate = 8.0f;
// The visual offset keeps this share per 1/60 s at rest, up to base + span at speed.
inline constexpr float kOffsetDecayBase = 0.85f;
inline constexpr float kOffsetDecaySpan = 0.099999964f;
// A visual offset whose squared length falls below this is dropped.
inline constexpr float kOffsetCutoffSquared = 0.0001f;

// The session's timing that drawing reads.
struct RemoteTiming {
  double server_tick_estimate = 0.0;
  double interpolation_delay_ticks = 0.0;
};

// Once per frame: the drawn positions and drawing states of remote entities,
// the render scales and the local player's visual offset.
void interpolate_remote_entities(EntityWorld& world, RemoteTiming timing, float dt);

// The channelled-action kind that means none.
inline constexpr std::uint8_t kNoChanneledAction = 17;

// The local player's channelled-action progress as the session shows it.
struct ActionProgress {
  float duration = 0.0f;  // seconds
  float elapsed = 0.0f;   // seconds
  std::uint8_t kind = kNoChanneledAction;
  bool flag = false;
  friend bool operator==(const ActionProgress&, const ActionProgress&) = default;
};

// The channelled action the current snapshot reports for the local player.
struct ChanneledActionReport {
  std::uint8_t kind = 0;
  float duration = 0.0f;
  bool flag = false;
};

// Once per frame after the interpolation: the same action counts up by `dt`
// (never past its duration), another one starts from 0, none clears the record.
void update_action_progress(ActionProgress& progress, const std::optional<ChanneledActionReport>& action,
                            float dt);

}  // namespace ferrow::session
