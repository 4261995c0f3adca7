/*
 * Does arithmetic on time spans held as whole seconds plus a nanosecond part, clamping at the
 * largest value instead of wrapping. Conversions go through a 128-bit nanosecond total, and the
 * operators carry full seconds out of the nanosecond part so that it stays below one second.
 */
#include "ferrow/session/duration.hpp"

#include <limits>

namespace ferrow::session {
namespace {

__extension__ using u128 = unsigned __int128;

constexpr std::uint64_t kU64Max = std::numeric_limits<std::uint64_t>::max();

// Cannot overflow: 2^64 seconds times 10^9 needs about 94 bits.
u128 total_nanos(const Duration& d) {
  return static_cast<u128>(d.secs()) * Duration::kNanosPerSecond + d.subsec_nanos();
}

std::uint64_t saturate_u64(u128 value) {
  return value > kU64Max ? kU64Max : static_cast<std::uint64_t>(value);
}

}  // namespace

// nanos may exceed one second, as the addition carries it: 1 s and 2,500,000,000 ns give 3.5 s.
Duration Duration::from_parts(std::uint64_t secs, std::uint32_t nanos) {
  return from_secs(secs).saturating_add(from_nanos(nanos));
}

Duration Duration::from_chrono(std::chrono::nanoseconds span) {
  // Negative spans become zero; cast to unsigned they would turn into huge ones.
  if (span.count() <= 0) return Duration{};
  return from_nanos(static_cast<std::uint64_t>(span.count()));
}

std::uint64_t Duration::as_millis_saturating() const {
  return saturate_u64(total_nanos(*this) / 1'000'000);
}

std::uint64_t Duration::as_nanos_saturating() const {
  return saturate_u64(total_nanos(*this));
}

// Keeps the total modulo 2^32, so it wraps: 5 s gives 705,032,704.
std::uint32_t Duration::nanos_low32() const {
  return static_cast<std::uint32_t>(total_nanos(*this));
}

float Duration::as_nanos_f32() const {
  return static_cast<float>(total_nanos(*this));
}

float Duration::as_secs_f32() const {
  return static_cast<float>(secs_) + static_cast<float>(nanos_) / static_cast<float>(kNanosPerSecond);
}

Duration Duration::saturating_add(Duration other) const {
  std::uint64_t secs = 0;
  if (__builtin_add_overflow(secs_, other.secs_, &secs)) return max();
  std::uint32_t nanos = nanos_ + other.nanos_;  // below 2 * 10^9: no wrap
  if (nanos >= kNanosPerSecond) {
    nanos -= kNanosPerSecond;
    // The carry can overflow even when the sum of seconds did not, so it needs its own check.
    if (secs == kU64Max) return max();
    ++secs;
  }
  return Duration(secs, nanos);
}

// 1.5 s times 3 has 1,500,000,000 ns in the small part: one second is carried to 3, leaving 4.5 s.
Duration Duration::saturating_mul(std::uint32_t factor) const {
  const u128 nanos = static_cast<u128>(nanos_) * factor;
  const u128 secs = static_cast<u128>(secs_) * factor + nanos / kNanosPerSecond;
  if (secs > kU64Max) return max();
  return Duration(static_cast<std::uint64_t>(secs), static_cast<std::uint32_t>(nanos % kNanosPerSecond));
}

}  // namespace ferrow::session
