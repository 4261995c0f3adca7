/*
 * Builds screens that already stand in a named state, to be drawn or tested without a server. The
 * fixture functions turn a name into a screen, bring it to its state with scripted replies, menu
 * data, key presses and frames of time, and return it; a name that fits no case gives null.
 * drive_screen and launch_frame play the part of the game loop, while drop_pod_state,
 * party_members and the like supply the contents. Frames are run by hand with fixed time steps, so
 * no real time has to pass.
 */
#include "ferrow/test_support/match_flow_fixtures.hpp"

#include <stdexcept>

#include <fmt/format.h>

namespace ferrow::test {

// Runs `frames` updates of `dt` seconds each. The platform, session and snapshot may be null, and
// fixtures use that to hold a screen in a step whose input never comes.
void drive_screen(ui::Screen& screen, session::PlatformServices* platform, int frames, float dt,
                  session::SessionView* session, const proto::WorldSnapshot* snapshot) {
  gfx::TextInput text;
  text.screen_w = 1280.0f;
  text.screen_h = 720.0f;
  for (int i = 0; i < frames; ++i) {
    // Each frame gets a fresh list, and the actions a screen asks for are dropped: nobody here
    // carries them out, so the screen stays the one under test.
    std::vector<ui::UiAction> actions;
    ui::ScreenContext ctx{.actions = actions, .text = &text};
    ctx.platform = platform;
    ctx.session = session;
    ctx.snapshot = snapshot;
    (void)screen.update(ctx, dt);
  }
}

std::string long_failure_message(std::size_t characters) {
  // The sentence has 43 characters with its closing space. For 300 it is written seven times,
  // which makes 301, and the resize cuts the last one; a count of 0 gives an empty text.
  std::string text;
  while (text.size() < characters) text += "The instance router answered with an error ";
  text.resize(characters);
  return text;
}

namespace {

// The character count of a fixture named "failed-N" (300 or 2000), or 0.
std::size_t failure_length(std::string_view name) {
  if (name == "failed-300") return 300;
  // The "-end" name has the same text; what sets it apart is the scrolling in
  // intro_connect_fixture.
  if (name == "failed-2000" || name == "failed-2000-end") return 2000;
  return 0;
}

// Turns the wheel towards the end of what `screen` shows, far enough for any
// window the gallery opens: the place is kept within the text where it is set.
void scroll_to_the_end(ui::Screen& screen) {
  constexpr int kTurns = 200;
  gfx::TextInput text;
  text.screen_w = 1024.0f;
  text.screen_h = 600.0f;
  // Set once and kept for all turns, since `text` lives outside the loop. The updates pass 0
  // seconds, so turning the wheel adds nothing to the screen's clock.
  text.wheel = -1.0f;
  for (int i = 0; i < kTurns; ++i) {
    std::vector<ui::UiAction> actions;
    ui::ScreenContext ctx{.actions = actions, .text = &text};
    (void)screen.update(ctx, 0.0f);
  }
}

// What a signed-in guest's gate opens on, by fixture name: a lost link (its
// reason of 2000 letters for "signed-in-2000"), a link lost in a raid, or a
// move that ran out of time.
ui::OpeningFailure signed_in_opening(std::string_view name) {
  const std::string lost = "The connection to the game server was lost.";
  // The text is exactly 2000 characters long and takes the place of the usual sentence; code and
  // flag match the plain lost link.
  if (name == "signed-in-2000") return {long_failure_message(2000), "connection_lost", true};
  if (name == "signed-in-raid") {
    return {lost + " The raid went on without you: your kit and everything you carried there are lost.",
            "connection_lost", false};
  }
  if (name == "signed-in-timed-out") {
    return {"Instance transition exceeded its timeout budget. Returning to main menu.", "transition_timeout",
            false};
  }
  // Also the answer for names not listed above, among them "signed-in" and "guest-question".
  return {lost, "connection_lost", true};
}

// A guest's gate opened on its failure panel, updated once as the game loop
// updates it for the signed-in guest; Escape asks the guest first.
std::unique_ptr<screens::LoadingGateScreen> signed_in_gate(ui::OpeningFailure opening, bool escape) {
  auto gate = std::make_unique<screens::LoadingGateScreen>(
      ui::gate_request::AfterLogin{"https://router.test", "tok", "Guest-4821", true, std::move(opening)});
  gfx::TextInput text;
  text.screen_w = 1280.0f;
  text.screen_h = 720.0f;
  std::vector<ui::UiAction> actions;
  ui::ScreenContext ctx{.actions = actions, .text = &text};
  // The token, router address and name repeat those of the request above, so the gate meets the
  // same guest in its context as in what it was opened with.
  ctx.access_token = "tok";
  ctx.router_url = "https://router.test";
  ctx.auth_url = "https://auth.test";
  ctx.display_name = "Guest-4821";
  ctx.is_guest = true;
  (void)gate->update(ctx, 0.1f);
  // The key comes after the update, so it acts on a gate that has already run a frame with the
  // guest's details.
  if (escape) gate->handle_input(ctx, {.kind = ui::InputActionKind::KeyEscape, .code = 0, .value = {}});
  return gate;
}

}  // namespace

std::unique_ptr<screens::LoadingGateScreen> loading_gate_fixture(std::string_view name) {
  ScriptedPlatform platform;
  const auto after_login = [] {
    return ui::gate_request::AfterLogin{"https://router.test", "tok", "Ada", true};
  };
  const auto direct = [] { return ui::gate_request::Direct{"127.0.0.1:7000", "t"}; };
  const auto connected = [&platform] {
    platform.connects.emplace_back(session::TransportPtr(std::make_shared<NullTransport>()));
  };
  std::unique_ptr<screens::LoadingGateScreen> gate;
  // Without platform services a step that has not sent its request waits.
  if (name.starts_with("signed-in") || name == "guest-question") {
    // Names that begin with "signed-in" all land here, even unknown ones, which then get the plain
    // lost link. Only "guest-question" presses Escape.
    gate = signed_in_gate(signed_in_opening(name), name == "guest-question");
  } else if (name == "resolving") {
    gate = std::make_unique<screens::LoadingGateScreen>(after_login());
    drive_screen(*gate, nullptr, 1, 0.3f);
  } else if (name == "retrying") {
    // The reply has to be queued before the frames run. It is the only one, and the three frames
    // of 0.2 s give the gate 0.6 s to meet the refusal.
    platform.replies.emplace_back(fail("HTTP 503: busy"));
    gate = std::make_unique<screens::LoadingGateScreen>(after_login());
    drive_screen(*gate, &platform, 3, 0.2f);
  } else if (name == "connecting") {
    gate = std::make_unique<screens::LoadingGateScreen>(direct());
    // A single long frame without a platform: the connection is not asked for, and 6 s have gone
    // by on the gate's clock.
    drive_screen(*gate, nullptr, 1, 6.0f);
  } else if (name == "loading-world" || name == "synchronizing" || name == "ready") {
    // Queues the transport before the first frame, so that the scripted platform has a connection
    // to hand over.
    connected();
    gate = std::make_unique<screens::LoadingGateScreen>(direct());
    drive_screen(*gate, &platform, 3, 0.1f);
    MapSession session;
    session.map = std::make_shared<const MapData>();
    const proto::WorldSnapshot snapshot{};
    // The three names share the frames above and part in this fourth one. "loading-world" gets 10
    // s but no session, "synchronizing" a session that has its map, and "ready" a world snapshot
    // as well.
    if (name == "loading-world") drive_screen(*gate, &platform, 1, 10.0f);
    if (name == "synchronizing") drive_screen(*gate, &platform, 1, 0.1f, &session);
    if (name == "ready") drive_screen(*gate, &platform, 1, 0.1f, &session, &snapshot);
  } else if (name == "failed" || name == "failed-long") {
    const std::string text =
        name == "failed" ? std::string("HTTP 503: Service Unavailable") : long_failure_message();
    // The request is handed over already finished with a failure, so a single frame is enough for
    // the gate to find it.
    gate = std::make_unique<screens::LoadingGateScreen>(
        ui::gate_request::PendingHideout{session::PendingJson::finished(fail(text))});
    drive_screen(*gate, &platform, 1, 0.1f);
  } else if (const std::size_t length = failure_length(name); length != 0) {
    // A gate opened on a lost link shows its reason as given.
    gate = std::make_unique<screens::LoadingGateScreen>(ui::gate_request::Direct{
        "127.0.0.1:7000", "t", ui::OpeningFailure{long_failure_message(length), "connection_lost", true}});
    // The failure is part of the request itself, so this frame needs no platform.
    drive_screen(*gate, nullptr, 1, 0.1f);
  }
  return gate;
}

std::unique_ptr<screens::IntroConnectScreen> intro_connect_fixture(std::string_view name) {
  const std::size_t length = failure_length(name);
  // "requesting" and "failed" have no length of their own, so they are named here; the remaining
  // accepted names are those that failure_length knows.
  if (name != "failed" && name != "requesting" && length == 0) return nullptr;
  ScriptedPlatform platform;
  // An authentication error ends the attempts at once. The router's words
  // come behind the status, as the platform's reply reading puts them.
  platform.replies.emplace_back(
      fail(Error(length == 0 ? std::string("Unauthorized") : long_failure_message(length)).context("HTTP 401")));
  auto screen = std::make_unique<screens::IntroConnectScreen>("tok", "Ada", "https://router.test", false);
  // "requesting" gets no platform, so the reply queued above is not reached and the request stays
  // unsent. The other names take the 401 within two frames.
  drive_screen(*screen, name != "requesting" ? &platform : nullptr, 2, 0.3f);
  // Scrolling comes after the failure has arrived, as before that there is no long text to move
  // through.
  if (name.ends_with("-end")) scroll_to_the_end(*screen);
  return screen;
}

std::unique_ptr<screens::TutorialChoiceScreen> tutorial_choice_fixture(std::string_view name) {
  if (name != "standard" && name != "accelerated") return nullptr;
  auto screen = std::make_unique<screens::TutorialChoiceScreen>("tok", "Ada", "https://router.test", false);
  if (name == "accelerated") {
    std::vector<ui::UiAction> actions;
    ui::ScreenContext ctx{.actions = actions};
    // "standard" is the screen as constructed; one Tab away from it lies the other choice.
    screen->handle_input(ctx, {.kind = ui::InputActionKind::KeyTab, .code = 0, .value = {}});
  }
  return screen;
}

// Fills a drop pod menu with as many entries of each kind as asked for. The one map with its three
// regions is added whatever the counts are, which drop_picker_fixture relies on when it asks for 0
// of everything.
proto::menu_state::DropPod drop_pod_state(std::size_t missions, std::size_t keys, std::size_t locations) {
  using namespace proto;
  constexpr std::size_t kMissionIds = 13;
  constexpr std::size_t kFirstLocationMap = 6;
  constexpr std::size_t kLocationMaps = 7;
  menu_state::DropPod state;
  for (std::size_t i = 0; i < missions; ++i) {
    // The ids repeat after 13 entries, so mission index 13 has id 0 again, but its title "Yard
    // Sweep 14" stays its own.
    state.missions.push_back({static_cast<MissionId>(i % kMissionIds), MapTemplate::IndustrialComplex,
                              "Clear the loading yard of raiders and recover the manifest",
                              "Yard Sweep " + std::to_string(i + 1)});
  }
  for (std::size_t i = 0; i < keys; ++i) {
    ExpeditionKeyEntry key;
    key.key.key_id = 100 + i;
    key.key.name = "Sealed Vault " + std::to_string(i + 1);
    key.key.difficulty = KeyDifficulty::Veteran;
    key.key.rarity = Rarity::Rare;
    // Keys stand side by side in row 1, with the index as column. The column is a single byte; the
    // largest fixture asks for 100 keys, which fits.
    key.cell = GridPoint{static_cast<std::uint8_t>(i), 1};
    key.aux_option = static_cast<std::uint8_t>(7);
    state.expedition_keys.push_back(key);
  }
  for (std::size_t i = 0; i < locations; ++i) {
    LocationSummary location;
    // Runs through the map values 6 to 12 and starts over: location index 8 gives 6 + 8 % 7 = 7.
    // The name follows the map, so it repeats too.
    location.map = static_cast<MapTemplate>(kFirstLocationMap + i % kLocationMaps);
    location.name = std::string(map_display_name(location.map));
    location.description = "Dust storms roll over abandoned pumping stations and a collapsed rail yard.";
    location.size_label = "Large";
    location.extraction_points = 3;
    location.max_players = 8;
    state.locations.push_back(location);
  }
  MapRegions regions;
  regions.map = MapTemplate::IndustrialComplex;
  regions.default_label = "Main Gate";
  // drop_picker_fixture continues these ids with 501 + index, so they have to stay in an unbroken
  // row.
  regions.regions = {{RegionId{501}, "Smelter Row", {}, {}, 0},
                     {RegionId{502}, "Cooling Towers", {}, {}, 0},
                     {RegionId{503}, "Rail Depot", {}, {}, 0}};
  state.map_regions.push_back(regions);
  return state;
}

proto::WorldSnapshot local_player_snapshot(std::uint64_t player_id, bool armed) {
  proto::WorldSnapshot snapshot;
  snapshot.local_player.player_id = player_id;
  // Unarmed leaves the weapon at its default. The launch fixtures use this difference to lead to
  // the starter loadout or to the player's own gear.
  if (armed) snapshot.local_player.weapon_type = ItemKind(ItemKindTag::WeaponViper);
  return snapshot;
}

namespace {

std::string_view launch_step_name(screens::LaunchStep step) {
  using screens::LaunchStep;
  // There is no default case, which lets a compiler warn when a step is added and has no name
  // here. The line after the switch covers values outside the enum.
  switch (step) {
    case LaunchStep::SelectLocation: return "SelectLocation";
    case LaunchStep::SelectLoadout: return "SelectLoadout";
    case LaunchStep::AwaitingStarterLoadout: return "AwaitingStarterLoadout";
    case LaunchStep::AwaitingCustomLoadout: return "AwaitingCustomLoadout";
    case LaunchStep::LoadoutFailed: return "LoadoutFailed";
    case LaunchStep::LoadoutReady: return "LoadoutReady";
    case LaunchStep::AwaitingParty: return "AwaitingParty";
  }
  return "unknown";
}

// The step each named state of the launch screen stands in.
std::optional<screens::LaunchStep> named_launch_step(std::string_view name) {
  using screens::LaunchStep;
  if (name == "entries-10" || name == "entries-300" || name == "empty" || name == "locations")
    return LaunchStep::SelectLocation;
  if (name == "loadout") return LaunchStep::SelectLoadout;
  if (name == "awaiting-starter") return LaunchStep::AwaitingStarterLoadout;
  if (name == "awaiting-custom") return LaunchStep::AwaitingCustomLoadout;
  // Covers the short failure and the long ones alike, so a new length in failure_length is
  // accepted here as well.
  if (name == "failed" || failure_length(name) != 0) return LaunchStep::LoadoutFailed;
  if (name == "awaiting-party") return LaunchStep::AwaitingParty;
  // LoadoutReady has no fixture name. An empty result makes expedition_launch_fixture return null.
  return std::nullopt;
}

// Drives the launch screen the way a player does: each frame's update reads
// the snapshot and the party first, then the frame's inputs act.
void launch_frame(screens::ExpeditionLaunchScreen& launch, const proto::WorldSnapshot* snapshot,
                  const session::SocialSnapshot* social, const std::vector<ui::InputAction>& inputs) {
  gfx::TextInput text;
  text.screen_w = 1280.0f;
  text.screen_h = 720.0f;
  std::vector<ui::UiAction> actions;
  ui::ScreenContext ctx{.actions = actions, .text = &text};
  ctx.snapshot = snapshot;
  ctx.social = social;
  (void)launch.update(ctx, 0.0f);
  // The inputs of one frame share its context, and come after the update so that they act on the
  // snapshot and party just read.
  for (const auto& input : inputs) launch.handle_input(ctx, input);
}

}  // namespace

LaunchScene expedition_launch_scene(std::string_view name) {
  // These are the states on the way through the player's own gear, which need a weapon in hand. It
  // has to agree with the branches of expedition_launch_fixture.
  const bool own_gear = name == "awaiting-custom" || name == "failed" || failure_length(name) != 0;
  LaunchScene scene{local_player_snapshot(1, own_gear), std::nullopt};
  // The only scene with a party. Elsewhere `social` stays empty and the launch screen is given a
  // null pointer.
  if (name == "awaiting-party") {
    scene.social.emplace();
    scene.social->party = proto::PartyState{1, 1, {}, 4};
  }
  return scene;
}

std::unique_ptr<screens::ExpeditionLaunchScreen> expedition_launch_fixture(std::string_view name) {
  const std::optional<screens::LaunchStep> wanted = named_launch_step(name);
  if (!wanted) return nullptr;
  auto launch = std::make_unique<screens::ExpeditionLaunchScreen>();
  const ui::InputAction accept{.kind = ui::InputActionKind::KeyEnter, .code = 0, .value = {}};
  const LaunchScene scene = expedition_launch_scene(name);
  // Points into `scene`, as `social` does below, so the scene must outlive the frames that are
  // driven with them.
  const proto::WorldSnapshot* player = &scene.world;
  const session::SocialSnapshot* social = scene.social ? &*scene.social : nullptr;
  const std::size_t failure = failure_length(name);
  if (name == "entries-10" || name == "entries-300") {
    const std::size_t count = name == "entries-10" ? 10 : 300;
    // Splits the count in three and gives the remainder to the locations: 10 becomes 3, 3 and 4,
    // and 300 becomes 100 of each.
    launch->apply_menu_state(drop_pod_state(count / 3, count / 3, count - 2 * (count / 3)));
  } else if (name != "empty") {
    // Three missions, two keys and two locations. The indices picked below depend on these
    // numbers.
    launch->apply_menu_state(drop_pod_state(3, 2, 2));
  }
  if (name == "loadout") {
    launch->select_location(0);
  } else if (name == "awaiting-starter" || name == "awaiting-party") {
    // The first permanent location, without a weapon: Standard Issue.
    launch_frame(*launch, player, social, {});
    // Missions take indices 0 to 2 and keys 3 and 4, so 5 is the first location. Changing the
    // counts above moves it.
    launch->select_location(5);
    launch_frame(*launch, player, social, {accept});
    if (name == "awaiting-party") {
      (void)launch->on_client_event(session::client_event::StarterLoadoutReady{});
      // The event only reports the loadout as ready. One more frame is needed for the update to
      // read the party and go on to waiting for it.
      launch_frame(*launch, player, social, {});
    }
  } else if (name == "awaiting-custom" || name == "failed" || failure != 0) {
    // The first mission, with a weapon: the player's own gear.
    launch_frame(*launch, player, social, {});
    // The frame before this one has shown the screen the armed player, which has to be known
    // before the choice is accepted.
    launch->select_location(0);
    launch_frame(*launch, player, social, {accept});
    // The failure is sent only after Enter has asked for the loadout, as it is the answer to that
    // request. The long names differ just in the text.
    if (name == "failed") {
      (void)launch->on_client_event(
          session::client_event::CustomLoadoutFailed{"Your backpack is over the weight limit"});
    } else if (failure != 0) {
      (void)launch->on_client_event(session::client_event::CustomLoadoutFailed{long_failure_message(failure)});
    }
  }
  // A fixture that does not reach its step would draw another picture under
  // its name: the gallery and the tests stop there instead.
  if (launch->step() != *wanted) {
    throw std::logic_error(fmt::format("expedition-launch fixture \"{}\" stops at {} instead of {}", name,
                                       launch_step_name(launch->step()), launch_step_name(*wanted)));
  }
  return launch;
}

std::unique_ptr<screens::DropPickerScreen> drop_picker_fixture(std::string_view name) {
  if (name != "regions-3" && name != "region-2" && name != "regions-12") return nullptr;
  // Asks for no missions, keys or locations, since only the regions are used; front() relies on
  // drop_pod_state adding its map even then.
  proto::MapRegions regions = drop_pod_state(0, 0, 0).map_regions.front();
  if (name == "regions-12") {
    constexpr std::size_t kMany = 12;
    // Goes on after the three existing regions: index 3 becomes id 504, "Sector 4", and index 11
    // becomes id 512.
    for (std::size_t i = regions.regions.size(); i < kMany; ++i) {
      regions.regions.push_back({proto::RegionId{501 + i}, "Sector " + std::to_string(i + 1), {}, {}, 0});
    }
    // Replaces the name "Sector 12", so that one entry in the long list also has a long name.
    regions.regions.back().name = "Northern Reclamation Yard and the Flooded Pump Stations";
  }
  auto picker = std::make_unique<screens::DropPickerScreen>(regions.map, regions.regions,
                                                            regions.default_label, false, 0, true);
  if (name != "regions-3") {
    gfx::TextInput text;
    text.screen_w = 1280.0f;
    text.screen_h = 720.0f;
    std::vector<ui::UiAction> actions;
    ui::ScreenContext ctx{.actions = actions, .text = &text};
    // "region-2" sends two moves of +1 and "regions-12" one of -1. "regions-3" skips this block
    // and stays as constructed.
    const float step = name == "region-2" ? 1.0f : -1.0f;
    for (int i = 0; i < (name == "region-2" ? 2 : 1); ++i) {
      picker->handle_input(ctx, {.kind = ui::InputActionKind::Move, .code = 0, .value = {0.0f, step}});
    }
  }
  return picker;
}

std::vector<screens::PartyReadyScreen::Member> party_members(std::size_t count) {
  static constexpr std::array<std::string_view, 8> kNames = {"Ada", "Brannock", "Cyra", "Dov",
                                                             "Esk", "Faro",     "Grit", "Hollis-Vane"};
  std::vector<screens::PartyReadyScreen::Member> members;
  for (std::size_t i = 0; i < count; ++i) {
    // Ids start at 1 and stay distinct, while names repeat after eight: the ninth member is "Ada"
    // again, with id 9. Only the first entry is flagged, and a count of 0 gives an empty list.
    members.push_back({std::string(kNames[i % kNames.size()]), i + 1, i == 0});
  }
  return members;
}

std::unique_ptr<screens::PartyReadyScreen> party_ready_fixture(std::string_view name) {
  const bool leader = name.starts_with("leader-");
  if (!leader && !name.starts_with("member-")) return nullptr;
  constexpr std::size_t kPrefix = 7;  // "leader-" and "member-"
  // Both prefixes are 7 characters long, so one cut serves either name: "leader-4" leaves "4". The
  // check above makes sure that the name is long enough for it.
  const std::string_view digits = name.substr(kPrefix);
  std::size_t count = 0;
  for (const char c : digits) {
    // The limit is tested before the next digit is added, so the count cannot overflow however
    // long the name is. The largest number that passes is 10009.
    if (c < '0' || c > '9' || count > 1000) return nullptr;
    count = count * 10 + static_cast<std::size_t>(c - '0');
  }
  // Turns away a bare "leader-" as well as "member-0", since a party needs at least one member.
  if (digits.empty() || count == 0) return nullptr;
  // The ids 1 and 2 match those from party_members: 1 is the flagged first entry and 2 the one
  // after it. The region's id and name are those of the first region in drop_pod_state.
  return std::make_unique<screens::PartyReadyScreen>(
      MapTemplate::IndustrialComplex, 1, leader ? 1 : 2, party_members(count), 30,
      proto::drop_target::Region{proto::RegionId{501}}, std::string("Smelter Row"));
}

}  // namespace ferrow::test
