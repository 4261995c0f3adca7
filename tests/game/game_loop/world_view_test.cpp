/*
 * Exercises the world camera frame by frame, from small pure helpers up to whole runs of steps. A
 * test fills a WorldViewInput, passes it to WorldViewCamera::step and compares the output or the
 * camera's state with values worked out by hand. The camera carries its mode, springs, zoom, kick
 * and shake banks from one step to the next, so the number and order of steps matter and table
 * rows start from a fresh camera. Shake banks remember source ids, which is why ids are chosen
 * with care. An empty result from step means that the frame was refused and nothing changed.
 */
#include "ferrow/game/game_loop/world_view.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/test_support/allocation_counter.hpp"
#include "ferrow/renderer/world/world_camera.hpp"

namespace ferrow::game::world_view_test {
namespace {

// This equals the longest time a step may cover, so a test that uses it is not shortened by the
// cap and its formulas can use kDt directly.
constexpr float kDt = 0.033f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

WorldViewInput follow_input(Vec2 base = {}) {
  WorldViewInput in;
  in.base_position = base;
  in.screen_size = {1280.0f, 720.0f};
  in.dt = kDt;
  return in;
}

// Uses EXPECT because gtest's ASSERT macros need a void function. When step gives nothing, the
// test is marked failed and goes on with default values instead of reading an empty optional.
WorldViewOutput step_ok(WorldViewCamera& camera, const WorldViewInput& in) {
  const std::optional<WorldViewOutput> out = camera.step(in);
  EXPECT_TRUE(out.has_value());
  return out.value_or(WorldViewOutput{});
}

bool all_finite(const WorldViewOutput& o) {
  // The fields are listed by hand, so a new float in WorldViewOutput is checked only once it is
  // added here.
  for (const float v : {o.focus_x, o.focus_y, o.lead_x, o.lead_y, o.aim_x, o.aim_y, o.kick_x, o.kick_y,
                        o.shake_x, o.shake_y, o.zoom, o.tile_factor}) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// The quadratic ease-out of a mode change after `frames` steps of 0.033 s.
float blend_weight(int frames) {
  // A step adds 0.033 / 0.3 = 0.11, so t is 0.99 after nine frames and capped at 1 from the tenth.
  // After five frames t is 0.55 and the weight is 1 - 0.45 * 0.45 = 0.7975.
  const float t = std::min(static_cast<float>(frames) * (kDt / 0.3f), 1.0f);
  return 1.0f - (1.0f - t) * (1.0f - t);
}

TEST(WorldViewHelpers, PodStageTimeCountsFromTheStartOfEachStage) {
  struct Row {
    float age;
    float stage_time;
  };
  // Ages 2.9 and 3.0 sit on both sides of the first stage change, so the time drops from 2.9 back
  // to 0. Age 5.4 still counts from 3.0, while 6.0 gives 0.5 because the next stage began at 5.5.
  for (const Row row : {Row{0.0f, 0.0f}, Row{2.9f, 2.9f}, Row{3.0f, 0.0f}, Row{5.4f, 2.4f}, Row{6.0f, 0.5f},
                        Row{8.0f, 1.0f}, Row{12.0f, 3.0f}}) {
    EXPECT_NEAR(pod_stage_time(row.age), row.stage_time, 1e-5f) << "age " << row.age;
  }
}

TEST(WorldViewHelpers, AimPairByClassWithDefaultForUnknownClasses) {
  struct Row {
    std::optional<std::uint8_t> aim_class;
    float view_scale;
    float lead_factor;
  };
  // Classes 4 and 255 and a missing class share the default pair of 0.8 and 1.0. Class 3 is a
  // known class with a view scale of 1.0, so aiming with it does not change the zoom.
  for (const Row& row : {Row{0, 0.8f, 1.5f}, Row{1, 0.8f, 2.5f}, Row{2, 0.8f, 3.5f}, Row{3, 1.0f, 1.0f},
                         Row{4, 0.8f, 1.0f}, Row{255, 0.8f, 1.0f}, Row{std::nullopt, 0.8f, 1.0f}}) {
    const AimPair pair = aim_pair(row.aim_class);
    EXPECT_EQ(pair.view_scale, row.view_scale);
    EXPECT_EQ(pair.lead_factor, row.lead_factor);
  }
}

TEST(WorldViewHelpers, LookAheadIsZeroNearTheCentreAndFullAtHalfTheScreenHeight) {
  struct Row {
    Vec2 pointer;
    float lead;
    Vec2 goal;
  };
  // The dead zone ends at 0.1 and the rest is rescaled to 0..1 before the power of 1.5. For 0.55
  // that is (0.55 - 0.1) / 0.9 = 0.5, then 0.5^1.5 = 0.3536, and times 3.9808 about 1.407. The
  // lead factor multiplies the result.
  for (const Row& row : {
           Row{{0.0f, 0.0f}, 1.0f, {0.0f, 0.0f}}, Row{{0.09f, 0.0f}, 2.5f, {0.0f, 0.0f}},
           Row{{1.0f, 0.0f}, 1.0f, {3.9808f, 0.0f}}, Row{{0.0f, -1.0f}, 2.5f, {0.0f, -3.9808f * 2.5f}},
           Row{{0.0f, 3.0f}, 1.0f, {0.0f, 3.9808f}},                        // capped beyond the edge
           Row{{0.55f, 0.0f}, 1.0f, {0.5f * 0.70710677f * 3.9808f, 0.0f}},  // halfway: 0.5^1.5
       }) {
    const Vec2 goal = look_ahead_goal(row.pointer, row.lead);
    EXPECT_NEAR(goal.x, row.goal.x, 1e-4f);
    EXPECT_NEAR(goal.y, row.goal.y, 1e-4f);
  }
}

// The order is death, own pod, outro, then follow. A held extraction anchor selects the outro by
// itself, even in phase 2, whereas phase 0 without an anchor falls back to the base position.
// Phase 1 without an anchor does not select it.
TEST(WorldViewStep, ModeFollowsTheFirstMatchingTrigger) {
  struct Row {
    const char* name;
    bool death;
    bool pod;
    std::uint8_t outro_phase;
    bool anchor;
    CameraModeTag mode;
    Vec2 point;
  };
  // The four points differ, so a mode that takes its anchor from the wrong source fails the
  // comparison.
  const Vec2 death{1.0f, 2.0f};
  const Vec2 pod{3.0f, 4.0f};
  const Vec2 extraction{5.0f, 6.0f};
  const Vec2 base{7.0f, 8.0f};
  for (const Row& row : {
           Row{"death before all", true, true, 0, true, CameraModeTag::DeathView, death},
           Row{"pod before outro", false, true, 0, true, CameraModeTag::DropPod, pod},
           Row{"outro at the extraction", false, false, 0, true, CameraModeTag::Outro, extraction},
           Row{"outro where the player stands", false, false, 0, false, CameraModeTag::Outro, base},
           Row{"no outro state, extraction held", false, false, 2, true, CameraModeTag::Outro, extraction},
           Row{"outro phase 1, no anchor", false, false, 1, false, CameraModeTag::Follow, {}},
           Row{"nothing", false, false, 2, false, CameraModeTag::Follow, {}},
       }) {
    WorldViewCamera camera;
    WorldViewInput in = follow_input(base);
    in.death_view_present = row.death;
    in.death_position = death;
    in.own_pod_found = row.pod;
    in.own_pod_id = 9;
    in.own_pod_position = pod;
    in.outro_phase = row.outro_phase;
    in.extraction_anchor_present = row.anchor;
    in.extraction_position = extraction;
    const WorldViewOutput out = step_ok(camera, in);
    EXPECT_EQ(camera.mode().tag, row.mode) << row.name;
    const bool scripted = row.mode != CameraModeTag::Follow;
    EXPECT_EQ(out.scripted_view, scripted) << row.name;
    EXPECT_EQ(out.scripted_view_draw, scripted) << row.name;
    EXPECT_EQ(out.scripted_view_movement, scripted) << row.name;
    // Follow has no fixed anchor, so its rows leave the point empty and it is not compared.
    if (scripted) {
      EXPECT_EQ(camera.mode().point, row.point) << row.name;
    }
  }
}

TEST(WorldViewStep, ScriptedViewsKeepTheAnchorTakenWhenTheyBegan) {
  WorldViewCamera camera;
  WorldViewInput in = follow_input({2.0f, 2.0f});
  in.outro_phase = 0;
  step_ok(camera, in);
  in.base_position = {9.0f, 9.0f};
  // The extraction position arrives after the outro has begun at the base position. The mode stays
  // the same, so the anchor must not jump to it.
  in.extraction_anchor_present = true;
  in.extraction_position = {4.0f, 4.0f};
  step_ok(camera, in);
  EXPECT_EQ(camera.mode().point, (Vec2{2.0f, 2.0f}));

  in = follow_input();
  // Going from outro to pod is a mode change, so a new anchor is taken at (1, 1). The later move
  // to (30, 30) keeps the same pod id and must not shift it.
  in.own_pod_found = true;
  in.own_pod_id = 5;
  in.own_pod_position = {1.0f, 1.0f};
  step_ok(camera, in);
  in.own_pod_position = {30.0f, 30.0f};
  step_ok(camera, in);
  EXPECT_EQ(camera.mode().point, (Vec2{1.0f, 1.0f}));
}

// Every spring, blend, decay and shake sees at most 0.033 s: a run at 0.1 s a
// frame gives the same camera as the run at 0.033 s.
TEST(WorldViewStep, LongFramesAreSteppedAsTheLongestFrameTime) {
  WorldViewCamera slow;
  WorldViewCamera capped;
  const std::vector<ShakeSource> pods{{{1.0f, 0.0f}, 77}};
  const std::vector<ShakeSource> extractions{{{0.0f, 2.0f}, 78}};
  // The run passes through follow, aiming from frame 6, the pod from frame 20 and the death view
  // from frame 30, so the cap is tested in each of these phases and across the changes between
  // them.
  for (int frame = 0; frame < 40; ++frame) {
    WorldViewInput in = follow_input({static_cast<float>(frame) * 0.1f, 0.0f});
    in.pointer_offset = {0.8f, -0.3f};
    in.aiming = frame > 5;
    in.aim_lead_factor = 2.5f;
    in.tremor_level = 4;
    in.kick_present = frame % 7 == 0;
    // The y part changes with the frame, so each kick counts as a new vector and restarts the
    // kick.
    in.kick = {0.5f, static_cast<float>(frame)};
    in.landing_pods = pods;
    in.extractions_entering_state_1 = extractions;
    in.death_view_present = frame >= 30;
    in.death_position = {3.0f, 3.0f};
    in.own_pod_found = frame >= 20 && frame < 30;
    // Integer division holds a state for three frames: 20 to 22 give 0, 23 to 25 give 1, 26 to 28
    // give 2 and 29 gives 3. Outside the pod frames own_pod_found is false, so the value does not
    // matter.
    in.own_pod_state = static_cast<std::uint8_t>((frame - 20) / 3);
    in.own_pod_stage_time = 1.0f;
    in.own_pod_position = {-4.0f, 0.0f};
    in.dt = kDt;
    const WorldViewOutput a = step_ok(capped, in);
    in.dt = 0.1f;
    const WorldViewOutput b = step_ok(slow, in);
    // Equality is exact, as both cameras must do the same arithmetic. ASSERT stops at the first
    // difference, because the state carries over and later frames would differ as well.
    ASSERT_EQ(a, b) << "frame " << frame;
  }
}

TEST(WorldViewStep, ModeChangesBlendFromTheLastViewWithAQuadraticEaseOut) {
  WorldViewCamera camera;
  WorldViewInput pod = follow_input();
  pod.own_pod_found = true;
  pod.own_pod_id = 3;
  pod.own_pod_position = {10.0f, -6.0f};
  // Twelve steps outlast the ten-frame blend, so the next blend starts exactly from the pod's
  // position.
  for (int frame = 0; frame < 12; ++frame) step_ok(camera, pod);
  ASSERT_EQ(camera.last_position(), (Vec2{10.0f, -6.0f}));

  const WorldViewInput follow = follow_input({0.0f, 0.0f});
  // The first follow step already moves: t = 0.11 gives a weight of 1 - 0.89 * 0.89 = 0.2079, so
  // focus_x goes from 10 to about 7.92.
  for (int frame = 1; frame <= 11; ++frame) {
    const WorldViewOutput out = step_ok(camera, follow);
    const float e = blend_weight(frame);
    EXPECT_NEAR(out.focus_x, 10.0f * (1.0f - e), 1e-4f) << "frame " << frame;
    EXPECT_NEAR(out.focus_y, -6.0f * (1.0f - e), 1e-4f) << "frame " << frame;
  }
  // With the blend finished the focus is the base position itself, so the match is exact and not
  // merely near.
  EXPECT_EQ(step_ok(camera, follow).focus_x, 0.0f);
}

// The look-ahead spring carries only the lead: a teleport moves the view at
// once and the spring does not swing.
TEST(WorldViewStep, TeleportInFollowMovesTheViewWithoutASwing) {
  WorldViewCamera camera;
  WorldViewInput in = follow_input({0.0f, 0.0f});
  in.pointer_offset = {1.0f, 0.0f};
  // About four seconds of steps let the spring come to rest, so a change in the lead after the
  // teleport could come only from the teleport.
  for (int frame = 0; frame < 120; ++frame) step_ok(camera, in);
  const WorldViewOutput settled = step_ok(camera, in);
  EXPECT_NEAR(settled.lead_x, 3.9808f, 1e-3f);

  in.base_position = {25.0f, 0.0f};
  const WorldViewOutput moved = step_ok(camera, in);
  EXPECT_EQ(moved.focus_x, 25.0f);
  EXPECT_NEAR(moved.lead_x, settled.lead_x, 1e-4f);
}

TEST(WorldViewStep, AimZoomAndLookAheadStopWhileAScreenCapturesInput) {
  WorldViewCamera camera;
  WorldViewInput in = follow_input();
  in.pointer_offset = {1.0f, 0.5f};
  in.aiming = true;
  in.aim_view_scale = 0.8f;
  in.aim_lead_factor = 2.5f;
  for (int frame = 0; frame < 10; ++frame) step_ok(camera, in);
  // This is a copy, so the steps below do not alter the reference values.
  const WorldViewOutput before = *camera.last_output();

  in.input_captured = true;
  // The pointer moves to the opposite side. A lead that still followed it would turn negative and
  // fail the check for at least zero.
  in.pointer_offset = {-1.0f, -1.0f};
  float lead = before.lead_x;
  for (int frame = 0; frame < 10; ++frame) {
    const WorldViewOutput out = step_ok(camera, in);
    // Zoom and aim offset are compared exactly: they are frozen during the capture although aiming
    // stays true, while the lead keeps shrinking towards zero.
    EXPECT_EQ(out.zoom, before.zoom);
    EXPECT_EQ(out.aim_x, before.aim_x);
    EXPECT_EQ(out.aim_y, before.aim_y);
    EXPECT_GE(out.lead_x, 0.0f) << "the lead returns to the centre, it does not follow the pointer";
    EXPECT_LT(out.lead_x, lead);
    lead = out.lead_x;
  }
}

TEST(WorldViewStep, AimZoomEasesTowardTheAimScaleAndKeepsThePointedPoint) {
  WorldViewCamera camera;
  WorldViewInput in = follow_input();
  in.pointer_offset = {0.5f, 0.0f};
  // About 2.0105 on a screen 720 high.
  const float base_scale = 64.0f * 22.618158f / 720.0f;
  for (int frame = 0; frame < 100; ++frame) step_ok(camera, in);
  EXPECT_NEAR(camera.view_scale(), base_scale, 1e-5f);
  EXPECT_NEAR(camera.last_output()->aim_x, 0.0f, 1e-4f);

  in.aiming = true;
  const WorldViewOutput first = step_ok(camera, in);
  // One step covers 5 * 0.033 = 0.165 of the way to 0.8 of the base scale, so the zoom becomes
  // 0.967 of the base, about 1.944. The input leaves aim_view_scale at its default, which has to
  // be 0.8 for this to hold.
  const float a = 5.0f * kDt;
  const float scale = base_scale * (1.0f - a) + base_scale * 0.8f * a;
  EXPECT_NEAR(first.zoom, scale, 1e-5f);
  // The focus shifts by what the zoom change takes away at the pointer: 0.0663 * 180 / 64 is about
  // 0.187, where 180 is half of the half height. Without this shift the point under the pointer
  // would slide as the zoom changes.
  EXPECT_NEAR(first.aim_x, (base_scale - scale) * 360.0f * 0.5f / 64.0f, 1e-5f);
  EXPECT_EQ(first.aim_y, 0.0f);
}

TEST(WorldViewStep, OutroZoomRampsOverNinetyTicksThenFollowsProgress) {
  struct Row {
    float progress;
    std::uint32_t ticks;
    std::uint8_t no_wobble;
    float zoom;
    bool wobbles;
  };
  // At zero progress the ticks drive an ease in and out: 30 of 90 ticks give 2 * (1/3)^2 = 2/9 of
  // the 0.15 rise, and 45 give half of it. Once progress is above zero the ticks no longer count:
  // 0.5 gives 1 - 0.5^2 = 0.75 of the next 0.25, or 1.3375. The wobble is present midway, gone at
  // full progress, and switched off by the flag.
  for (const Row& row : {
           Row{0.0f, 0, 0, 1.0f, false},
           Row{0.0f, 30, 0, 1.0f + 0.15f * 2.0f / 9.0f, false},
           Row{0.0f, 45, 0, 1.075f, false},
           Row{0.0f, 90, 0, 1.15f, false},
           Row{0.0f, 400, 0, 1.15f, false},
           Row{0.5f, 10, 0, 1.15f + 0.25f * 0.75f, true},
           Row{0.5f, 10, 1, 1.15f + 0.25f * 0.75f, false},
           Row{1.0f, 10, 0, 1.4f, false},
       }) {
    WorldViewCamera camera;
    WorldViewInput in = follow_input();
    in.outro_phase = 0;
    in.outro_progress = row.progress;
    in.outro_ticks = row.ticks;
    in.outro_no_wobble = row.no_wobble;
    const WorldViewOutput out = step_ok(camera, in);
    EXPECT_NEAR(out.tile_factor, row.zoom, 1e-5f) << row.progress << " " << row.ticks;
    EXPECT_EQ(out.shake_x != 0.0f || out.shake_y != 0.0f, row.wobbles) << row.progress << " " << row.ticks;
  }
}

TEST(WorldViewStep, DropPodZoomAndRumbleFollowThePodState) {
  struct Row {
    std::uint8_t state;
    float stage_time;
    float zoom;
    float shake_x;
    float shake_y;
  };
  // The impact clock has already advanced by one step when it is read, so the first frame shows
  // 0.4 * exp(-0.165), about 0.339, and not the full 0.4.
  const float impact = 0.4f * std::exp(-kDt / 0.2f);
  // State 1 goes from 1.4 at its start to 1.15 at 2.5 s, where the rumble has its full strength of
  // 0.4. The rumble's phase comes from the time the camera has stepped, not from the stage time,
  // hence kDt inside the sine and cosine.
  for (const Row& row : {
           Row{0, 0.0f, 1.4f, 0.0f, 0.0f},
           Row{1, 0.0f, 1.4f, 0.0f, 0.0f},
           Row{1, 2.5f, 1.15f, 0.4f * std::sin(37.3f * kDt), 0.4f * std::cos(23.7f * kDt)},
           Row{2, 0.0f, 1.15f, impact * std::sin(25.0f * kDt), impact * std::cos(35.0f * kDt)},
           Row{3, 0.0f, 1.0f, 0.0f, 0.0f},  // no impact seen: eases from 1.0
           Row{7, 0.0f, 1.0f, 0.0f, 0.0f},
       }) {
    WorldViewCamera camera;
    WorldViewInput in = follow_input();
    in.own_pod_found = true;
    in.own_pod_state = row.state;
    in.own_pod_stage_time = row.stage_time;
    const WorldViewOutput out = step_ok(camera, in);
    // A std::uint8_t would be printed as a character, so it is widened to int.
    EXPECT_NEAR(out.tile_factor, row.zoom, 1e-5f) << int{row.state};
    EXPECT_NEAR(out.shake_x, row.shake_x, 1e-5f) << int{row.state};
    EXPECT_NEAR(out.shake_y, row.shake_y, 1e-5f) << int{row.state};
  }
}

TEST(WorldViewStep, PodSettlesAfterImpactTowardNormalZoom) {
  WorldViewCamera camera;
  WorldViewInput in = follow_input();
  in.own_pod_found = true;
  in.own_pod_state = 2;
  for (int frame = 0; frame < 3; ++frame) step_ok(camera, in);
  in.own_pod_state = 3;
  const WorldViewOutput settling = step_ok(camera, in);
  // One step covers 0.033 / 0.6 = 0.055 of the way from 1.15 to 1.0, which gives 1.14175.
  const float a = kDt / 0.6f;
  EXPECT_NEAR(settling.tile_factor, 1.15f * (1.0f - a) + a, 1e-5f);
  // Three impact steps and one settling step make 0.132 s: the impact shake keeps its clock when
  // the state changes from 2 to 3.
  const float t = 4.0f * kDt;
  EXPECT_NEAR(settling.shake_x, 0.4f * std::exp(-t / 0.2f) * std::sin(25.0f * t), 1e-5f);
}

TEST(WorldViewStep, EachShakeSourceShakesOnce) {
  WorldViewCamera camera;
  const std::vector<ShakeSource> first_pod{{{2.0f, 0.0f}, 41}};
  const std::vector<ShakeSource> both_pods{{{2.0f, 0.0f}, 41}, {{2.0f, 1.0f}, 42}};
  WorldViewInput in = follow_input();
  in.landing_pods = first_pod;
  step_ok(camera, in);
  EXPECT_EQ(camera.far_shakes().shake_count(), 1u);
  // The pod stays in the input for all these frames. The shake has ended by frame 25, and the
  // remaining frames would reveal a restart from the same id.
  for (int frame = 1; frame < 100; ++frame) {
    const WorldViewOutput out = step_ok(camera, in);
    if (frame >= 25) {
      ASSERT_EQ(camera.far_shakes().shake_count(), 0u) << "frame " << frame;
      ASSERT_EQ(out.shake_x, 0.0f);
    }
  }
  in.landing_pods = both_pods;
  step_ok(camera, in);
  // Id 41 is already known, so only 42 adds a shake.
  EXPECT_EQ(camera.far_shakes().shake_count(), 1u);

  // An extraction point that opens, closes and opens again.
  const std::vector<ShakeSource> opened{{{0.0f, 1.0f}, 900}};
  for (int frame = 0; frame < 4; ++frame) {
    in.extractions_entering_state_1 =
        frame % 2 == 0 ? std::span<const ShakeSource>(opened) : std::span<const ShakeSource>();
    step_ok(camera, in);
    // Frame 2 brings id 900 back while its first shake is still running, so a second shake would
    // raise the count to 2.
    EXPECT_EQ(camera.near_shakes().shake_count(), 1u) << "frame " << frame;
  }
}

TEST(ShakeBank, StrengthFallsWithDistanceAndFarSourcesDoNotShake) {
  ShakeBank bank(ShakeBankKind::Near);
  // At a distance of 15 the strength has fallen to zero, so that source adds no shake, yet its id
  // is remembered. At 7.5 half of the strength is left.
  const std::vector<ShakeSource> sources{{{15.0f, 0.0f}, 1}, {{0.0f, 7.5f}, 2}};
  bank.update(sources, {}, 0.0f);
  EXPECT_EQ(bank.shake_count(), 1u);
  EXPECT_EQ(bank.known_source_count(), 2u);
  EXPECT_NEAR(bank.offset().y, 0.1f, 1e-6f);  // 0.2 × half strength × cos(0)
}

TEST(ShakeBank, OffsetIsClampedPerComponent) {
  ShakeBank bank(ShakeBankKind::Far);
  std::vector<ShakeSource> sources;
  // Ten sources at the listener's own position add up beyond the limit, so the sum is cut to
  // exactly 0.4.
  for (std::uint64_t id = 0; id < 10; ++id) sources.push_back({{}, id});
  bank.update(sources, {}, 0.0f);
  EXPECT_EQ(bank.offset().y, 0.4f);
}

TEST(ShakeBank, SourcesPerUpdateAndRememberedIdsAreBounded) {
  ShakeBank bank(ShakeBankKind::Far);
  std::vector<ShakeSource> sources;
  for (std::uint64_t id = 0; id < 100; ++id) sources.push_back({{}, id});
  bank.update(sources, {}, 0.0f);
  EXPECT_EQ(bank.shake_count(), ShakeBank::kMaxSourcesPerUpdate);

  ShakeBank far_away(ShakeBankKind::Far);
  for (std::uint64_t batch = 0; batch < 20; ++batch) {
    std::vector<ShakeSource> distant;
    // Each batch has 64 new ids, 1280 in all, so the memory of ids must drop some to stay within
    // its limit. At a distance of 100 none of them starts a shake.
    for (std::uint64_t i = 0; i < 64; ++i) distant.push_back({{100.0f, 0.0f}, batch * 64 + i});
    far_away.update(distant, {}, kDt);
    ASSERT_LE(far_away.known_source_count(), ShakeBank::kMaxIds);
  }
  EXPECT_EQ(far_away.shake_count(), 0u);
}

TEST(ShakeBank, ShakesStayBoundedWhenTimeDoesNotPass) {
  ShakeBank bank(ShakeBankKind::Near);
  for (std::uint64_t batch = 0; batch < 40; ++batch) {
    std::vector<ShakeSource> sources;
    for (std::uint64_t i = 0; i < 64; ++i) sources.push_back({{}, batch * 64 + i});
    // With a time step of zero no shake grows old and ends. The 2560 new sources therefore fill
    // the bank, and only the cap holds the count.
    bank.update(sources, {}, 0.0f);
  }
  EXPECT_EQ(bank.shake_count(), ShakeBank::kMaxShakes);
}

TEST(WorldViewStep, ANewInstanceLetsReusedIdsShakeAgain) {
  WorldViewCamera camera;
  const std::vector<ShakeSource> pod{{{1.0f, 0.0f}, 6}};
  WorldViewInput in = follow_input();
  in.landing_pods = pod;
  // Thirty steps are enough for the shake to end, so the count of 1 after the reset can only be a
  // new shake from the same id.
  for (int frame = 0; frame < 30; ++frame) step_ok(camera, in);
  ASSERT_EQ(camera.far_shakes().shake_count(), 0u);
  camera.reset_for_instance();
  EXPECT_EQ(camera.far_shakes().known_source_count(), 0u);
  step_ok(camera, in);
  EXPECT_EQ(camera.far_shakes().shake_count(), 1u);
}

TEST(WorldViewStep, ScriptedViewsEmptyTheBanksButKeepTheirIds) {
  WorldViewCamera camera;
  const std::vector<ShakeSource> pod{{{1.0f, 0.0f}, 6}};
  WorldViewInput in = follow_input();
  in.landing_pods = pod;
  step_ok(camera, in);
  in.death_view_present = true;
  const WorldViewOutput out = step_ok(camera, in);
  EXPECT_EQ(camera.far_shakes().shake_count(), 0u);
  EXPECT_EQ(out.shake_x, 0.0f);
  in.death_view_present = false;
  // The pod is still listed as landing. Its id survived the death view, so leaving that view does
  // not start the shake again.
  for (int frame = 0; frame < 3; ++frame) step_ok(camera, in);
  EXPECT_EQ(camera.far_shakes().shake_count(), 0u);
}

TEST(WorldViewStep, KickJumpsOnANewVectorAndDecays) {
  WorldViewCamera camera;
  WorldViewInput in = follow_input();
  in.kick_present = true;
  in.kick = {2.0f, 0.0f};
  // The decay is applied in the same step as the jump. With keep = 0.77989 the 0.25 shows as about
  // 0.195 in the first step and 0.152 in the second. Both kick vectors are scaled by one eighth,
  // which turns 2 into 0.25 and 1 into 0.125.
  const float keep = 1.0f - 6.67f * kDt;
  EXPECT_NEAR(step_ok(camera, in).kick_x, 0.25f * keep, 1e-6f);
  EXPECT_NEAR(step_ok(camera, in).kick_x, 0.25f * keep * keep, 1e-6f) << "the same kick does not restart";
  in.kick = {2.0f, 1.0f};
  EXPECT_NEAR(step_ok(camera, in).kick_y, 0.125f * keep, 1e-6f);
}

// Server values that are not finite count as absent; the camera never
// outputs a non-finite value.
TEST(WorldViewStep, NonFiniteInputsNeverReachTheOutput) {
  struct Row {
    const char* name;
    void (*spoil)(WorldViewInput&);
  };
  const Row rows[] = {
      {"kick",
       [](WorldViewInput& in) {
         in.kick_present = true, in.kick = {kNaN, 0.0f};
       }},
      {"base",
       [](WorldViewInput& in) {
         in.base_position = {kInf, kNaN};
       }},
      {"pointer",
       [](WorldViewInput& in) {
         in.pointer_offset = {kNaN, 1.0f};
       }},
      {"huge pointer",
       [](WorldViewInput& in) {
         // These values are finite, but their squares exceed the range of a float, so a length
         // computed from them directly would be infinite.
         in.pointer_offset = {1e30f, 1e30f};
       }},
      {"death point",
       [](WorldViewInput& in) {
         in.death_view_present = true, in.death_position = {kNaN, 0.0f};
       }},
      {"pod",
       [](WorldViewInput& in) {
         in.own_pod_found = true, in.own_pod_position = {0.0f, kNaN};
       }},
      {"pod stage",
       [](WorldViewInput& in) {
         // State 1 is set because its zoom and rumble depend on the stage time.
         in.own_pod_found = true, in.own_pod_state = 1, in.own_pod_stage_time = kNaN;
       }},
      {"extraction",
       [](WorldViewInput& in) {
         // The anchor alone would select the outro, so no phase is needed for its position to
         // matter.
         in.extraction_anchor_present = true, in.extraction_position = {kNaN, kNaN};
       }},
      {"outro progress", [](WorldViewInput& in) { in.outro_phase = 0, in.outro_progress = kNaN; }},
      {"dt", [](WorldViewInput& in) { in.dt = kNaN; }},
  };
  const std::vector<ShakeSource> spoilt_pods{{{kNaN, 0.0f}, 1}, {{kInf, 1.0f}, 2}};
  for (const Row& row : rows) {
    WorldViewCamera camera;
    WorldViewInput in = follow_input({3.0f, 4.0f});
    in.pointer_offset = {0.5f, 0.5f};
    in.landing_pods = spoilt_pods;
    // One good step comes first, so the spoilt input meets a camera that already has a state to
    // lose.
    step_ok(camera, in);
    WorldViewInput bad = in;
    row.spoil(bad);
    EXPECT_TRUE(all_finite(step_ok(camera, bad))) << row.name;
    in.kick_present = true;
    in.kick = {0.1f, 0.0f};
    // Good input follows the bad, to show that no spoilt value stayed in the springs or the blend.
    // The kick must also register after a NaN kick, though it is compared with the one before.
    const WorldViewOutput next = step_ok(camera, in);
    EXPECT_TRUE(all_finite(next)) << row.name;
    EXPECT_GT(next.kick_x, 0.0f) << row.name;
  }
}

TEST(WorldViewStep, AnEmptyScreenKeepsTheLastCamera) {
  WorldViewCamera camera;
  // The twin gets the same good steps but none of the refused ones, so equal outputs at the end
  // prove that a refused step leaves no trace.
  WorldViewCamera twin;
  WorldViewInput in = follow_input({5.0f, 5.0f});
  in.pointer_offset = {0.7f, 0.0f};
  render::WorldCamera world;
  store_world_view(world, step_ok(camera, in), in.screen_size);
  step_ok(twin, in);
  EXPECT_EQ(world.viewport_w, 1280.0f);
  EXPECT_EQ(world.scale_y, 64.0f);

  for (const Vec2 screen : {Vec2{0.0f, 0.0f}, Vec2{1280.0f, 0.0f}, Vec2{-1.0f, 720.0f}, Vec2{kNaN, 720.0f}}) {
    WorldViewInput minimised = in;
    minimised.screen_size = screen;
    // The base is moved as well, so a refused step that still stored its position would show up in
    // the final comparison.
    minimised.base_position = {40.0f, 40.0f};
    EXPECT_FALSE(camera.step(minimised).has_value());
  }
  EXPECT_EQ(step_ok(camera, in), step_ok(twin, in));
}

TEST(HeldAnchor, TheDeathViewStaysWhereThePlayerFell) {
  HeldAnchor anchor;
  WorldViewCamera camera;
  EXPECT_FALSE(anchor.update(false, {1.0f, 1.0f}).has_value());
  Vec2 player{10.0f, 4.0f};
  WorldViewOutput out;
  for (int frame = 0; frame < 20; ++frame) {
    const std::optional<Vec2> death = anchor.update(true, player);
    // ASSERT also guards the dereference below, which needs a value.
    ASSERT_EQ(death, (Vec2{10.0f, 4.0f}));
    WorldViewInput in = follow_input(player);
    in.death_view_present = true;
    in.death_position = *death;
    out = step_ok(camera, in);
    player.x += 1.0f;
  }
  // The player has walked on to x = 29 by the last step, but the view still rests where the anchor
  // was first taken.
  EXPECT_EQ(out.focus_x, 10.0f);
  EXPECT_EQ(out.focus_y, 4.0f);

  // An inactive update releases the anchor. The NaN position is then skipped without blocking the
  // anchor, so the next finite position is taken at x = 30.
  EXPECT_FALSE(anchor.update(false, player).has_value());
  EXPECT_FALSE(anchor.update(true, {kNaN, 0.0f}).has_value()) << "a non-finite position is not taken";
  EXPECT_EQ(anchor.update(true, player), player);
}

TEST(WorldViewStep, AFrameStepsWithoutAllocating) {
  WorldViewCamera camera;
  std::vector<ShakeSource> pods;
  for (std::uint64_t id = 0; id < 8; ++id) pods.push_back({{static_cast<float>(id), 1.0f}, id});
  std::vector<ShakeSource> distant{{{500.0f, 0.0f}, 99}};
  WorldViewInput in = follow_input();
  in.landing_pods = pods;
  in.pointer_offset = {0.4f, 0.2f};
  in.tremor_level = 3;
  // The vectors are filled and one step is run before the counter exists, so the test's own setup
  // is not counted.
  step_ok(camera, in);

  const ferrow::test::AllocationCounter counter;
  for (int frame = 0; frame < 60; ++frame) {
    in.extractions_entering_state_1 = distant;
    in.kick_present = frame % 5 == 0;
    in.kick = {static_cast<float>(frame), 0.0f};
    in.death_view_present = frame > 40;
    step_ok(camera, in);
    // A new id on each frame makes the bank keep taking in unknown sources, so the memory of ids
    // is exercised without allocating as well.
    distant[0].id += 1;
  }
  EXPECT_EQ(counter.count(), 0u);
}

}  // namespace
}  // namespace ferrow::game::world_view_test
