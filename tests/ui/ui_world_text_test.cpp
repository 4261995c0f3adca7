/*
 * Checks the short-lived feedback drawn over the game: floating texts and damage numbers, rings
 * for heard noises, and markers for the direction of a hit. Most tests are tables in which each
 * row gets a fresh object, because these objects carry entries, and for hit numbers the last tick,
 * from one call to the next. Snapshots or events go in together with a time step, and the
 * resulting list is compared in order, oldest first. The small builders fill in fixed positions
 * that the checks later rely on.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/ui/damage_indicators.hpp"
#include "ferrow/ui/noise_indicator.hpp"
#include "ferrow/ui/world_text.hpp"

namespace ferrow::ui {
namespace {

using proto::DamageNumberSnapshot;
using proto::DamageStyle;
using proto::DamageTone;

// The id passed as the local player; the tables get their "local" rows by using it as target,
// source or both.
constexpr std::uint64_t kLocal = 7;

// Every hit sits at (3, 4), which HitNumberTable expects back as the text position. Without an
// angle the hit gives no direction marker.
DamageNumberSnapshot hit(std::int32_t amount, DamageStyle style, DamageTone tone, std::uint64_t target,
                         std::optional<std::uint64_t> source, std::optional<float> angle = {}) {
  DamageNumberSnapshot h;
  h.position = {3.0f, 4.0f};
  h.amount = amount;
  h.style = style;
  h.tone = tone;
  h.target_id = target;
  h.source_id = source;
  h.hit_angle = angle;
  return h;
}

// The 65th push drops text "0", so "1" is in front. Texts 1 to 32 have exactly 0.5 s left and must
// go when 0.5 s pass, which leaves 33 to 64, that is 32 texts. The survivors moved by rise * dt =
// -1 * 0.5 = -0.5.
TEST(WorldTexts, KeepsSixtyFourAndAgesInOrder) {
  WorldTexts texts;
  for (int i = 0; i < 65; ++i) {
    WorldText t;
    t.text = std::to_string(i);
    t.remaining = i < 33 ? 0.5f : 2.0f;
    t.rise = -1.0f;
    texts.push(t);
  }
  ASSERT_EQ(texts.texts().size(), kWorldTextCap);
  EXPECT_EQ(texts.texts().front().text, "1");
  texts.update(0.5f);
  ASSERT_EQ(texts.texts().size(), 32u);
  EXPECT_EQ(texts.texts().front().text, "33");
  EXPECT_FLOAT_EQ(texts.texts().front().y, -0.5f);
}

// The style given to push_speech is also the kind expected on the stored text.
struct SpeechCase {
  std::string message;
  std::uint8_t style;
  std::string expected;
};

// The limit is 40 bytes of message, without the "Ann: " prefix. A longer one is cut to 37 bytes
// plus "...", which makes 40 again. A cut never splits a UTF-8 character: in the third row byte 37
// falls inside the é, so the cut moves back to 36. A line feed becomes a space, keeping the speech
// on one line.
TEST(WorldTexts, SpeechTable) {
  const std::string forty(40, 'a');
  const std::string across = std::string(36, 'a') + "\xC3\xA9" + "bbb";  // é spans bytes 36 and 37; 41 bytes
  const SpeechCase cases[] = {
      {forty, 0, "Ann: " + forty},
      {forty + "b", 1, "Ann: " + std::string(37, 'a') + "..."},
      {across, 0, "Ann: " + std::string(36, 'a') + "..."},
      {"line\nfeed", 0, "Ann: line feed"},
  };
  for (const SpeechCase& c : cases) {
    WorldTexts texts;
    texts.push_speech("Ann", c.message, c.style, 1.0f, 2.0f);
    const WorldText& t = texts.texts().back();
    EXPECT_EQ(t.text, c.expected);
    EXPECT_EQ(t.kind, c.style);
    EXPECT_FLOAT_EQ(t.remaining, 3.5f);
    EXPECT_FLOAT_EQ(t.lifetime, 3.5f);
    EXPECT_FLOAT_EQ(t.rise, -0.3f);
    EXPECT_TRUE(t.always_visible);
    EXPECT_FLOAT_EQ(t.r, c.style == 0 ? 0.784f : 0.902f);
  }
}

struct NumberCase {
  std::string name;
  DamageNumberSnapshot hit;
  std::string text;
  std::uint8_t kind;
  bool always_visible;
  float r, g, b;
  float lifetime;
};

// The kind and colour depend on who is hit and by whom, and on the tone when the local player is
// the target of someone else. Plus and Plink override that choice: a heal gets a "+" and a plink
// shows a word instead of its amount. Texts are always visible when the local player is the source
// or the target.
TEST(WorldTexts, HitNumberTable) {
  const std::vector<NumberCase> cases = {
      {"other on other", hit(12, DamageStyle::Plain0, DamageTone::Blue, 2, 3), "12", 3, false, 0.392f, 0.627f, 1.0f,
       1.0f},
      {"local hits other", hit(12, DamageStyle::Plain1, DamageTone::Grey, 2, kLocal), "12", 4, true, 0.4f, 0.4f,
       0.4f, 1.0f},
      {"local takes, blue", hit(-5, DamageStyle::Plain0, DamageTone::Blue, kLocal, 3), "-5", 6, true, 0.235f,
       0.353f, 0.627f, 1.0f},
      {"local takes, grey", hit(5, DamageStyle::Plain2, DamageTone::Grey, kLocal, {}), "5", 7, true, 0.471f,
       0.471f, 0.565f, 1.0f},
      {"local takes, red", hit(5, DamageStyle::Plain0, DamageTone::Red, kLocal, 3), "5", 5, true, 0.9f, 0.1f, 0.1f,
       1.0f},
      {"local hits self", hit(5, DamageStyle::Plain0, DamageTone::Red, kLocal, kLocal), "5", 2, true, 0.784f,
       0.314f, 0.314f, 1.0f},
      {"heal", hit(25, DamageStyle::Plus, DamageTone::Blue, 2, 3), "+25", 8, false, 0.314f, 0.863f, 0.392f, 1.0f},
      {"plink", hit(0, DamageStyle::Plink, DamageTone::Blue, 2, kLocal), "PLINK!", 10, true, 0.68f, 0.72f, 0.76f,
       0.4f},
  };
  for (const NumberCase& c : cases) {
    WorldTexts texts;
    // The new WorldTexts per row matters: every row uses tick 1, and a tick already seen is not
    // added again.
    texts.add_hit_numbers(std::vector{c.hit}, kLocal, 1);
    ASSERT_EQ(texts.texts().size(), 1u) << c.name;
    const WorldText& t = texts.texts().front();
    EXPECT_EQ(t.text, c.text) << c.name;
    EXPECT_EQ(t.kind, c.kind) << c.name;
    EXPECT_EQ(t.always_visible, c.always_visible) << c.name;
    // Vector comparison is exact, unlike EXPECT_FLOAT_EQ, so the colours must be these very float
    // values. The outer parentheses keep the macro from splitting its arguments at the commas
    // inside the braces.
    EXPECT_EQ((std::vector{t.r, t.g, t.b}), (std::vector{c.r, c.g, c.b})) << c.name;
    EXPECT_FLOAT_EQ(t.lifetime, c.lifetime) << c.name;
    EXPECT_FLOAT_EQ(t.rise, c.kind == 10 ? -3.0f : -0.8f) << c.name;
    EXPECT_EQ((std::vector{t.x, t.y}), (std::vector{3.0f, 4.0f})) << c.name;
  }
}

// Of 100000 hits the last 64 remain, so the first one kept is 100000 - 64 = 99936. Tick 0 is used
// because it must count as a real tick and not as "none yet".
TEST(WorldTexts, OneTickCountsOnceAndOnlyTheNewestSixtyFourHits) {
  WorldTexts texts;
  std::vector<DamageNumberSnapshot> hits;
  for (int i = 0; i < 100000; ++i) hits.push_back(hit(i, DamageStyle::Plain0, DamageTone::Blue, 2, 3));
  texts.add_hit_numbers(hits, kLocal, 0);
  texts.add_hit_numbers(hits, kLocal, 0);
  ASSERT_EQ(texts.texts().size(), 64u);
  EXPECT_EQ(texts.texts().front().text, "99936");
  EXPECT_EQ(texts.texts().back().text, "99999");
  EXPECT_EQ(texts.last_tick(), 0u);
}

// One update call: the time passed, the noises arriving with it and the listener's hearing factor.
struct NoiseStep {
  float dt;
  std::vector<proto::NoiseEvent> events;
  float hearing = 1.0f;
};

proto::NoiseEvent noise(std::uint64_t source, float distance, float range, float intensity = 0.5f) {
  proto::NoiseEvent e;
  e.x = 1.0f;
  e.y = 2.0f;
  e.kind = proto::NoiseKind(2);
  e.source_id = source;
  e.distance = distance;
  e.range = range;
  e.intensity = intensity;
  return e;
}

// Hearing scales the range: at distance 10 a noise of range 8 is heard with 1.5 (8 * 1.5 = 12) but
// not with 1. A source whose ring is still alive gets no second one. In the expiry row the old
// ring has to age out before the new events are matched, or source 1 would be refused as a
// duplicate and then vanish. NaN must count as unheard, although every ordered comparison with it
// is false.
TEST(NoiseIndicators, RingTable) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::string name;
    std::vector<NoiseStep> steps;
    std::vector<std::uint64_t> sources;
  };
  std::vector<proto::NoiseEvent> thirteen;
  for (std::uint64_t s = 1; s <= 13; ++s) thirteen.push_back(noise(s, 1, 10));
  const std::vector<Case> cases = {
      {"one per source", {{0, {noise(1, 1, 10), noise(1, 1, 10)}}, {0.5f, {noise(1, 1, 10)}}}, {1}},
      {"again after expiry", {{0, {noise(1, 1, 10)}}, {0.8f, {noise(1, 1, 10), noise(2, 1, 10)}}}, {1, 2}},
      {"the 13th removes the oldest", {{0, thirteen}}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
      {"heard with hearing 1.5", {{0, {noise(1, 10, 8)}, 1.5f}}, {1}},
      {"not heard with hearing 1", {{0, {noise(1, 10, 8)}, 1.0f}}, {}},
      {"NaN distance or range unheard", {{0, {noise(1, nan, 8), noise(2, 1, nan)}}}, {}},
  };
  for (const Case& c : cases) {
    NoiseIndicators noises;
    // All steps of a row share one object, so rings from an earlier step are still there for the
    // next.
    for (const NoiseStep& step : c.steps) noises.update(step.events, step.hearing, step.dt);
    std::vector<std::uint64_t> sources;
    for (const NoiseRing& ring : noises.rings()) sources.push_back(ring.source_id);
    EXPECT_EQ(sources, c.sources) << c.name;
  }
}

// The three radii fit 1.6 * range held within 8 and 80: 2 gives 3.2 and is raised to 8, 100 gives
// 160 and is lowered to 80, and 10 gives 16. Intensity has a floor of 0.15, which also replaces
// NaN. With a time step of 0 the rings still show their full 0.8 s.
TEST(NoiseIndicators, RingValues) {
  NoiseIndicators noises;
  noises.update(std::vector{noise(1, 1, 2, 0.0f), noise(2, 1, 100, 0.9f), noise(3, 1, 10, std::nanf(""))}, 1.0f,
                0.0f);
  ASSERT_EQ(noises.rings().size(), 3u);
  const NoiseRing& small = noises.rings()[0];
  EXPECT_FLOAT_EQ(small.radius, 8.0f);
  EXPECT_FLOAT_EQ(small.intensity, 0.15f);
  EXPECT_FLOAT_EQ(small.remaining, 0.8f);
  EXPECT_EQ(small.kind, 2);
  EXPECT_EQ(small.position, (Vec2{1.0f, 2.0f}));
  EXPECT_FLOAT_EQ(noises.rings()[1].radius, 80.0f);
  EXPECT_FLOAT_EQ(noises.rings()[1].intensity, 0.9f);
  EXPECT_FLOAT_EQ(noises.rings()[2].radius, 16.0f);
  EXPECT_FLOAT_EQ(noises.rings()[2].intensity, 0.15f);
}

// Strength fits the size of the damage divided by 50, at most 1: 10 gives 0.2, -25 gives 0.5 and
// 100 is capped. The most negative amount is a row of its own because its magnitude does not fit
// in an int32. Heals, hits on others and hits without a finite angle leave no marker.
TEST(DamageIndicators, MarkerTable) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    std::string name;
    DamageNumberSnapshot hit;
    std::optional<float> strength;  // none: no marker
  };
  const std::vector<Case> cases = {
      {"10 damage", hit(10, DamageStyle::Plain0, DamageTone::Red, kLocal, 3, 0.5f), 0.2f},
      {"100 damage", hit(100, DamageStyle::Plain2, DamageTone::Red, kLocal, 3, 0.5f), 1.0f},
      {"25 damage", hit(-25, DamageStyle::Plain1, DamageTone::Red, kLocal, 3, 0.5f), 0.5f},
      {"most negative damage", hit(std::numeric_limits<std::int32_t>::min(), DamageStyle::Plain1, DamageTone::Red,
                                   kLocal, 3, 0.5f), 1.0f},
      {"no angle", hit(10, DamageStyle::Plain0, DamageTone::Red, kLocal, 3), {}},
      {"NaN angle", hit(10, DamageStyle::Plain0, DamageTone::Red, kLocal, 3, nan), {}},
      {"infinite angle", hit(10, DamageStyle::Plain0, DamageTone::Red, kLocal, 3, inf), {}},
      {"heal", hit(10, DamageStyle::Plus, DamageTone::Red, kLocal, 3, 0.5f), {}},
      {"another target", hit(10, DamageStyle::Plain0, DamageTone::Red, 2, 3, 0.5f), {}},
  };
  for (const Case& c : cases) {
    DamageIndicators markers;
    markers.update(std::vector{c.hit}, kLocal, 0.0f);
    ASSERT_EQ(markers.markers().size(), c.strength ? 1u : 0u) << c.name;
    if (!c.strength) continue;
    EXPECT_FLOAT_EQ(markers.markers()[0].strength, *c.strength) << c.name;
    // The marker points back against the hit, half a turn from its angle; every row that expects a
    // marker uses 0.5.
    EXPECT_FLOAT_EQ(markers.markers()[0].direction, 0.5f + std::numbers::pi_v<float>) << c.name;
    EXPECT_FLOAT_EQ(markers.markers()[0].remaining, 0.6f) << c.name;
  }
}

// The newest hit, 39, must survive the cap of 32. A marker lives 0.6 s, so 0.59 s leaves all of
// them and another 0.02 s removes them; the steps avoid landing exactly on the limit.
TEST(DamageIndicators, KeepsThirtyTwoAndExpires) {
  DamageIndicators markers;
  std::vector<DamageNumberSnapshot> hits;
  for (int i = 0; i < 40; ++i) hits.push_back(hit(i, DamageStyle::Plain0, DamageTone::Red, kLocal, 3, 0.0f));
  markers.update(hits, kLocal, 0.0f);
  ASSERT_EQ(markers.markers().size(), kDamageMarkerCap);
  EXPECT_FLOAT_EQ(markers.markers().back().strength, 39.0f / 50.0f);
  markers.update({}, kLocal, 0.59f);
  EXPECT_EQ(markers.markers().size(), kDamageMarkerCap);
  markers.update({}, kLocal, 0.02f);
  EXPECT_TRUE(markers.markers().empty());
}

}  // namespace
}  // namespace ferrow::ui
