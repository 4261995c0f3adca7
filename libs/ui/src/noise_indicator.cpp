/*
 * Turns heard noise events into rings that expire by a countdown. Each update ages and drops old
 * rings before it reads the events, so a source whose ring has just run out can get a new one in
 * the same call.
 */
#include "ferrow/ui/noise_indicator.hpp"

#include <algorithm>

namespace ferrow::ui {
namespace {

constexpr float kMinIntensity = 0.15f;
constexpr float kRingSeconds = 0.8f;
constexpr float kRadiusPerRange = 1.6f;
constexpr float kMinRadius = 8.0f;
constexpr float kMaxRadius = 80.0f;

}  // namespace

bool NoiseIndicators::has_ring(std::uint64_t source_id) const {
  return std::any_of(rings_.begin(), rings_.end(),
                     [source_id](const NoiseRing& ring) { return ring.source_id == source_id; });
}

void NoiseIndicators::update(std::span<const proto::NoiseEvent> events, float hearing, float dt) {
  for (NoiseRing& ring : rings_) ring.remaining -= dt;
  std::erase_if(rings_, [](const NoiseRing& ring) { return ring.remaining <= 0.0f; });
  for (const proto::NoiseEvent& event : events) {
    // A live ring is neither moved nor renewed by its source's next noise.
    if (has_ring(event.source_id)) continue;
    // Written as "heard when within", so a NaN distance or range is not heard.
    if (!(event.distance <= hearing * event.range)) continue;
    if (rings_.size() >= kNoiseRingCap) rings_.pop_front();
    NoiseRing ring;
    ring.position = {event.x, event.y};
    ring.source_id = event.source_id;
    ring.kind = static_cast<std::uint8_t>(event.kind.value());
    ring.intensity = std::max(kMinIntensity, event.intensity);
    ring.remaining = kRingSeconds;
    // A range of 10 gives a radius of 16; ranges below 5 stay at 8, those above 50 at 80.
    ring.radius = std::clamp(kRadiusPerRange * event.range, kMinRadius, kMaxRadius);
    rings_.push_back(ring);
  }
}

}  // namespace ferrow::ui
