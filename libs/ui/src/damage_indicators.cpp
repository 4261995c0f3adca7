/*
 * Keeps a short-lived queue of markers for hits on the local player, each with an angle, a
 * strength and the seconds it has left. Each update ages and drops old markers before adding new
 * ones, so a fresh marker keeps its full time.
 */
#include "ferrow/ui/damage_indicators.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ferrow/ui/world_text.hpp"

namespace ferrow::ui {
namespace {

constexpr float kMarkerSeconds = 0.6f;
constexpr float kFullStrengthDamage = 50.0f;
constexpr float kMinStrength = 0.2f;
constexpr float kMaxStrength = 1.0f;

bool plain_hit(proto::DamageStyle style) {
  return style == proto::DamageStyle::Plain0 || style == proto::DamageStyle::Plain1 ||
         style == proto::DamageStyle::Plain2;
}

}  // namespace

void DamageIndicators::update(std::span<const proto::DamageNumberSnapshot> hits, std::uint64_t local_id,
                              float dt) {
  for (DamageMarker& marker : markers_) marker.remaining -= dt;
  std::erase_if(markers_, [](const DamageMarker& marker) { return marker.remaining <= 0.0f; });
  for (const proto::DamageNumberSnapshot& hit : newest_hits(hits)) {
    // The angle is tested for presence before it is dereferenced.
    if (hit.target_id != local_id || !plain_hit(hit.style) || !hit.hit_angle || !std::isfinite(*hit.hit_angle)) {
      continue;
    }
    // New markers join at the back, so the front one is the oldest.
    if (markers_.size() >= kDamageMarkerCap) markers_.pop_front();
    const float damage = std::fabs(static_cast<float>(hit.amount));
    // Half a turn reverses the hit's angle. Damage 25 gives strength 0.5, 5 is raised to 0.2 and
    // 80 is held at 1.
    markers_.push_back({*hit.hit_angle + std::numbers::pi_v<float>,
                        std::clamp(damage / kFullStrengthDamage, kMinStrength, kMaxStrength), kMarkerSeconds});
  }
}

}  // namespace ferrow::ui
