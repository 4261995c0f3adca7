#pragma once

#include <string_view>

#include "ferrow/gfx/types.hpp"
#include "ferrow/screens/missions_terminal_screen.hpp"

#include "palette.hpp"

// The missions terminal's texts, colours and offsets, shared by its update
// and its drawing.
namespace ferrow::screens::missions_style {

using gfx::Color;

inline constexpr std::string_view kTerminalTitle = "OPERATIONS TERMINAL";
inline constexpr std::string_view kTrackerTitle = "MISSION TRACKER";
inline constexpr std::uint8_t kBorderStyle = 0;

// Offsets from the panel's corners, unscaled.
inline constexpr float kListLeft = 16.0f;
inline constexpr float kMissionsListTop = 76.0f;
inline constexpr float kListBottomRise = 50.0f;
inline constexpr float kDetailLeft = 312.0f;
inline constexpr float kDetailTextInset = 16.0f;
// The detail pane's scrolled view: from under the badge to above the rule.
inline constexpr float kDetailViewTop = 122.0f;
inline constexpr float kDetailViewGap = 4.0f;  // above the rule
// The strip right of the list and of the detail pane that holds a scroll bar.
inline constexpr float kCueStrip = 12.0f;
inline constexpr float kActionRight = 216.0f;
inline constexpr float kButtonRise = 41.0f;
inline constexpr float kTrackGap = 128.0f;  // from the action button's left to the Track button's

inline constexpr float kActionWidth = 200.0f;
inline constexpr float kTrackWidth = 120.0f;
inline constexpr float kMissionsButtonHeight = 32.0f;

inline constexpr std::string_view kTrackLabel = "Track";
inline constexpr std::string_view kTrackedLabel = "Tracked";
inline constexpr std::uint8_t kNoTrackedMission = 13;

using palette::kGreen;
inline constexpr Color kLightBlue{0.392f, 0.784f, 1.0f, 1.0f};
using palette::kAmber;
inline constexpr Color kGrey{0.314f, 0.314f, 0.376f, 1.0f};
inline constexpr Color kMissionsDim{0.471f, 0.471f, 0.565f, 1.0f};
using palette::kLight;
using palette::kRule;
inline constexpr Color kSelectedRow{0.157f, 0.157f, 0.251f, 1.0f};

[[nodiscard]] constexpr std::string_view section_text(MissionListKind kind) {
  switch (kind) {
    case MissionListKind::ReadyToTurnIn: return "READY TO TURN IN";
    case MissionListKind::Available: return "AVAILABLE";
    case MissionListKind::InProgress: return "IN PROGRESS";
    case MissionListKind::Completed: return "COMPLETED";
  }
  return "";
}

[[nodiscard]] constexpr Color kind_colour(MissionListKind kind) {
  switch (kind) {
    case MissionListKind::ReadyToTurnIn: return kGreen;
    case MissionListKind::Available: return kLightBlue;
    case MissionListKind::InProgress: return kAmber;
    case MissionListKind::Completed: return kGrey;
  }
  return kGrey;
}

}  // namespace ferrow::screens::missions_style
