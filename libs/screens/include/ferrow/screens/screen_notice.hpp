#pragma once

#include <string>

namespace ferrow::screens {

// A notice a screen raises: its title and the line under it.
struct ScreenNotice {
  std::string title;
  std::string body;
  friend bool operator==(const ScreenNotice&, const ScreenNotice&) = default;
};

}  // namespace ferrow::screens
