/*
 * Connects each screen request type to a factory that builds the matching screen. The registry
 * receives one lambda per request type; when invoked, it takes the values it needs from the
 * request and returns a newly allocated screen owned by the caller. The lambdas capture nothing,
 * so they stay valid after registration returns, and everything a screen needs from its opener has
 * to travel in the request.
 */
#include "ferrow/screens/station_screens.hpp"

#include <memory>

#include "ferrow/screens/cargo_pad_screen.hpp"
#include "ferrow/screens/controls_help_screen.hpp"
#include "ferrow/screens/crafting_bench_screen.hpp"
#include "ferrow/screens/hack_terminal_screen.hpp"
#include "ferrow/screens/inventory_screen.hpp"
#include "ferrow/screens/missions_terminal_screen.hpp"
#include "ferrow/screens/pad_choice_screen.hpp"
#include "ferrow/screens/pause_menu_screen.hpp"
#include "ferrow/screens/recycler_screen.hpp"
#include "ferrow/screens/settings_screen.hpp"
#include "ferrow/screens/social_screen.hpp"
#include "ferrow/screens/timed_notice_screen.hpp"

namespace ferrow::screens {

void register_station_screens(ui::ScreenRegistry& factory) {
  namespace request = ui::screen_request;
  factory.register_screen<ui::screen_request::Recycler>(
      [](ui::screen_request::Recycler& r) -> std::unique_ptr<ui::Screen> {
        return std::make_unique<RecyclerScreen>(r.entity);
      });
  factory.register_screen<ui::screen_request::HackTerminal>(
      [](ui::screen_request::HackTerminal& r) -> std::unique_ptr<ui::Screen> {
        return std::make_unique<HackTerminalScreen>(r.entity);
      });
  factory.register_screen<ui::screen_request::MissionsTerminal>(
      [](ui::screen_request::MissionsTerminal& r) -> std::unique_ptr<ui::Screen> {
        // Mode 0 selects Terminal, and every other value falls to Tracker, so an unexpected mode
        // still opens a screen.
        return std::make_unique<MissionsTerminalScreen>(r.mode == 0 ? MissionScreenMode::Terminal
                                                                    : MissionScreenMode::Tracker);
      });
  factory.register_screen<ui::screen_request::PadChoice>(
      [](ui::screen_request::PadChoice& r) -> std::unique_ptr<ui::Screen> {
        // The request's asked_at goes along with the entity, so the screen receives the value set
        // by the requester instead of one taken at construction.
        return std::make_unique<PadChoiceScreen>(r.entity, r.asked_at);
      });
  factory.register_screen<ui::screen_request::CargoPad>(
      [](ui::screen_request::CargoPad& r) -> std::unique_ptr<ui::Screen> {
        return std::make_unique<CargoPadScreen>(r.entity);
      });
  factory.register_screen<ui::screen_request::CraftingBench>(
      [](ui::screen_request::CraftingBench& r) -> std::unique_ptr<ui::Screen> {
        return std::make_unique<CraftingBenchScreen>(r.entity);
      });
  factory.register_screen<ui::screen_request::Inventory>(
      [](ui::screen_request::Inventory&) -> std::unique_ptr<ui::Screen> {
        // The same class serves two requests: without arguments here, and with an entity and a
        // pane for LootInventory below.
        return std::make_unique<InventoryScreen>();
      });
  factory.register_screen<ui::screen_request::LootInventory>(
      [](ui::screen_request::LootInventory& r) -> std::unique_ptr<ui::Screen> {
        // The storage flag alone picks the pane. menu_requested is passed through so the screen
        // receives what the requester recorded.
        return std::make_unique<InventoryScreen>(
            r.entity, r.storage ? InventoryPane::Storage : InventoryPane::Loot, r.menu_requested);
      });
  factory.register_screen<ui::screen_request::PauseMenu>(
      [](ui::screen_request::PauseMenu& r) -> std::unique_ptr<ui::Screen> {
        return std::make_unique<PauseMenuScreen>(r.hide_exit);
      });
  factory.register_screen<ui::screen_request::Settings>(
      [](ui::screen_request::Settings& r) -> std::unique_ptr<ui::Screen> {
        // The constructor is given 1 or 0 for chat visibility, while settings_byte goes through
        // unchanged.
        return std::make_unique<SettingsScreen>(r.chat_visible ? 1 : 0, r.settings_byte);
      });
  factory.register_screen<ui::screen_request::ControlsHelp>(
      [](ui::screen_request::ControlsHelp&) -> std::unique_ptr<ui::Screen> {
        return std::make_unique<ControlsHelpScreen>();
      });
  factory.register_screen<ui::screen_request::Social>(
      [](ui::screen_request::Social&) -> std::unique_ptr<ui::Screen> {
        return std::make_unique<SocialScreen>();
      });
  factory.register_screen<ui::screen_request::TimedNotice>(
      [](ui::screen_request::TimedNotice& r) -> std::unique_ptr<ui::Screen> {
        // The request carries only the text; the time limit is fixed here, so notices opened by
        // this route all share it. The text is passed as an lvalue, so the request is not moved
        // from.
        return std::make_unique<TimedNoticeScreen>(r.text, TimedNoticeScreen::kStepNoticeLimit);
      });
}

}  // namespace ferrow::screens
