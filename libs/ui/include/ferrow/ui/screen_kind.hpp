#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The type identity of every screen of the client.
namespace ferrow::ui {

// One value per concrete screen type; `Test` is for screens made by tests.
enum class ScreenKind : std::uint8_t {
  Game,
  Minimap,
  Login,
  LoadingGate,
  IntroConnect,
  TutorialChoice,
  AccountUpgrade,
  AccountSettings,
  ExpeditionLaunch,
  PartyReady,
  Death,
  ExtractionSuccess,
  Inventory,
  PadChoice,
  CargoPad,
  Recycler,
  CraftingBench,
  HackTerminal,
  MissionsTerminal,
  PauseMenu,
  Settings,
  ControlsHelp,
  Social,
  TimedNotice,
  DropPicker,
  Test,
};

inline constexpr std::size_t kScreenKindCount = static_cast<std::size_t>(ScreenKind::Test) + 1;

// The constant answers of a screen type: a Root screen or an overlay, whether
// it takes gameplay input away, whether the screens below stay visible.
struct ScreenTraits {
  bool is_overlay = false;
  bool captures_input = false;
  bool is_transparent = false;
  friend constexpr bool operator==(const ScreenTraits&, const ScreenTraits&) = default;
};

// The answers each screen type gives. The game screen's `captures_input` is
// its answer while neither its chat line nor its players panel is open.
[[nodiscard]] ScreenTraits screen_traits(ScreenKind kind);

// A lower-case, hyphenated name of the type ("loading-gate"), for tools and logs.
[[nodiscard]] std::string_view screen_kind_name(ScreenKind kind);

// Every kind, in enumeration order.
[[nodiscard]] const std::array<ScreenKind, kScreenKindCount>& all_screen_kinds();

}  // namespace ferrow::ui
