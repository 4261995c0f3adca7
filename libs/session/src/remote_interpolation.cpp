/*
 * Works out where each remote entity is drawn in a frame, then advances a few eased values. An
 * entity is drawn between its last two updates while Interpolating, along its last velocity while
 * Extrapolating once updates stop, and on a mix of both paths while Blending. draw_update only
 * decides; interpolate_remote_entities collects the decisions in one pass and writes them in a
 * second.
 */
#include "ferrow/session/remote_interpolation.hpp"

#include <algorithm>
#include <cmath>

#include "ferrow/session/local_prediction.hpp"
#include "ferrow/session/movement_prediction.hpp"

namespace ferrow::session {
namespace {

constexpr float kTicksPerSecondF32 = 60.0f;

// The position between the previous and the latest update at render time
// `render_tick`; the latest position without a previous update.
Vec2 interpolated(const AuthoritativeState& latest, const PreviousState* previous, double render_tick) {
  if (previous == nullptr) return latest.position;
  const double span = static_cast<double>(latest.tick) - static_cast<double>(previous->tick);
  // With updates at ticks 100 and 104, render tick 101 gives alpha 0.25. A span of zero or less
  // gives 1.0, the latest position, and avoids the division.
  const double alpha = span > 0.0 ? std::clamp((render_tick - previous->tick) / span, 0.0, 1.0) : 1.0;
  const auto a = static_cast<float>(alpha);
  return {std::fma(previous->position.x, 1.0f - a, latest.position.x * a),
          std::fma(previous->position.y, 1.0f - a, latest.position.y * a)};
}

std::int64_t ticks_since(std::uint32_t now_tick, std::uint32_t then_tick) {
  // Widened to signed 64 bits first, so an update ahead of the current tick counts as 0 rather
  // than wrapping to a huge age.
  return std::max<std::int64_t>(std::int64_t{now_tick} - std::int64_t{then_tick}, 0);
}

DrawUpdate draw_update(Entity entity, const AuthoritativeState& latest, const ExtrapolationState& state,
                       const PreviousState* previous, double render_tick, std::uint32_t current_tick) {
  const Vec2 between = interpolated(latest, previous, render_tick);
  if (std::holds_alternative<Interpolating>(state)) {
    if (ticks_since(current_tick, latest.tick) > kStaleAfterTicks &&
        length(latest.velocity) >= kMinExtrapolationSpeed) {
      // The run starts at the current tick, not at the update's, so this first frame is drawn at
      // the origin itself.
      return {entity, latest.position, Extrapolating{current_tick, latest.position}};
    }
    return {entity, between, std::nullopt};
  }
  if (const auto* running = std::get_if<Extrapolating>(&state)) {
    // Only a new update for the entity ends running on; it stops after the limit.
    const std::int64_t ticks =
        std::min(ticks_since(current_tick, running->start_tick), kExtrapolationLimitTicks);
    const float t = static_cast<float>(ticks) / kTicksPerSecondF32;
    // Computed from the fixed origin each frame, so no error builds up: 3 ticks give t = 0.05
    // seconds of travel.
    return {entity,
            {running->origin.x + latest.velocity.x * t, running->origin.y + latest.velocity.y * t},
            std::nullopt};
  }
  const auto& blending = std::get<Blending>(state);
  // The step is per call and not scaled by dt. The start point stays fixed while `between` is
  // worked out anew each frame, so the blend ends on the moving path without a jump.
  const float p = blending.progress + kBlendBackStep;
  if (p >= 1.0f) return {entity, between, Interpolating{}};
  return {entity,
          {blending.from.x * (1.0f - p) + between.x * p, blending.from.y * (1.0f - p) + between.y * p},
          Blending{p, blending.from}};
}

void ease_render_scales(ReplicatedStore& store, float dt) {
  // Capped at 1, so a long frame lands on the target instead of passing it.
  const float k = std::min(kRenderScaleRate * dt, 1.0f);
  store.each<InterpolatedRenderScale>([k](Entity, InterpolatedRenderScale& scale) {
    scale.current = std::fma(scale.current, 1.0f - k, scale.target * k);
  });
}

void decay_visual_offset(ReplicatedStore& store, float dt) {
  store.each<LocalPlayer, VisualOffset, PredictedState>(
      [dt](Entity, LocalPlayer&, VisualOffset& visual, const PredictedState& predicted) {
        const float s = std::clamp(length(predicted.velocity) / kReferenceSpeed, 0.0f, 1.0f);
        const float rate = kOffsetDecayBase + kOffsetDecaySpan * s;
        // The rate is the share kept per fixed step, raised to the number of steps in dt: at one
        // speed, two half steps keep as much as one whole step.
        const float keep = std::pow(rate, dt / kFixedStepSecondsF32);
        Vec2 offset{visual.offset.x * keep, visual.offset.y * keep};
        // Multiplying alone would only approach zero, so a small remainder is dropped.
        if (offset.x * offset.x + offset.y * offset.y < kOffsetCutoffSquared) offset = {};
        visual.offset = offset;
      });
}

}  // namespace

void interpolate_remote_entities(EntityWorld& world, RemoteTiming timing, float dt) {
  ReplicatedStore& store = world.store();
  const double render_tick = std::max(timing.server_tick_estimate - timing.interpolation_delay_ticks, 0.0);
  const std::uint32_t current_tick = tick_of_estimate(timing.server_tick_estimate);

  // Read everything first, then write: the pass may add components.
  std::vector<DrawUpdate>& updates = world.draw_updates();
  updates.clear();
  store.each<RemoteEntity, AuthoritativeState, ExtrapolationState>(
      [&](Entity entity, RemoteEntity&, const AuthoritativeState& latest, const ExtrapolationState& state) {
        updates.push_back(
            draw_update(entity, latest, state, store.get<PreviousState>(entity), render_tick, current_tick));
      });
  for (const DrawUpdate& update : updates) {
    store.set(update.entity, InterpolatedPosition{update.position});
    // An empty state means no transition, and the stored component stays as it is.
    if (update.state) store.set(update.entity, *update.state);
  }

  ease_render_scales(store, dt);
  decay_visual_offset(store, dt);
}

void update_action_progress(ActionProgress& progress, const std::optional<ChanneledActionReport>& action,
                            float dt) {
  if (!action) {
    if (progress.kind != kNoChanneledAction) progress = ActionProgress{};
    return;
  }
  // While the kind stays the same, elapsed runs on dt up to the duration taken at the start; later
  // reports change only the flag.
  if (action->kind == progress.kind) {
    progress.elapsed = std::min(progress.elapsed + dt, progress.duration);
  } else {
    progress.kind = action->kind;
    progress.duration = action->duration;
    progress.elapsed = 0.0f;
  }
  progress.flag = action->flag;
}

}  // namespace ferrow::session
