/*
 * Drives a client rig over a scripted transport so that tests can open a screen, press keys or
 * click within one frame, and compare what the client sent with the screens left. A table pairs
 * each screen's opening action with the menu reply to script, if it has one, and the keys that
 * close it. Joining comes first, since it creates the transport that the later steps script and
 * read. Opening, tapping and standing at something each end with a few settling frames, so checks
 * see the result after the queued work has run. The setup steps use fatal assertions, which return
 * only from the function they are in, so callers must check for failure after each step.
 */
#include "opened_screens.hpp"

#include <utility>

#include <gtest/gtest.h>

#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/world_update.hpp"
#include "ferrow/shared/wire/debug_text.hpp"
#include "ferrow/screens/inventory_screen.hpp"
#include "ferrow/test_support/menu_samples.hpp"

#include "scripted_instance.hpp"

namespace ferrow::app::test::opened {
namespace {

namespace act = ui::ui_action;
namespace target = proto::menu_target;
using K = ui::ScreenKind;

constexpr int kSettleFrames = 4;

// The menu states among the menu samples.
constexpr std::size_t kFabrication = 1;
// These are positions in the sample list, so they must move with it. The builders that use
// std::get throw std::bad_variant_access when a position holds another menu, but menu() passes on
// whatever it finds.
constexpr std::size_t kInventory = 3;
constexpr std::size_t kContainer = 4;
constexpr std::size_t kMissions = 6;
constexpr std::size_t kDropPod = 7;
constexpr std::size_t kRecycler = 8;
constexpr std::size_t kHackTerminal = 11;
constexpr std::size_t kCargoPad = 12;
constexpr std::size_t kExtractionPad = 13;

// The bench with a recipe whose materials are there, highlighted: Enter
// fabricates it.
proto::ServerMessage bench() {
  // The state is the caller's own copy, so the edits below leave later reads of the sample list
  // alone.
  auto state = std::get<proto::menu_state::Fabrication>(ferrow::test::menu_samples().at(kFabrication));
  proto::RecipeSnapshot& recipe = state.recipes.at(0);
  recipe.lock = proto::recipe_lock::Available{};
  recipe.status = proto::craft_status::Ready{};
  recipe.craftable = true;
  recipe.lore_text.reset();
  return proto::server_msg::MenuStateUpdated{target::CraftingBench{kStation}, std::move(state)};
}

// The operations terminal with one mission to take, highlighted: Enter
// accepts it.
proto::ServerMessage missions() {
  auto state = std::get<proto::menu_state::Missions>(ferrow::test::menu_samples().at(kMissions));
  // With the active and completed lists empty, only missions still on offer can be highlighted.
  state.active.clear();
  state.completed.clear();
  return proto::server_msg::MenuStateUpdated{target::MissionsTerminal{}, std::move(state)};
}

// The cargo pod loaded within its weight limit: LAUNCH CARGO (and L) send it.
proto::ServerMessage cargo_pod() {
  auto state = std::get<proto::menu_state::CargoPad>(ferrow::test::menu_samples().at(kCargoPad));
  // Half the limit keeps the load under it whatever the sample holds: a limit of 80 gives a weight
  // of 40.
  state.value.pod_weight = state.value.pod_weight_limit / 2.0f;
  return proto::server_msg::MenuStateUpdated{target::CargoPad{kPad}, std::move(state)};
}

}  // namespace

// Listed from the bottom of the stack to the top, so the game screen is expected first and the
// screen on top last.
Kinds stack_kinds(ClientRig& rig) {
  const ui::ScreenStack& stack = rig.state().client->screen_stack;
  Kinds kinds;
  for (std::size_t i = 0; i < stack.size(); ++i) kinds.push_back(stack.at(i).type_id());
  return kinds;
}

// Nothing here checks that the target and the sample belong together; the caller has to pair them.
proto::ServerMessage menu(proto::MenuTarget at, std::size_t sample) {
  return proto::server_msg::MenuStateUpdated{std::move(at), ferrow::test::menu_samples().at(sample)};
}

std::vector<Opened> opened_screens() {
  using gfx::Key;
  using tools::ScenarioKind;
  // For screens that open through a message to the server. The inner lambda keeps its own copy of
  // the message, so the entry can be opened again and again.
  const auto asks = [](proto::ClientMessage message) {
    return [message] { return ui::UiAction(act::SendGameMessage{message}); };
  };
  // Order and names both matter: DropPod takes the entry at index 2, one test takes the front
  // entry as the operations terminal, and others search by name. Add new entries at the end.
  return {
      {"the operations terminal", ScenarioKind::Hideout, [] { return ui::UiAction(act::OpenOperationsTerminal{}); },
       missions(), K::MissionsTerminal, {Key::E, Key::Escape}},
      {"the mission tracker", ScenarioKind::Hideout, [] { return ui::UiAction(act::OpenMissionTracker{}); },
       missions(), K::MissionsTerminal, {Key::Escape}},
      {"the drop pod", ScenarioKind::Hideout, [] { return ui::UiAction(act::OpenExpeditionLaunch{}); },
       menu(target::DropPod{}, kDropPod), K::ExpeditionLaunch, {Key::E, Key::Escape}},
      {"the recycler", ScenarioKind::Hideout, [] { return ui::UiAction(act::OpenRecycler{kStation}); },
       menu(target::Recycler{kStation}, kRecycler), K::Recycler, {Key::E, Key::Escape}},
      {"the crafting bench", ScenarioKind::Hideout, [] { return ui::UiAction(act::OpenCraftingBench{kStation}); },
       bench(), K::CraftingBench, {Key::Escape}},
      {"the vault terminal", ScenarioKind::Hideout, [] { return ui::UiAction(act::OpenHackTerminal{kStation}); },
       menu(target::HackTerminal{kStation}, kHackTerminal), K::HackTerminal, {Key::E, Key::Escape}},
      {"the storage crate", ScenarioKind::Hideout, [] { return ui::UiAction(act::OpenContainer{kStation}); },
       menu(target::Container{kStation, kStation}, kContainer), K::Inventory, {Key::Escape}},
      {"the inventory", ScenarioKind::Hideout, [] { return ui::UiAction(act::ToggleInventory{}); },
       menu(target::Inventory{}, kInventory), K::Inventory, {Key::I, Key::Escape}},
      {"the social screen", ScenarioKind::Hideout, [] { return ui::UiAction(act::ToggleSocial{}); }, std::nullopt,
       K::Social, {Key::O, Key::Escape}},
      {"the pause menu", ScenarioKind::Hideout, [] { return ui::UiAction(act::OpenPauseMenu{}); }, std::nullopt,
       K::PauseMenu, {Key::Escape}},
      {"the settings", ScenarioKind::Hideout, [] { return ui::UiAction(act::OpenSettings{}); }, std::nullopt,
       K::Settings, {Key::Escape}},
      {"the controls help", ScenarioKind::Hideout, [] { return ui::UiAction(act::OpenControlsHelp{}); },
       std::nullopt, K::ControlsHelp, {Key::H, Key::Escape}},
      {"the minimap", ScenarioKind::Hideout, [] { return ui::UiAction(act::ToggleMinimap{}); }, std::nullopt,
       K::Minimap, {Key::M, Key::Escape}},
      {"a raid's inventory", ScenarioKind::Raid, [] { return ui::UiAction(act::ToggleInventory{}); },
       menu(target::Inventory{}, kInventory), K::Inventory, {Key::I, Key::Escape}},
      {"a raid's container", ScenarioKind::Raid, [] { return ui::UiAction(act::OpenContainer{kStation}); },
       menu(target::Container{kStation, kStation}, kContainer), K::Inventory, {Key::Escape}},
      {"a pad's cargo pod", ScenarioKind::Raid, asks(proto::client_msg::OpenMenu{target::CargoPad{kPad}}),
       cargo_pod(), K::CargoPad, {Key::Escape}},
      {"a pad's choice", ScenarioKind::Raid, asks(proto::client_msg::Interact{kPad, 0}),
       menu(target::ExtractionPad{kPad}, kExtractionPad), K::PadChoice, {Key::Escape}},
  };
}

Played::Played(tools::ScenarioKind kind) {
  options.kind = kind;
  options.player_id = kPlayerId;
  options.enemy_count = 0;
}

// The transport is null until this has run, and the options must be final by then because the
// scripted world is built from them.
void Played::join() {
  transport = test::script_next_instance(rig, options);
  ASSERT_NE(transport, nullptr);
  ASSERT_TRUE(test::frames_until_game_screen(rig, canvas));
}

void Played::settle() {
  for (int i = 0; i < kSettleFrames; ++i) ASSERT_TRUE(rig.frame(canvas));
}

// Expects the game screen alone on the stack, as the closing check allows exactly one screen above
// it.
void Played::open(const Opened& screen) {
  ASSERT_TRUE(rig.frame(canvas, {}, kApart));
  rig.queue(screen.open());
  ASSERT_TRUE(rig.frame(canvas));
  // The reply is scripted only after the frame that handles the opening action. Entries without a
  // menu get no reply.
  if (screen.menu) transport->script({*screen.menu});
  settle();
  ASSERT_EQ(stack_kinds(rig), (Kinds{K::Game, screen.kind}));
}

// Does nothing when another kind of screen is on top, so it can be called for any entry.
void Played::point_at_first_item() {
  const auto* inventory = dynamic_cast<const screens::InventoryScreen*>(&rig.top());
  if (inventory == nullptr) return;
  // Inside the backpack's top-left cell, which the first item covers.
  constexpr float kIntoTheCell = 8.0f;
  const gfx::Point origin = inventory->backpack_origin();
  rig.point_at({origin.x + kIntoTheCell, origin.y + kIntoTheCell});
  ASSERT_TRUE(rig.frame(canvas));
}

void Played::taps(std::span<const Tap> taps) {
  ASSERT_TRUE(rig.frame(canvas, {}, kApart));
  ASSERT_TRUE(rig.frame_with_taps(canvas, taps));
  settle();
}

void Played::taps(std::span<const gfx::Key> keys) {
  const std::vector<Tap> pressed(keys.begin(), keys.end());
  taps(std::span<const Tap>(pressed));
}

void Played::stand_at(proto::InteractionKind kind, std::uint64_t entity) {
  // Rebuilt from the options used to join, so only the tick and the focus differ from the world
  // the client started with.
  proto::WorldSnapshot snapshot = tools::ScenarioWorld(options).initial_snapshot();
  // Moves the keyframe past the initial snapshot. Each call starts from that snapshot again, so a
  // second call carries the same tick, not one 60 higher.
  snapshot.tick += 60;
  proto::InteractionFocusSnapshot focus;
  focus.entity_id = entity;
  focus.kind = kind;
  focus.prompt = "[E] Use";
  snapshot.tail.interaction_focus = focus;
  transport->script({proto::server_msg::WorldUpdate{
      proto::make_shared_value(proto::WorldUpdate{proto::world_update::Keyframe{std::move(snapshot)}})}});
  settle();
}

// Messages come first and commands after them, so the result doesn't show how the two were
// interleaved in time.
Strings told(const session::test::ScriptedTransport& transport) {
  Strings out;
  for (const proto::ClientMessage& message : transport.sent()) {
    if (std::holds_alternative<proto::client_msg::Input>(message)) continue;
    out.push_back(wire::debug_text(message));
  }
  for (const proto::ClientMessage& command : transport.commands()) out.push_back(wire::debug_text(command));
  return out;
}

Outcome outcome_of_taps(Played& played, std::span<const Tap> taps) {
  // Drops what joining and opening sent, so the outcome holds only what these taps and their
  // settling frames caused.
  played.transport->clear_sent();
  played.taps(taps);
  return {told(*played.transport), stack_kinds(played.rig)};
}

Outcome outcome_of_taps(Played& played, std::span<const gfx::Key> keys) {
  const std::vector<Tap> pressed(keys.begin(), keys.end());
  return outcome_of_taps(played, std::span<const Tap>(pressed));
}

void DropPod::at_loadout() {
  ASSERT_NO_FATAL_FAILURE(played_.join());
  ASSERT_NO_FATAL_FAILURE(played_.open(opened_screens().at(kDropPodEntry)));
  ASSERT_NO_FATAL_FAILURE(played_.taps({gfx::Key::Num3}));
  ASSERT_EQ(launch().step(), screens::LaunchStep::SelectLoadout);
}

void DropPod::at_picker() {
  ASSERT_NO_FATAL_FAILURE(at_loadout());
  ASSERT_NO_FATAL_FAILURE(played_.taps({gfx::Key::Return}));
  // The client asks for either a starter or a custom loadout, and the scripted answer has to
  // match; with no starter request among the sent messages, the custom answer is used.
  const bool starter = !played_.transport->sent_of<proto::client_msg::RequestStarterLoadout>().empty();
  played_.transport->script({starter ? proto::ServerMessage(proto::server_msg::StarterLoadoutReady{})
                                     : proto::ServerMessage(proto::server_msg::CustomLoadoutReady{})});
  for (int i = 0; i < kAnswerFrames; ++i) ASSERT_TRUE(played_.rig.frame(played_.canvas, {}, kSettled));
  ASSERT_EQ(stack_kinds(played_.rig), (Kinds{K::Game, K::DropPicker}));
}

// The cast is to a reference, so it throws std::bad_cast when another kind of screen is on top,
// rather than returning null.
screens::ExpeditionLaunchScreen& DropPod::launch() {
  return dynamic_cast<screens::ExpeditionLaunchScreen&>(played_.rig.top());
}

}  // namespace ferrow::app::test::opened
