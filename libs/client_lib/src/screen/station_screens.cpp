/*
 * Registers the builders for station menus, inventory, pause, settings, help, social and notice
 * screens. A builder turns the fields of its request into constructor arguments and returns the
 * new screen as an owning base pointer. Most station requests only carry an entity through to
 * their screen, while a few translate flags or numbers into what the constructor expects. Two
 * different requests lead to the same inventory class.
 */
#include "ferrow/client_lib/screen/station_screens.hpp"

#include <memory>

#include "ferrow/client_lib/screen/cargo_pad_screen.hpp"
#include "ferrow/client_lib/screen/controls_help_screen.hpp"
#include "ferrow/client_lib/screen/crafting_bench_screen.hpp"
#include "ferrow/client_lib/screen/hack_terminal_screen.hpp"
#include "ferrow/client_lib/screen/inventory_screen.hpp"
#include "ferrow/client_lib/screen/missions_terminal_screen.hpp"
#include "ferrow/client_lib/screen/pad_choice_screen.hpp"
#include "ferrow/client_lib/screen/pause_menu_screen.hpp"
#include "ferrow/client_lib/screen/recycler_screen.hpp"
#include "ferrow/client_lib/screen/settings_screen.hpp"
#include "ferrow/client_lib/screen/social_screen.hpp"
#include "ferrow/client_lib/screen/timed_notice_screen.hpp"

namespace ferrow::client::screen {

void register_station_screens(game_loop::PlaceholderScreenFactory& factory) {
  namespace request = game_loop::screen_request;
  factory.register_screen<request::Recycler>([](request::Recycler& r) -> std::unique_ptr<ui::Screen> {
    return std::make_unique<RecyclerScreen>(r.entity);
  });
  factory.register_screen<request::HackTerminal>([](request::HackTerminal& r) -> std::unique_ptr<ui::Screen> {
    return std::make_unique<HackTerminalScreen>(r.entity);
  });
  factory.register_screen<request::MissionsTerminal>(
      [](request::MissionsTerminal& r) -> std::unique_ptr<ui::Screen> {
        // Only mode 0 selects the terminal view; every other value falls through to the tracker,
        // so modes 1 and 2 both give Tracker.
        return std::make_unique<MissionsTerminalScreen>(r.mode == 0 ? MissionScreenMode::Terminal
                                                                    : MissionScreenMode::Tracker);
      });
  factory.register_screen<request::PadChoice>([](request::PadChoice& r) -> std::unique_ptr<ui::Screen> {
    return std::make_unique<PadChoiceScreen>(r.entity);
  });
  factory.register_screen<request::CargoPad>([](request::CargoPad& r) -> std::unique_ptr<ui::Screen> {
    return std::make_unique<CargoPadScreen>(r.entity);
  });
  factory.register_screen<request::CraftingBench>(
      [](request::CraftingBench& r) -> std::unique_ptr<ui::Screen> {
        return std::make_unique<CraftingBenchScreen>(r.entity);
      });
  // The plain inventory uses the default constructor, with no entity, pane or menu flag; the loot
  // request below builds the same class with all three.
  factory.register_screen<request::Inventory>([](request::Inventory&) -> std::unique_ptr<ui::Screen> {
    return std::make_unique<InventoryScreen>();
  });
  factory.register_screen<request::LootInventory>([](request::LootInventory& r) -> std::unique_ptr<ui::Screen> {
    // The storage flag picks the pane for the entity: true gives Storage and false gives Loot. The
    // menu_requested flag is passed on unchanged and plays no part in that choice.
    return std::make_unique<InventoryScreen>(r.entity, r.storage ? InventoryPane::Storage : InventoryPane::Loot,
                                             r.menu_requested);
  });
  factory.register_screen<request::PauseMenu>([](request::PauseMenu& r) -> std::unique_ptr<ui::Screen> {
    return std::make_unique<PauseMenuScreen>(r.hide_exit);
  });
  factory.register_screen<request::Settings>([](request::Settings& r) -> std::unique_ptr<ui::Screen> {
    // The chat flag is turned into a number, 1 for visible and 0 for hidden, while settings_byte
    // goes through as it is. Keep this order, since the two values could be swapped without a type
    // error if both parameters are integers.
    return std::make_unique<SettingsScreen>(r.chat_visible ? 1 : 0, r.settings_byte);
  });
  factory.register_screen<request::ControlsHelp>([](request::ControlsHelp&) -> std::unique_ptr<ui::Screen> {
    return std::make_unique<ControlsHelpScreen>();
  });
  factory.register_screen<request::Social>([](request::Social&) -> std::unique_ptr<ui::Screen> {
    return std::make_unique<SocialScreen>();
  });
  factory.register_screen<request::TimedNotice>([](request::TimedNotice& r) -> std::unique_ptr<ui::Screen> {
    // The limit comes from the screen class's own constant and not from the request, so a sender
    // chooses the text only, and notices opened through this request all share one limit.
    return std::make_unique<TimedNoticeScreen>(r.text, TimedNoticeScreen::kStepNoticeLimit);
  });
}

}  // namespace ferrow::client::screen
