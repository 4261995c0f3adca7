/*
 * Holds one constant table of screen kinds with their names and traits, and answers lookups from
 * it. A kind's value indexes the table directly, which a compile-time check on row order makes
 * valid, and the list of all kinds is derived from the same rows.
 */
#include "ferrow/ui/screen_kind.hpp"

namespace ferrow::ui {
namespace {

struct KindRow {
  ScreenKind kind;
  std::string_view name;
  ScreenTraits traits;
};

constexpr ScreenTraits kOpaqueRoot{.is_overlay = false, .captures_input = true, .is_transparent = false};
// Shared by the rows from account-upgrade to drop-picker, so a change here reaches them all.
constexpr ScreenTraits kMenuOverlay{.is_overlay = true, .captures_input = true, .is_transparent = true};

// Rows in enumeration order.
constexpr std::array<KindRow, kScreenKindCount> kKinds = {{
    {ScreenKind::Game, "game", {.is_overlay = false, .captures_input = false, .is_transparent = false}},
    {ScreenKind::Minimap, "minimap", {.is_overlay = true, .captures_input = true, .is_transparent = false}},
    {ScreenKind::Login, "login", kOpaqueRoot},
    {ScreenKind::LoadingGate, "loading-gate", kOpaqueRoot},
    {ScreenKind::IntroConnect, "intro-connect", kOpaqueRoot},
    // The tutorial choice is a Root screen that still lets the backdrop show.
    {ScreenKind::TutorialChoice, "tutorial-choice",
     {.is_overlay = false, .captures_input = true, .is_transparent = true}},
    {ScreenKind::AccountUpgrade, "account-upgrade", kMenuOverlay},
    {ScreenKind::AccountSettings, "account-settings", kMenuOverlay},
    {ScreenKind::ExpeditionLaunch, "expedition-launch", kMenuOverlay},
    {ScreenKind::PartyReady, "party-ready", kMenuOverlay},
    {ScreenKind::Death, "death", kMenuOverlay},
    {ScreenKind::ExtractionSuccess, "extraction-success", kMenuOverlay},
    {ScreenKind::Inventory, "inventory", kMenuOverlay},
    {ScreenKind::PadChoice, "pad-choice", kMenuOverlay},
    {ScreenKind::CargoPad, "cargo-pad", kMenuOverlay},
    {ScreenKind::Recycler, "recycler", kMenuOverlay},
    {ScreenKind::CraftingBench, "crafting-bench", kMenuOverlay},
    {ScreenKind::HackTerminal, "hack-terminal", kMenuOverlay},
    {ScreenKind::MissionsTerminal, "missions-terminal", kMenuOverlay},
    {ScreenKind::PauseMenu, "pause-menu", kMenuOverlay},
    {ScreenKind::Settings, "settings", kMenuOverlay},
    {ScreenKind::ControlsHelp, "controls-help", kMenuOverlay},
    {ScreenKind::Social, "social", kMenuOverlay},
    {ScreenKind::TimedNotice, "timed-notice", kMenuOverlay},
    {ScreenKind::DropPicker, "drop-picker", kMenuOverlay},
    {ScreenKind::Test, "test", {}},
}};

// Catches a forgotten row as well: std::array fills the gap at the end with a zero kind, which
// does not equal its index.
constexpr bool rows_in_order() {
  for (std::size_t i = 0; i < kKinds.size(); ++i) {
    if (static_cast<std::size_t>(kKinds[i].kind) != i) return false;
  }
  return true;
}
// Swapping two rows stops the build here rather than giving one screen another's traits.
static_assert(rows_in_order());

const KindRow& row(ScreenKind kind) {
  const auto at = static_cast<std::size_t>(kind);
  // A value beyond the table falls back to the last row, Test, with the name "test" and default
  // traits. A new kind therefore belongs before Test.
  return kKinds[at < kKinds.size() ? at : kKinds.size() - 1];
}

constexpr std::array<ScreenKind, kScreenKindCount> make_all_kinds() {
  std::array<ScreenKind, kScreenKindCount> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = kKinds[i].kind;
  return out;
}

constexpr std::array<ScreenKind, kScreenKindCount> kAllKinds = make_all_kinds();

}  // namespace

ScreenTraits screen_traits(ScreenKind kind) {
  return row(kind).traits;
}

// The view points at a string literal, so it stays valid for the whole run.
std::string_view screen_kind_name(ScreenKind kind) {
  return row(kind).name;
}

// Returns a reference to a constant with static lifetime, so callers may keep it.
const std::array<ScreenKind, kScreenKindCount>& all_screen_kinds() {
  return kAllKinds;
}

}  // namespace ferrow::ui
