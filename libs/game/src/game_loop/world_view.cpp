/*
 * Works out, frame by frame, where the world camera looks, how far it is zoomed and how it shakes.
 * A step screens its input, picks a mode by priority, starts a short blend if the mode changed,
 * runs that mode's stepping and sums the effects into an output, which store_world_view copies to
 * the renderer's camera. Springs, blends, shakes and fades carry over from one step to the next,
 * so steps must follow frame order. The two shake banks remember source ids, so a source listed
 * over many frames does not start a shake in each of them.
 */
#include "ferrow/game/game_loop/world_view.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "ferrow/renderer/world/world_camera.hpp"

#include "angles.hpp"
#include "vec2_checks.hpp"

namespace ferrow::game {

namespace {

using angles::kTwoPi;
using vec2_checks::finite;

// Frame times above this are stepped as this (a stalled frame must not fling the springs).
constexpr float kMaxStepTime = 0.033f;
constexpr float kBlendDuration = 0.3f;

constexpr float kSpringStiffness = 150.0f;
// Slightly below critical damping for this stiffness (2 × sqrt(150) ≈ 24.5), so the offset settles
// fast with a small overshoot.
constexpr float kSpringDamping = 22.0f;
// A spring offset this far from its goal snaps to it instead of swinging back.
constexpr float kSpringSnapDistance = 20.0f;

// World units shown over the screen height at view scale 1 and mode zoom 1.
constexpr float kViewHeightUnits = 22.618158f;
constexpr float kViewScaleRate = 5.0f;
constexpr float kLookAheadDeadZone = 0.1f;
constexpr float kLookAheadSpan = 0.9f;
constexpr float kLookAheadExponent = 1.5f;
constexpr float kLookAheadDistance = 3.9808f;

constexpr float kTremorRate = 8.0f;
constexpr float kTremorAmplitudePerLevel = 0.05f;
constexpr float kTremorLevelScale = 10.0f;
constexpr float kTremorFrequencyX = 94.24778f;
constexpr float kTremorFrequencyY = 122.52212f;

constexpr float kKickScale = 0.125f;
constexpr float kKickDecayRate = 6.67f;
constexpr float kKickChange = 1e-6f;  // squared distance

constexpr float kOutroWobbleRamp = 10.0f;
constexpr float kOutroWobbleAmplitude = 0.15f;
constexpr float kOutroWobbleFrequencyX = 31.1f;
constexpr float kOutroWobbleFrequencyY = 19.9f;
// Equals 1 + kOutroRampRise, so the zoom does not jump when the tick ramp hands over to the
// progress-driven rise.
constexpr float kOutroZoomStart = 1.15f;
constexpr float kOutroZoomRise = 0.25f;
constexpr float kOutroRampTicks = 90.0f;
constexpr float kOutroRampRise = 0.15f;

constexpr float kPodZoomLaunch = 1.4f;
constexpr float kPodZoomDescentDrop = 0.25f;
constexpr float kPodDescentSeconds = 2.5f;
constexpr float kPodRumbleAmplitude = 0.4f;
constexpr float kPodRumbleFrequencyX = 37.3f;
constexpr float kPodRumbleFrequencyY = 23.7f;
// Equals kPodZoomLaunch − kPodZoomDescentDrop, so a full descent runs into the impact stage
// without a zoom jump.
constexpr float kPodZoomImpact = 1.15f;
constexpr float kPodImpactDecay = 0.2f;
constexpr float kPodSettleSeconds = 0.6f;

// Shakes oscillate at this rate on x and 1.4 times it on y.
constexpr float kShakeFrequency = 25.0f;
constexpr float kShakeFrequencyRatioY = 1.4f;

// Launch stage boundaries of a pod, seconds since launch.
constexpr std::array<float, 4> kPodStageStarts{3.0f, 5.5f, 7.0f, 9.0f};

// Both tables are indexed by the aim class. aim_pair checks the index against this one only, so
// they must keep the same length.
constexpr std::array<float, 4> kAimViewScales{0.8f, 0.8f, 0.8f, 1.0f};
constexpr std::array<float, 4> kAimLeadFactors{1.5f, 2.5f, 3.5f, 1.0f};

struct ShakeConstants {
  float radius;
  float amplitude;
  float offset_limit;  // per component
  float drop_age;
};

constexpr ShakeConstants kFarShakes{30.0f, 0.24f, 0.4f, 0.8f};
constexpr ShakeConstants kNearShakes{15.0f, 0.2f, 0.2f, 0.5f};
// A divisor for the far bank, while the near bank's figure is a factor: exp(age / −0.2) against
// exp(−8 × age). Both have faded to exp(−4), about 0.018, at their bank's drop age, so removing a
// shake there is not noticeable.
constexpr float kFarShakeDecayTime = -0.2f;
constexpr float kNearShakeDecayRate = -8.0f;

const ShakeConstants& constants_of(ShakeBankKind kind) {
  return kind == ShakeBankKind::Far ? kFarShakes : kNearShakes;
}

Vec2 minus(Vec2 a, Vec2 b) {
  return {a.x - b.x, a.y - b.y};
}

Vec2 plus(Vec2 a, Vec2 b) {
  return {a.x + b.x, a.y + b.y};
}

Vec2 scaled(Vec2 v, float k) {
  return {v.x * k, v.y * k};
}

// a × (1 − w) + b × w per component.
Vec2 mix(Vec2 a, Vec2 b, float w) {
  return {a.x * (1.0f - w) + b.x * w, a.y * (1.0f - w) + b.y * w};
}

// amplitude × (sin(fx t), cos(fy t)).
Vec2 oscillation(float amplitude, float frequency_x, float frequency_y, float t) {
  return {amplitude * std::sin(frequency_x * t), amplitude * std::cos(frequency_y * t)};
}

// The cosine on y starts at its peak, so the impact opens with a full 0.4 jolt on y and none on x,
// then fades by a factor of e every 0.2 seconds.
Vec2 impact_shake(float t) {
  return oscillation(kPodRumbleAmplitude * std::exp(-t / kPodImpactDecay), kShakeFrequency,
                     kShakeFrequencyRatioY * kShakeFrequency, t);
}

// A zero, negative or non-finite frame time becomes 0: timers and springs stand still, but the
// step still yields an output. A long frame is shortened, so effects run slower than real time
// instead of jumping.
float clamped_step_time(float dt) {
  if (!std::isfinite(dt) || dt <= 0.0f) return 0.0f;
  return std::min(dt, kMaxStepTime);
}

// The sizes are used as divisors, hence strictly positive. NaN fails the comparisons and infinity
// fails finite().
bool dimensions_usable(Vec2 size) {
  return size.x > 0.0f && size.y > 0.0f && finite(size);
}

void reset_if_non_finite(float& value, float initial) {
  if (!std::isfinite(value)) value = initial;
}

void reset_if_non_finite(Vec2& value) {
  reset_if_non_finite(value.x, 0.0f);
  reset_if_non_finite(value.y, 0.0f);
}

}  // namespace

// Takes the viewport from the screen size and the rest from the output. In the values
// compose_output builds, zoom is the aim-dependent view scale and tile_factor the zoom set by the
// mode.
void store_world_view(render::WorldCamera& camera, const WorldViewOutput& output, Vec2 screen_size) {
  camera.viewport_w = screen_size.x;
  camera.viewport_h = screen_size.y;
  camera.focus_x = output.focus_x;
  camera.focus_y = output.focus_y;
  camera.lead_x = output.lead_x;
  camera.lead_y = output.lead_y;
  camera.aim_x = output.aim_x;
  camera.aim_y = output.aim_y;
  camera.kick_x = output.kick_x;
  camera.kick_y = output.kick_y;
  camera.shake_x = output.shake_x;
  camera.shake_y = output.shake_y;
  camera.zoom = output.zoom;
  camera.tile_factor = output.tile_factor;
}

// ---- ShakeBank ----

ShakeBank::ShakeBank(ShakeBankKind kind) : kind_(kind) {
  // Both lists are bounded; reserving them once keeps a frame that starts a
  // shake or meets a new source from allocating.
  shakes_.reserve(kMaxShakes);
  ids_.reserve(kMaxIds);
}

// Returns true if the id is new. ids_ stays sorted for the binary search. When it is full, the
// whole list is dropped and only the new id kept, so memory stays bounded and an earlier id counts
// as new if it is met again.
bool ShakeBank::remember(std::uint64_t id) {
  const auto at = std::lower_bound(ids_.begin(), ids_.end(), id);
  if (at != ids_.end() && *at == id) return false;
  if (ids_.size() < kMaxIds) {
    ids_.insert(at, id);
  } else {
    ids_.clear();
    ids_.push_back(id);
  }
  return true;
}

void ShakeBank::start_shake(float amplitude) {
  // New shakes are appended, so the front one is the oldest. Dropping it keeps the list within its
  // reserved size.
  if (shakes_.size() == kMaxShakes) shakes_.erase(shakes_.begin());
  shakes_.push_back({0.0f, amplitude});
}

float ShakeBank::decay(float age) const {
  return kind_ == ShakeBankKind::Far ? std::exp(age / kFarShakeDecayTime)
                                     : std::exp(kNearShakeDecayRate * age);
}

void ShakeBank::update(std::span<const ShakeSource> sources, Vec2 centre, float dt) {
  const ShakeConstants& constants = constants_of(kind_);
  for (const ShakeSource& source : sources.first(std::min(sources.size(), kMaxSourcesPerUpdate))) {
    // A source is judged once, by its distance when first met: one out of radius then is
    // remembered and starts nothing if it comes closer later. The position is tested before
    // remember, so a source with a non-finite position is not used up and can still start a shake
    // once its position is valid.
    if (!finite(source.position) || !remember(source.id)) continue;
    // Falls off linearly to zero at the radius: a far source 15 units away has strength 1 − 15 /
    // 30 = 0.5 and shakes with amplitude 0.24 × 0.5 = 0.12.
    const float strength = std::max(1.0f - length(minus(source.position, centre)) / constants.radius, 0.0f);
    if (strength > 0.0f) start_shake(constants.amplitude * strength);
  }
  Vec2 sum;
  for (Shake& shake : shakes_) {
    shake.age += dt;
    sum = plus(sum, oscillation(decay(shake.age) * shake.amplitude, kShakeFrequency,
                                kShakeFrequencyRatioY * kShakeFrequency, shake.age));
  }
  // Many overlapping shakes can add up, so the sum is limited per component rather than by length.
  offset_ = {std::clamp(sum.x, -constants.offset_limit, constants.offset_limit),
             std::clamp(sum.y, -constants.offset_limit, constants.offset_limit)};
  std::erase_if(shakes_, [&](const Shake& shake) { return shake.age >= constants.drop_age; });
}

void ShakeBank::empty() {
  // Keeps the remembered ids, so sources already met do not start again after the bank has been
  // emptied.
  shakes_.clear();
  offset_ = {};
}

void ShakeBank::forget_sources() {
  ids_.clear();
}

void ShakeBank::reset_non_finite() {
  std::erase_if(shakes_, [](const Shake& shake) {
    return !std::isfinite(shake.age) || !std::isfinite(shake.amplitude);
  });
  reset_if_non_finite(offset_);
}

// ---- helpers ----

bool same_mode(const CameraMode& a, const CameraMode& b) {
  // Decides whether a new blend starts. Follow ignores the point because its target moves each
  // frame; the other modes are anchored, so another point or pod id counts as a change.
  if (a.tag != b.tag) return false;
  switch (a.tag) {
    case CameraModeTag::Follow: return true;
    case CameraModeTag::DeathView:
    case CameraModeTag::Outro: return a.point.x == b.point.x && a.point.y == b.point.y;
    case CameraModeTag::DropPod:
      return a.pod_id == b.pod_id && a.point.x == b.point.x && a.point.y == b.point.y;
  }
  return false;
}

AimPair aim_pair(std::optional<std::uint8_t> aim_class) {
  // An absent class or one past the tables gives the default pair. Class 1, for example, gives
  // view scale 0.8 and lead factor 2.5.
  if (!aim_class || *aim_class >= kAimViewScales.size()) return {};
  return {kAimViewScales[*aim_class], kAimLeadFactors[*aim_class]};
}

// Time since the latest stage boundary reached. Age 6 has passed 3 and 5.5 but not 7, so the
// result is 0.5. Before the first boundary it is the age itself, and from 9 on it keeps counting
// from 9.
float pod_stage_time(float age) {
  float stage_start = 0.0f;
  for (const float start : kPodStageStarts) {
    if (age < start) break;
    stage_start = start;
  }
  return age - stage_start;
}

Vec2 look_ahead_goal(Vec2 pointer_offset, float lead_factor) {
  const float m = length(pointer_offset);
  // Written as a negated comparison so that a NaN length also gives no look-ahead. Past this line
  // m is at least 0.1, which makes the division by m below valid.
  if (!(m >= kLookAheadDeadZone)) return {};
  // The curve starts gently outside the dead zone and is capped at 1. For m = 0.55, (0.45 /
  // 0.9)^1.5 is about 0.354, so with lead factor 1 the goal lies about 1.41 units towards the
  // pointer.
  const float f = std::min(std::pow((m - kLookAheadDeadZone) / kLookAheadSpan, kLookAheadExponent), 1.0f);
  const float k = f * kLookAheadDistance * lead_factor;
  return {k * pointer_offset.x / m, k * pointer_offset.y / m};
}

// ---- WorldViewCamera ----

// The input of one step with every non-finite value taken as absent.
struct WorldViewCamera::Frame {
  // A reference, so a Frame must not outlive the step that built it. Where a checked copy exists
  // below, the step methods should read that and not the raw field.
  const WorldViewInput& in;
  Vec2 base_position;
  Vec2 pointer_offset;
  bool own_pod_found;
  bool kick_present;
  bool death_view_present;
  bool extraction_anchor_present;
  float outro_progress;
  float pod_stage_time;
  float lead_factor;
};

WorldViewCamera::WorldViewCamera() = default;

void WorldViewCamera::reset_for_instance() {
  // Only the ids are forgotten. Running shakes, the mode and the springs carry on, and an id met
  // before can start a shake again.
  far_shakes_.forget_sources();
  near_shakes_.forget_sources();
}

CameraMode WorldViewCamera::desired_mode(const Frame& frame) const {
  const WorldViewInput& in = frame.in;
  // Priority runs from death view over the own pod and the outro to following, which is what is
  // left when no anchor is found.
  if (frame.death_view_present) return {CameraModeTag::DeathView, in.death_position, 0};
  if (frame.own_pod_found) {
    // While riding, the point taken on entry is kept. Otherwise each movement of the pod would
    // count as a mode change and restart the blend.
    const bool riding = mode_.tag == CameraModeTag::DropPod;
    return {CameraModeTag::DropPod, riding ? mode_.point : in.own_pod_position, in.own_pod_id};
  }
  std::optional<Vec2> anchor;
  if (in.outro_phase == 0) {
    anchor = frame.extraction_anchor_present ? in.extraction_position : frame.base_position;
  } else if (in.outro_phase == 2 && frame.extraction_anchor_present) {
    anchor = in.extraction_position;
  }
  if (!anchor) return {};
  // The anchor is only needed on entry; afterwards the current mode is returned unchanged, so a
  // moving base position does not shift the view or restart the blend.
  if (mode_.tag == CameraModeTag::Outro) return mode_;
  return {CameraModeTag::Outro, *anchor, 0};
}

void WorldViewCamera::enter_mode(const CameraMode& mode) {
  blend_active_ = true;
  // Starts from the position last shown, which may itself be halfway through a blend, so the view
  // does not jump when modes change in quick succession.
  blend_from_ = last_position_;
  blend_t_ = 0.0f;
  blend_duration_ = kBlendDuration;
  const bool leaves_pod_effects = mode.tag != CameraModeTag::DropPod;
  const bool drops_kick = mode.tag != CameraModeTag::Follow;
  const bool drops_wobble = mode.tag != CameraModeTag::Outro;
  if (drops_wobble) outro_wobble_ = {};
  if (leaves_pod_effects) {
    pod_offset_ = {};
    rumble_time_ = 0.0f;
    impact_started_ = false;
  }
  // The outro and the pod set their own zoom while stepping, so theirs is left alone here.
  if (mode.tag == CameraModeTag::Follow || mode.tag == CameraModeTag::DeathView) mode_zoom_ = 1.0f;
  if (drops_kick) {
    kick_offset_ = {};
    // With the flag cleared, a kick that is still present when following resumes counts as new.
    kick_was_present_ = false;
  }
  mode_ = mode;
}

void WorldViewCamera::advance_blend(float dt) {
  if (!blend_active_) return;
  blend_t_ = std::min(blend_t_ + dt / blend_duration_, 1.0f);
  if (blend_t_ >= 1.0f) blend_active_ = false;
}

Vec2 WorldViewCamera::blended(Vec2 target) const {
  if (!blend_active_) return target;
  const float rest = 1.0f - blend_t_;
  // Eases out: at half time e = 1 − 0.5² = 0.75, so three quarters of the way is already covered.
  const float e = 1.0f - rest * rest;
  return {std::fma(blend_from_.x, 1.0f - e, target.x * e), std::fma(blend_from_.y, 1.0f - e, target.y * e)};
}

void WorldViewCamera::spring_toward(Vec2 goal, float snap_distance, float dt) {
  // Beyond the snap distance the offset is placed on the goal at rest, with no leftover velocity
  // to swing it away again.
  if (length(minus(recentre_offset_, goal)) > snap_distance) {
    recentre_offset_ = goal;
    recentre_velocity_ = {};
    return;
  }
  const Vec2 acceleration{
      -kSpringStiffness * (recentre_offset_.x - goal.x) - kSpringDamping * recentre_velocity_.x,
      -kSpringStiffness * (recentre_offset_.y - goal.y) - kSpringDamping * recentre_velocity_.y};
  // The velocity is updated first and the offset then moves with the new value. This order keeps
  // the spring stable at the longest step; swapping the two lines would add energy.
  recentre_velocity_ = plus(recentre_velocity_, scaled(acceleration, dt));
  recentre_offset_ = plus(recentre_offset_, scaled(recentre_velocity_, dt));
}

void WorldViewCamera::update_tremor(std::uint8_t level, float dt) {
  const float a = std::min(kTremorRate * dt, 1.0f);
  if (level == 0) {
    tremor_offset_ = scaled(tremor_offset_, 1.0f - a);
    return;
  }
  tremor_phase_ += dt;
  // One subtraction is enough because a step adds at most 0.033.
  if (tremor_phase_ > kTwoPi) tremor_phase_ -= kTwoPi;
  const float amplitude = static_cast<float>(level) / kTremorLevelScale * kTremorAmplitudePerLevel;
  const Vec2 target = oscillation(amplitude, kTremorFrequencyX, kTremorFrequencyY, tremor_phase_);
  tremor_offset_ = mix(tremor_offset_, target, a);
}

void WorldViewCamera::update_kick(const Frame& frame, float dt) {
  const Vec2 kick = frame.in.kick;
  if (frame.kick_present) {
    const Vec2 change = minus(kick, last_kick_);
    // A kick held at the same value must not fire on every frame. It fires when it appears or
    // moves by more than 0.001 (the threshold is squared) since the previous frame; otherwise the
    // offset just fades.
    if (!kick_was_present_ || change.x * change.x + change.y * change.y > kKickChange) {
      kick_offset_ = scaled(kick, kKickScale);
    }
    last_kick_ = kick;
  }
  kick_was_present_ = frame.kick_present;
  // The fade also applies in the step that fires: at the longest step, a kick of length 1 gives
  // 0.125 and shows as about 0.097.
  kick_offset_ = scaled(kick_offset_, 1.0f - std::min(kKickDecayRate * dt, 1.0f));
  if (kick_offset_.x * kick_offset_.x + kick_offset_.y * kick_offset_.y < kKickChange) kick_offset_ = {};
}

void WorldViewCamera::update_shakes(const Frame& frame, float dt) {
  far_shakes_.update(frame.in.landing_pods, frame.base_position, dt);
  near_shakes_.update(frame.in.extractions_entering_state_1, frame.base_position, dt);
}

void WorldViewCamera::empty_shakes() {
  far_shakes_.empty();
  near_shakes_.empty();
}

void WorldViewCamera::step_follow(const Frame& frame, float dt) {
  const WorldViewInput& in = frame.in;
  outro_wobble_ = {};
  mode_zoom_ = 1.0f;
  if (in.input_captured) {
    // While input is captured only the look-ahead returns to zero. The view scale and zoom lead
    // keep their last values.
    spring_toward({}, kSpringSnapDistance, dt);
  } else {
    const float base_scale = in.tile_size.y * kViewHeightUnits / in.screen_size.y;
    view_scale_target_ = in.aiming ? base_scale * in.aim_view_scale : base_scale;
    const float a = std::min(kViewScaleRate * dt, 1.0f);
    view_scale_ = view_scale_ * (1.0f - a) + view_scale_target_ * a;
    const float half_height = in.screen_size.y / 2.0f;
    // Shifts the view towards the pointer in step with the aim zoom. With square tiles and the
    // scale settled at 0.8 of the base, the lead is 0.2 × 22.618 / 2, about 2.26 units per unit of
    // pointer offset, whatever the screen size.
    const float zoom_shift = (base_scale - view_scale_) * half_height;
    zoom_lead_ = {zoom_shift * frame.pointer_offset.x / in.tile_size.x,
                  zoom_shift * frame.pointer_offset.y / in.tile_size.y};
    const Vec2 goal = look_ahead_goal(frame.pointer_offset, frame.lead_factor);
    // The snap distance grows with the lead factor because the goals do. At factor 3.5 opposite
    // goals lie about 27.9 units apart, which would exceed a fixed 20 and make the view jump when
    // the pointer crosses over.
    spring_toward(goal, kSpringSnapDistance * frame.lead_factor, dt);
  }
  update_tremor(in.tremor_level, dt);
  update_kick(frame, dt);
  update_shakes(frame, dt);
}

void WorldViewCamera::step_death_view(const Frame& frame, float dt) {
  outro_wobble_ = {};
  empty_shakes();
  spring_toward({}, kSpringSnapDistance, dt);
  update_tremor(frame.in.tremor_level, dt);
}

void WorldViewCamera::step_outro(const Frame& frame, float dt) {
  const WorldViewInput& in = frame.in;
  // The zoom is left untouched in this phase, so it holds the value reached before.
  if (in.outro_phase == 2) {
    outro_wobble_ = {};
  } else {
    const float p = frame.outro_progress;
    const float t = static_cast<float>(in.outro_ticks);
    if (in.outro_no_wobble != 0) {
      outro_wobble_ = {};
    } else {
      // Rises over the first tenth of the progress, then fades to zero at its end. At p = 0.05 it
      // is 0.5 × 0.95 × 0.15, about 0.071.
      const float strength =
          std::min(kOutroWobbleRamp * p, 1.0f) * std::max(1.0f - p, 0.0f) * kOutroWobbleAmplitude;
      outro_wobble_ = oscillation(strength, kOutroWobbleFrequencyX, kOutroWobbleFrequencyY, t);
    }
    if (p > 0.0f) {
      const float rest = 1.0f - std::min(p, 1.0f);
      mode_zoom_ = kOutroZoomStart + kOutroZoomRise * (1.0f - rest * rest);
    } else {
      const float r = std::min(t / kOutroRampTicks, 1.0f);
      // Eases in and out over 90 ticks: at tick 45 e is 0.5 and the zoom 1.075.
      const float e = r < 0.5f ? 2.0f * r * r : 1.0f - (2.0f - 2.0f * r) * (2.0f - 2.0f * r) / 2.0f;
      mode_zoom_ = 1.0f + kOutroRampRise * e;
    }
  }
  empty_shakes();
  spring_toward({}, kSpringSnapDistance, dt);
  update_tremor(in.tremor_level, dt);
}

void WorldViewCamera::update_impact(float dt) {
  const float t = impact_time_ + dt;
  impact_time_ = t;
  pod_offset_ = impact_shake(t);
}

void WorldViewCamera::update_pod_effects(const Frame& frame, float dt) {
  const std::uint8_t state = frame.own_pod_found ? frame.in.own_pod_state : std::uint8_t{255};
  switch (state) {
    case 0:
      mode_zoom_ = kPodZoomLaunch;
      pod_offset_ = {};
      rumble_time_ = 0.0f;
      impact_started_ = false;
      return;
    case 1: {
      // The rumble grows with the cube of this fraction, so it is felt mostly near the end:
      // halfway down its amplitude is 0.4 × 0.125 = 0.05, while the zoom is already at 1.2125.
      const float o = std::clamp(frame.pod_stage_time / kPodDescentSeconds, 0.0f, 1.0f);
      const float rest = 1.0f - o;
      mode_zoom_ = kPodZoomLaunch - kPodZoomDescentDrop * (1.0f - rest * rest);
      rumble_time_ += dt;
      pod_offset_ = oscillation(kPodRumbleAmplitude * o * o * o, kPodRumbleFrequencyX, kPodRumbleFrequencyY,
                                rumble_time_);
      return;
    }
    case 2:
      mode_zoom_ = kPodZoomImpact;
      // The flag makes the impact clock start once, on the first frame of this stage, and lets the
      // next stage continue the same fading shake.
      if (!impact_started_) {
        impact_started_ = true;
        impact_time_ = 0.0f;
      }
      update_impact(dt);
      return;
    case 3: {
      if (impact_started_) update_impact(dt);
      const float a = std::min(dt / kPodSettleSeconds, 1.0f);
      // Closes a share of the remaining gap to 1 each step: from 1.15 with dt 0.03 the share is
      // 0.05, giving 1.1425.
      mode_zoom_ = mode_zoom_ * (1.0f - a) + a;
      return;
    }
    default:
      pod_offset_ = {};
      rumble_time_ = 0.0f;
      impact_started_ = false;
      mode_zoom_ = 1.0f;
      return;
  }
}

void WorldViewCamera::step_drop_pod(const Frame& frame, float dt) {
  outro_wobble_ = {};
  spring_toward({}, kSpringSnapDistance, dt);
  update_tremor(frame.in.tremor_level, dt);
  update_shakes(frame, dt);
  update_pod_effects(frame, dt);
}

void WorldViewCamera::reset_non_finite() {
  far_shakes_.reset_non_finite();
  near_shakes_.reset_non_finite();
  if (!finite(mode_.point)) mode_ = {};
  reset_if_non_finite(recentre_offset_);
  reset_if_non_finite(recentre_velocity_);
  reset_if_non_finite(outro_wobble_);
  reset_if_non_finite(last_position_);
  reset_if_non_finite(blend_from_);
  reset_if_non_finite(blend_t_, 0.0f);
  reset_if_non_finite(last_kick_);
  reset_if_non_finite(kick_offset_);
  reset_if_non_finite(impact_time_, 0.0f);
  reset_if_non_finite(pod_offset_);
  reset_if_non_finite(rumble_time_, 0.0f);
  reset_if_non_finite(tremor_offset_);
  reset_if_non_finite(tremor_phase_, 0.0f);
  reset_if_non_finite(zoom_lead_);
  reset_if_non_finite(view_scale_, 1.0f);
  reset_if_non_finite(view_scale_target_, 1.0f);
  reset_if_non_finite(mode_zoom_, 1.0f);
}

WorldViewOutput WorldViewCamera::compose_output(bool scripted) const {
  const Vec2 kick = plus(kick_offset_, tremor_offset_);
  const Vec2 shake =
      plus(plus(plus(pod_offset_, outro_wobble_), far_shakes_.offset()), near_shakes_.offset());
  // The values are matched by position, so their order must follow the fields of WorldViewOutput.
  return {last_position_.x,
          last_position_.y,
          recentre_offset_.x,
          recentre_offset_.y,
          zoom_lead_.x,
          zoom_lead_.y,
          kick.x,
          kick.y,
          shake.x,
          shake.y,
          view_scale_,
          mode_zoom_,
          scripted,
          scripted,
          scripted};
}

std::optional<WorldViewOutput> WorldViewCamera::step(const WorldViewInput& in) {
  // Returns before any state is touched, so a frame without usable sizes leaves the camera as it
  // was.
  if (!dimensions_usable(in.screen_size) || !dimensions_usable(in.tile_size)) return std::nullopt;

  const Frame frame{
      .in = in,
      .base_position = finite(in.base_position) ? in.base_position : last_position_,
      .pointer_offset = finite(in.pointer_offset) ? in.pointer_offset : Vec2{},
      .own_pod_found = in.own_pod_found && finite(in.own_pod_position),
      .kick_present = in.kick_present && finite(in.kick),
      .death_view_present = in.death_view_present && finite(in.death_position),
      .extraction_anchor_present = in.extraction_anchor_present && finite(in.extraction_position),
      .outro_progress = std::isfinite(in.outro_progress) ? in.outro_progress : 0.0f,
      .pod_stage_time = std::isfinite(in.own_pod_stage_time) ? in.own_pod_stage_time : 0.0f,
      .lead_factor = in.aiming && std::isfinite(in.aim_lead_factor) ? in.aim_lead_factor : 1.0f,
  };

  // Must come before enter_mode, since the choice depends on the current mode's tag and point.
  const CameraMode desired = desired_mode(frame);
  if (!same_mode(desired, mode_)) enter_mode(desired);

  const float dt = clamped_step_time(in.dt);
  advance_blend(dt);
  const Vec2 target = mode_.tag == CameraModeTag::Follow ? frame.base_position : mode_.point;

  switch (mode_.tag) {
    case CameraModeTag::Follow: step_follow(frame, dt); break;
    case CameraModeTag::DeathView: step_death_view(frame, dt); break;
    case CameraModeTag::Outro: step_outro(frame, dt); break;
    case CameraModeTag::DropPod: step_drop_pod(frame, dt); break;
  }

  last_position_ = blended(target);
  // Runs after all stepping and before the output is composed, so a non-finite result neither
  // reaches the output nor feeds the next step.
  reset_non_finite();
  last_output_ = compose_output(mode_.tag != CameraModeTag::Follow);
  return last_output_;
}

// ---- HeldAnchor ----

std::optional<Vec2> HeldAnchor::update(bool record_present, Vec2 base_position) {
  // The anchor is taken from the first finite base position while the record is present and then
  // stays put, however the base moves, until the record is gone.
  if (!record_present) {
    anchor_.reset();
  } else if (!anchor_ && finite(base_position)) {
    anchor_ = base_position;
  }
  return anchor_;
}

}  // namespace ferrow::game
