#pragma once

#include <cstdint>
#include <string>

namespace ferrow::screens {

// The kind of card the screens' own notices show on (a refusal, a result, a
// time-out), as the world's notices of that kind do.
inline constexpr std::uint8_t kScreenNoticeKind = 10;

// A notice a screen raises: its title and the line under it.
struct ScreenNotice {
  std::string title;
  std::string body;
  friend bool operator==(const ScreenNotice&, const ScreenNotice&) = default;
};

}  // namespace ferrow::screens
