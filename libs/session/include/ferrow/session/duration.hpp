#pragma once

#include <chrono>
#include <compare>
#include <cstdint>

namespace ferrow::session {

// A span of time as whole seconds (u64) and nanoseconds below one second.
// Wider than std::chrono::nanoseconds: the social reconnect's budget of
// 2^63 - 1 seconds must fit. Arithmetic saturates at Duration::max().
class Duration {
 public:
  static constexpr std::uint32_t kNanosPerSecond = 1'000'000'000;

  constexpr Duration() = default;

  [[nodiscard]] static constexpr Duration from_secs(std::uint64_t secs) { return Duration(secs, 0); }
  [[nodiscard]] static constexpr Duration from_millis(std::uint64_t millis) {
    return Duration(millis / 1000, static_cast<std::uint32_t>(millis % 1000) * 1'000'000);
  }
  [[nodiscard]] static constexpr Duration from_nanos(std::uint64_t nanos) {
    return Duration(nanos / kNanosPerSecond, static_cast<std::uint32_t>(nanos % kNanosPerSecond));
  }
  // `nanos` may be a full second or more; the excess carries into the seconds (saturating).
  [[nodiscard]] static Duration from_parts(std::uint64_t secs, std::uint32_t nanos);
  // A negative span counts as zero.
  [[nodiscard]] static Duration from_chrono(std::chrono::nanoseconds span);
  [[nodiscard]] static constexpr Duration max() { return Duration(UINT64_MAX, kNanosPerSecond - 1); }

  [[nodiscard]] constexpr std::uint64_t secs() const { return secs_; }
  [[nodiscard]] constexpr std::uint32_t subsec_nanos() const { return nanos_; }

  // Whole milliseconds, saturating at the u64 maximum.
  [[nodiscard]] std::uint64_t as_millis_saturating() const;
  // Whole nanoseconds, saturating at the u64 maximum.
  [[nodiscard]] std::uint64_t as_nanos_saturating() const;
  // The low 32 bits of the whole nanosecond count (exact, without saturation).
  [[nodiscard]] std::uint32_t nanos_low32() const;
  // The nanosecond count rounded to the nearest f32.
  [[nodiscard]] float as_nanos_f32() const;
  // Seconds as f32: whole seconds plus nanoseconds / 10^9.
  [[nodiscard]] float as_secs_f32() const;

  [[nodiscard]] Duration saturating_add(Duration other) const;
  [[nodiscard]] Duration saturating_mul(std::uint32_t factor) const;

  friend constexpr auto operator<=>(const Duration&, const Duration&) = default;

 private:
  constexpr Duration(std::uint64_t secs, std::uint32_t nanos) : secs_(secs), nanos_(nanos) {}

  std::uint64_t secs_ = 0;
  std::uint32_t nanos_ = 0;
};

}  // namespace ferrow::session
