// The gallery's registration table: one line per entry.
#include "gallery_entries.hpp"

#include <array>

#include "ferrow/gfx/font.hpp"
#include "ferrow/test_support/match_flow_fixtures.hpp"
#include "ferrow/test_support/overlay_menu_fixtures.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/social_fixtures.hpp"
#include "ferrow/test_support/station_fixtures.hpp"
#include "ferrow/ui/placeholder_screen.hpp"

#include "cargo_pad_page.hpp"
#include "hud_frame_pages.hpp"
#include "hud_pages.hpp"
#include "inventory_page.hpp"
#include "inventory_screen_page.hpp"
#include "missions_page.hpp"
#include "widgets_page.hpp"
#include "world_pages.hpp"

namespace ferrow::tools::gallery {
namespace {

using ui::make_placeholder_screen;
using ui::Screen;
using ui::ScreenKind;

// A placeholder screen of one kind, labelled with the screen's title.
template <ScreenKind Kind>
std::unique_ptr<Screen> placeholder(std::string_view fixture) {
  if (!fixture.empty()) return nullptr;
  return make_placeholder_screen(Kind, std::string(ui::screen_kind_name(Kind)));
}

// The widget sample page; it has no fixtures.
bool widgets(gfx::Canvas& canvas, gfx::Point size, std::string_view fixture) {
  if (!fixture.empty()) return false;
  draw_widgets_page(canvas, gfx::Font::ui(), size);
  return true;
}

// A HUD page without fixtures.
template <void (*Draw)(gfx::Canvas&, const gfx::Font&, gfx::Point)>
bool hud_page(gfx::Canvas& canvas, gfx::Point size, std::string_view fixture) {
  if (!fixture.empty()) return false;
  Draw(canvas, gfx::Font::ui(), size);
  return true;
}

// A world picture page without fixtures.
template <void (*Draw)(gfx::Canvas&, gfx::Point)>
bool world_page(gfx::Canvas& canvas, gfx::Point size, std::string_view fixture) {
  if (!fixture.empty()) return false;
  Draw(canvas, size);
  return true;
}

// The sign-in screen in one of its fixture states; "idle" by default.
std::unique_ptr<Screen> login(std::string_view fixture) {
  return test::login_fixture(fixture);
}

// The recaps and account overlays in their fixture states.
std::unique_ptr<Screen> death(std::string_view fixture) {
  return test::death_fixture(fixture);
}
std::unique_ptr<Screen> extraction(std::string_view fixture) {
  return test::extraction_fixture(fixture);
}
std::unique_ptr<Screen> account_upgrade(std::string_view fixture) {
  return test::upgrade_fixture(fixture);
}
std::unique_ptr<Screen> account_settings(std::string_view fixture) {
  return test::account_settings_fixture(fixture);
}

// The screen tests' probe screen: "" a panel with a few rows, "hostile" one
// given far more rows than it can show.
std::unique_ptr<Screen> probe(std::string_view fixture) {
  constexpr std::size_t kNormalRows = 12;
  constexpr std::size_t kHostileRows = 2000;
  test::ProbeOptions options;
  if (fixture.empty()) {
    options.rows = kNormalRows;
  } else if (fixture == "hostile") {
    options.rows = kHostileRows;
  } else {
    return nullptr;
  }
  return test::probe_root(options);
}

// The station screens in their test fixtures' states.
std::unique_ptr<Screen> hack_terminal(std::string_view fixture) {
  return test::hack_terminal_fixture(fixture);
}
std::unique_ptr<Screen> pad_choice(std::string_view fixture) {
  if (!fixture.empty()) return nullptr;
  return std::make_unique<screens::PadChoiceScreen>(test::kFixturePad);
}
std::unique_ptr<Screen> recycler(std::string_view fixture) {
  return test::recycler_fixture(fixture);
}
std::unique_ptr<Screen> crafting_bench(std::string_view fixture) {
  return test::crafting_bench_fixture(fixture);
}

// The social overlay and what its frames carry.
std::unique_ptr<Screen> social(std::string_view fixture) {
  return test::social_fixture(fixture);
}
void social_scene(std::string_view fixture, ui::RenderState& render) {
  std::optional<test::SocialScene> scene = test::social_scene(fixture);
  if (!scene) return;
  render.social_snapshot = std::move(scene->social);
  render.roster = std::move(scene->roster);
  render.display_name = std::move(scene->display_name);
  if (scene->world) render.snapshot = std::make_shared<const proto::WorldSnapshot>(std::move(*scene->world));
}

// A screen built by a named-state fixture; null for an unknown name.
template <class T, std::unique_ptr<T> (*Make)(std::string_view)>
std::unique_ptr<Screen> fixture_screen(std::string_view fixture) {
  return Make(fixture);
}

constexpr std::array kEntries = {
    GalleryEntry{"placeholder-game", placeholder<ScreenKind::Game>},
    GalleryEntry{"placeholder-minimap", placeholder<ScreenKind::Minimap>},
    GalleryEntry{"placeholder-login", placeholder<ScreenKind::Login>},
    GalleryEntry{"placeholder-loading-gate", placeholder<ScreenKind::LoadingGate>},
    GalleryEntry{"placeholder-intro-connect", placeholder<ScreenKind::IntroConnect>},
    GalleryEntry{"placeholder-tutorial-choice", placeholder<ScreenKind::TutorialChoice>},
    GalleryEntry{"placeholder-account-upgrade", placeholder<ScreenKind::AccountUpgrade>},
    GalleryEntry{"placeholder-account-settings", placeholder<ScreenKind::AccountSettings>},
    GalleryEntry{"placeholder-expedition-launch", placeholder<ScreenKind::ExpeditionLaunch>},
    GalleryEntry{"placeholder-party-ready", placeholder<ScreenKind::PartyReady>},
    GalleryEntry{"placeholder-death", placeholder<ScreenKind::Death>},
    GalleryEntry{"placeholder-extraction-success", placeholder<ScreenKind::ExtractionSuccess>},
    GalleryEntry{"placeholder-inventory", placeholder<ScreenKind::Inventory>},
    GalleryEntry{"placeholder-pad-choice", placeholder<ScreenKind::PadChoice>},
    GalleryEntry{"placeholder-cargo-pad", placeholder<ScreenKind::CargoPad>},
    GalleryEntry{"placeholder-recycler", placeholder<ScreenKind::Recycler>},
    GalleryEntry{"placeholder-crafting-bench", placeholder<ScreenKind::CraftingBench>},
    GalleryEntry{"placeholder-hack-terminal", placeholder<ScreenKind::HackTerminal>},
    GalleryEntry{"placeholder-missions-terminal", placeholder<ScreenKind::MissionsTerminal>},
    GalleryEntry{"placeholder-pause-menu", placeholder<ScreenKind::PauseMenu>},
    GalleryEntry{"placeholder-settings", placeholder<ScreenKind::Settings>},
    GalleryEntry{"placeholder-controls-help", placeholder<ScreenKind::ControlsHelp>},
    GalleryEntry{"placeholder-social", placeholder<ScreenKind::Social>},
    GalleryEntry{"placeholder-timed-notice", placeholder<ScreenKind::TimedNotice>},
    GalleryEntry{"screen-probe", probe},
    GalleryEntry{"login", login, nullptr, "idle"},
    GalleryEntry{"hack-terminal", hack_terminal, nullptr, "locked"},
    GalleryEntry{"recycler", recycler, nullptr, "items-40"},
    GalleryEntry{"pad-choice", pad_choice},
    GalleryEntry{"cargo-pad", nullptr, tools::draw_cargo_pad_page},
    GalleryEntry{"loading-gate", fixture_screen<screens::LoadingGateScreen, test::loading_gate_fixture>,
                 nullptr, "failed"},
    GalleryEntry{"intro-connect", fixture_screen<screens::IntroConnectScreen, test::intro_connect_fixture>,
                 nullptr, "failed"},
    GalleryEntry{"tutorial-choice",
                 fixture_screen<screens::TutorialChoiceScreen, test::tutorial_choice_fixture>, nullptr,
                 "standard"},
    GalleryEntry{"crafting-bench", crafting_bench, nullptr, "fabricate-40"},
    GalleryEntry{"missions", nullptr, tools::draw_missions_page, "scrolled"},
    GalleryEntry{"expedition-launch",
                 fixture_screen<screens::ExpeditionLaunchScreen, test::expedition_launch_fixture>, nullptr,
                 "locations"},
    GalleryEntry{"drop-picker", fixture_screen<screens::DropPickerScreen, test::drop_picker_fixture>, nullptr,
                 "regions-3"},
    GalleryEntry{"party-ready", fixture_screen<screens::PartyReadyScreen, test::party_ready_fixture>, nullptr,
                 "member-3"},
    GalleryEntry{"pause-menu", fixture_screen<screens::PauseMenuScreen, test::pause_menu_fixture>, nullptr,
                 "standard"},
    GalleryEntry{"settings", fixture_screen<screens::SettingsScreen, test::settings_fixture>, nullptr,
                 "signed-in", test::settings_fixture_display_name},
    GalleryEntry{"controls-help", fixture_screen<screens::ControlsHelpScreen, test::controls_help_fixture>,
                 nullptr, "standard"},
    GalleryEntry{"timed-notice", fixture_screen<screens::TimedNoticeScreen, test::timed_notice_fixture>,
                 nullptr, "long"},
    GalleryEntry{"social", social, nullptr, "party-leader", nullptr, social_scene},
    GalleryEntry{"death", death, nullptr, "3"},
    GalleryEntry{"extraction-success", extraction, nullptr, "3"},
    GalleryEntry{"account-upgrade", account_upgrade, nullptr, "idle"},
    GalleryEntry{"account-settings", account_settings, nullptr, "display-name"},
    GalleryEntry{"widgets", nullptr, widgets},
    GalleryEntry{"chat", nullptr, hud_page<draw_chat_page>},
    GalleryEntry{"toast-cards", nullptr, hud_page<draw_toast_cards_page>},
    GalleryEntry{"players-panel", nullptr, hud_page<draw_players_panel_page>},
    GalleryEntry{"party-status", nullptr, hud_page<draw_party_status_page>},
    GalleryEntry{"inventory", nullptr, tools::draw_inventory_screen_page},
    GalleryEntry{"inventory-grid", nullptr, tools::draw_inventory_page},
    GalleryEntry{"item-tooltips", nullptr, tools::draw_item_tooltips_page},
    GalleryEntry{"backdrop", nullptr, world_page<draw_backdrop_page>},
    GalleryEntry{"minimap", nullptr, world_page<draw_minimap_page>},
    GalleryEntry{"hud", nullptr, world_page<draw_hud_page>},
    GalleryEntry{"hud-scope", nullptr, world_page<draw_hud_scope_page>},
    GalleryEntry{"hud-stage", nullptr, world_page<draw_hud_stage_page>},
};

}  // namespace

std::span<const GalleryEntry> gallery_entries() {
  return kEntries;
}

const GalleryEntry* find_gallery_entry(std::string_view name) {
  for (const GalleryEntry& entry : kEntries) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace ferrow::tools::gallery
