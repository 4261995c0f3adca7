// The whole loop in the client's own main state against the loopback world
// (tools/loopback): real links to the account service, the instance router,
// the social server and the game server, the real screens, the game loop's
// tick, the keys and clicks a player gives. One new guest extracts, one dies,
// one takes the accelerated deployment and meets the friends at home,
// one opens the vault and follows a friend into his hideout, one fires,
// reloads and sends cargo home from the raid, one loots a container and
// brings the item home, one follows a tracked mission from instance to
// instance; and the raid scenario alone answers its menus and opens its
// containers.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/platform/runtime.hpp"
#include "ferrow/test_support/temp_dir.hpp"
#include "ferrow/tools/join_scenario.hpp"
#include "ferrow/tools/loop_tour.hpp"
#include "ferrow/tools/test_server.hpp"

#include "args.hpp"

namespace ferrow::app {
namespace {

using tools::tour::TourRunner;
using tools::tour::TourStep;
using tools::tour::WorldProcess;

constexpr gfx::Point kScreen{1280.0f, 720.0f};
constexpr double kFrameSeconds = 1.0 / 60.0;
// A frame never counts for more than this, as the window's frames do not
// when the program stalls; it stays below the movement latch's 0.2 s.
constexpr double kLongestFrame = 0.1;
constexpr double kTourLimitSeconds = 600.0;

std::string tail_of(const std::filesystem::path& file, std::size_t lines) {
  std::ifstream in(file);
  std::vector<std::string> kept;
  for (std::string line; std::getline(in, line);) {
    kept.push_back(line);
    if (kept.size() > lines) kept.erase(kept.begin());
  }
  std::ostringstream out;
  for (const std::string& line : kept) out << line << '\n';
  return out.str();
}

struct TourResult {
  std::vector<std::string> done;
  std::vector<std::string> stops;
  std::optional<std::string> failure;
  // The texts drawn in each stop's frame.
  std::map<std::string, std::vector<std::string>> texts;
};

std::vector<std::string> texts_of(const gfx::RecordingCanvas& canvas) {
  std::vector<std::string> texts;
  for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) texts.push_back(text.text);
  return texts;
}

bool has(const std::vector<std::string>& texts, std::string_view wanted) {
  return std::find(texts.begin(), texts.end(), wanted) != texts.end();
}

// Plays `steps` in the client started with `argv`, frames paced by the wall clock.
TourResult play_client(std::vector<TourStep> steps, std::vector<std::string> argv) {
  ArgsOutcome parsed = try_parse_args(argv, [](std::string_view) { return std::optional<std::string>(); });
  if (!std::holds_alternative<Args>(parsed)) return {{}, {}, std::get<ArgsExit>(parsed).text, {}};
  MainOptions options;
  options.lines = [](std::string_view) {};
  std::unique_ptr<MainState> state = build_main_state(
      EarlyStart{std::get<Args>(std::move(parsed)), platform::Runtime::create(), gfx::Font::ui()},
      std::move(options));

  TourRunner runner(std::move(steps));
  TourResult result;
  gfx::InputState input;
  gfx::RecordingCanvas canvas;
  const auto start = std::chrono::steady_clock::now();
  const auto seconds = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  double last = 0.0;
  while (!runner.finished() && seconds() < kTourLimitSeconds) {
    const double now = seconds();
    const double dt = std::clamp(now - last, kFrameSeconds / 2.0, kLongestFrame);
    last = now;
    input.begin_frame();
    input.set_screen(kScreen, 1.0f);
    input.set_clock(now, static_cast<float>(dt));
    runner.before_frame(*state, input, now);
    canvas.clear_commands();
    if (!client_frame(*state, input, canvas)) break;
    if (std::optional<std::string> stop = runner.after_frame(*state, input, seconds())) {
      result.stops.push_back(*stop);
      result.texts[*stop] = texts_of(canvas);
    }
    const double spent = seconds() - now;
    if (spent < kFrameSeconds)
      std::this_thread::sleep_for(std::chrono::duration<double>(kFrameSeconds - spent));
  }
  result.done = runner.done_steps();
  result.failure = runner.failure();
  if (!runner.finished() && !result.failure)
    result.failure = "the tour ran out of time at " + runner.current();
  return result;
}

// Plays `steps` in the client against a fresh loopback world.
TourResult play(std::vector<TourStep> steps, const std::filesystem::path& log) {
  Result<WorldProcess> world = WorldProcess::start(FERROW_LOOPBACK, FERROW_TEST_SERVER, log);
  if (!world.ok()) return {{}, {}, world.error().message(), {}};
  return play_client(std::move(steps), world.value().client_argv());
}

TEST(LoopTest, AGuestCraftsRecyclesTurnsInMissionsRaidsExtractsAndFindsTheCraftInStorage) {
  test::TempDir scratch;
  const std::filesystem::path log = scratch.path() / "world.log";
  const TourResult result = play(tools::tour::extraction_tour(), log);
  ASSERT_FALSE(result.failure) << *result.failure << "\nthe world's last lines:\n" << tail_of(log, 40);
  // Every stop was reached, in the order the loop goes.
  EXPECT_EQ(result.stops,
            (std::vector<std::string>{"sign-in", "hideout", "bench", "bench-repaired", "recycler", "missions",
                                      "expedition-launch", "drop-picker", "raid", "extraction-recap",
                                      "hideout-again", "storage", "social"}));
  const std::string world = tail_of(log, 200);
  EXPECT_NE(world.find("extracted with"), std::string::npos) << world;
}

TEST(LoopTest, AGuestWhoDiesInTheRaidSeesTheDeathRecapAndWakesInTheHideout) {
  test::TempDir scratch;
  const std::filesystem::path log = scratch.path() / "world.log";
  const TourResult result = play(tools::tour::death_tour(), log);
  ASSERT_FALSE(result.failure) << *result.failure << "\nthe world's last lines:\n" << tail_of(log, 40);
  EXPECT_EQ(result.stops, (std::vector<std::string>{"sign-in", "hideout", "expedition-launch", "drop-picker",
                                                    "raid", "death-recap", "hideout-after-death"}));
  const std::string world = tail_of(log, 200);
  EXPECT_NE(world.find("died"), std::string::npos) << world;
}

// The accelerated deployment skips the tutorial for a raid at once: the
// guest's social session starts with it, so the friends are there at home.
TEST(LoopTest, AGuestWhoTakesTheAcceleratedDeploymentMeetsFriendsOnlineAtHome) {
  test::TempDir scratch;
  const std::filesystem::path log = scratch.path() / "world.log";
  const TourResult result = play(tools::tour::accelerated_tour(), log);
  ASSERT_FALSE(result.failure) << *result.failure << "\nthe world's last lines:\n" << tail_of(log, 40);
  EXPECT_EQ(result.stops, (std::vector<std::string>{"sign-in", "raid", "death-recap", "hideout-after-death",
                                                    "social"}));
}

std::size_t count_of(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

TEST(LoopTest, AGuestWalksIntoTheHackedVaultFollowsVexIntoHisHideoutAndComesHome) {
  test::TempDir scratch;
  const std::filesystem::path log = scratch.path() / "world.log";
  const TourResult result = play(tools::tour::party_tour(), log);
  ASSERT_FALSE(result.failure) << *result.failure << "\nthe world's last lines:\n" << tail_of(log, 40);
  EXPECT_EQ(result.stops, (std::vector<std::string>{"sign-in", "hideout", "vault", "friend-hideout",
                                                    "social-friend-hideout", "social-home", "hideout-back"}));
  // Followed by the party, left with "Leave Hideout", joined again with
  // "Join", left with the party: each press one request, each answered.
  const std::string world = tail_of(log, 400);
  EXPECT_EQ(count_of(world, "follows Vex into Vex's hideout"), 2u) << world;
  EXPECT_EQ(count_of(world, "visits Vex's hideout"), 2u) << world;
  EXPECT_EQ(count_of(world, "leaves Vex's hideout"), 2u) << world;
  EXPECT_EQ(world.find("timed out"), std::string::npos) << world;
}

TEST(LoopTest, AGuestFiresReloadsLoadsTheFieldPodAndExtracts) {
  test::TempDir scratch;
  const std::filesystem::path log = scratch.path() / "world.log";
  const TourResult result = play(tools::tour::raid_tour(), log);
  ASSERT_FALSE(result.failure) << *result.failure << "\nthe world's last lines:\n" << tail_of(log, 40);
  EXPECT_EQ(result.stops,
            (std::vector<std::string>{"sign-in", "hideout", "expedition-launch", "drop-picker", "raid",
                                      "weapon-loaded", "weapon-fired", "weapon-reloaded", "raid-pod",
                                      "hideout-again"}));
  const std::string world = tail_of(log, 200);
  EXPECT_NE(world.find("extracted with"), std::string::npos) << world;
}

// The raid has loot: E beside the weapon locker opens it with its items on
// two pages, an item dragged from the second into the backpack comes home
// with the extraction and lies in storage.
TEST(LoopTest, AGuestLootsTheWeaponLockerExtractsAndFindsTheItemInStorage) {
  test::TempDir scratch;
  const std::filesystem::path log = scratch.path() / "world.log";
  const TourResult result = play(tools::tour::loot_tour(), log);
  ASSERT_FALSE(result.failure) << *result.failure << "\nthe world's last lines:\n" << tail_of(log, 40);
  EXPECT_EQ(result.stops, (std::vector<std::string>{"sign-in", "hideout", "expedition-launch", "drop-picker",
                                                    "raid", "locker", "loot", "loot-page", "loot-taken",
                                                    "extraction-recap", "hideout-again", "storage-loot"}));
  EXPECT_TRUE(has(result.texts.at("locker"), "[E] Weapon Locker"));
  EXPECT_TRUE(has(result.texts.at("loot"), "WEAPON LOCKER"));
}

// Missions are the player's across instances: the one tracked while
// another came first is the one the HUD follows in a friend's hideout, at
// home, in a raid and home again, and P lists them everywhere.
TEST(LoopTest, ATrackedMissionIsFollowedThroughAFriendsHideoutARaidAndHome) {
  test::TempDir scratch;
  const std::filesystem::path log = scratch.path() / "world.log";
  const TourResult result = play(tools::tour::tracker_tour(), log);
  ASSERT_FALSE(result.failure) << *result.failure << "\nthe world's last lines:\n" << tail_of(log, 40);
  EXPECT_EQ(result.stops,
            (std::vector<std::string>{"sign-in", "hideout", "tracked", "friend-hideout", "friend-tracker",
                                      "friend-missions", "hideout-back", "home-tracker", "expedition-launch",
                                      "drop-picker", "raid", "raid-tracker", "raid-missions", "death-recap",
                                      "hideout-after-death", "home-again-tracker"}));
  for (const std::string stop :
       {"tracked", "friend-tracker", "home-tracker", "raid-tracker", "home-again-tracker"}) {
    const std::vector<std::string>& texts = result.texts.at(stop);
    EXPECT_TRUE(has(texts, "Salvage Drill")) << stop;
    EXPECT_FALSE(has(texts, "Workshop Warm-up")) << stop;
  }
  for (const std::string stop : {"friend-missions", "raid-missions"}) {
    const std::vector<std::string>& texts = result.texts.at(stop);
    EXPECT_TRUE(has(texts, "MISSION TRACKER")) << stop;
    EXPECT_TRUE(has(texts, "Salvage Drill")) << stop;
    EXPECT_TRUE(has(texts, "Workshop Warm-up")) << stop;
    EXPECT_FALSE(has(texts, "No missions available.")) << stop;
  }
}

// Signed out and in again, the player finds the mission tracked as it was:
// the HUD's tracker follows it, and P and the operations terminal say it is
// the tracked one.
TEST(LoopTest, AfterSigningOutAndInTheHudPAndTheTerminalNameTheSameTrackedMission) {
  test::TempDir scratch;
  const std::filesystem::path log = scratch.path() / "world.log";
  const TourResult result = play(tools::tour::sign_in_again_tour(), log);
  ASSERT_FALSE(result.failure) << *result.failure << "\nthe world's last lines:\n" << tail_of(log, 40);
  EXPECT_EQ(result.stops,
            (std::vector<std::string>{"hideout", "tracked", "signed-out", "hideout-after-sign-in",
                                      "signed-in-tracker", "signed-in-missions", "signed-in-terminal"}));
  for (const std::string stop : {"tracked", "signed-in-tracker"}) {
    const std::vector<std::string>& texts = result.texts.at(stop);
    EXPECT_TRUE(has(texts, "Salvage Drill")) << stop;
    EXPECT_FALSE(has(texts, "Workshop Warm-up")) << stop;
  }
  // Both select Salvage Drill first: its Track button reads "Tracked".
  for (const std::string stop : {"signed-in-missions", "signed-in-terminal"}) {
    const std::vector<std::string>& texts = result.texts.at(stop);
    EXPECT_TRUE(has(texts, "Salvage Drill")) << stop;
    EXPECT_TRUE(has(texts, "Tracked")) << stop;
    EXPECT_FALSE(has(texts, "Track")) << stop;
  }
}

// Leaving a raid asks first: the window's close asks what Exit Game asks
// and Escape keeps the player playing; Log Out, reached by the keys after the
// settings, names what is lost; Escape keeps the player in the raid, Enter
// logs out; signed in again, the player is told at home what became of the
// raid.
TEST(LoopTest, LoggingOutOfARaidAsksFirstAndTheNextSignInTellsWhatBecameOfTheRaid) {
  test::TempDir scratch;
  const std::filesystem::path log = scratch.path() / "world.log";
  const TourResult result = play(tools::tour::leave_raid_tour(), log);
  ASSERT_FALSE(result.failure) << *result.failure << "\nthe world's last lines:\n" << tail_of(log, 40);
  EXPECT_EQ(result.stops,
            (std::vector<std::string>{"hideout", "expedition-launch", "drop-picker", "raid", "raid-close-question",
                                      "raid-close-stayed", "raid-log-out-question", "raid-menu-kept", "signed-out",
                                      "hideout-after-sign-in", "told-left-raid"}));
  const std::vector<std::string>& closing = result.texts.at("raid-close-question");
  EXPECT_TRUE(has(closing, "EXIT GAME"));
  EXPECT_TRUE(has(closing, "CANCEL"));
  EXPECT_FALSE(has(result.texts.at("raid-close-stayed"), "CANCEL"));
  const std::vector<std::string>& question = result.texts.at("raid-log-out-question");
  EXPECT_TRUE(has(question, "LOG OUT"));
  EXPECT_TRUE(has(question, "CANCEL"));
  EXPECT_FALSE(has(result.texts.at("raid-menu-kept"), "CANCEL"));
  EXPECT_TRUE(has(result.texts.at("told-left-raid"), "You left the raid"));
}

// A party drop with Nyx, the stranger made a friend: the ready check names
// the zone the picker showed, Nyx answers it and the party drops.
TEST(LoopTest, APartyDropWithNyxNamesThePickersZoneAndLaunches) {
  test::TempDir scratch;
  const std::filesystem::path log = scratch.path() / "world.log";
  const TourResult result = play(tools::tour::party_drop_tour(), log);
  ASSERT_FALSE(result.failure) << *result.failure << "\nthe world's last lines:\n" << tail_of(log, 40);
  EXPECT_EQ(result.stops, (std::vector<std::string>{"sign-in", "hideout", "social-nyx", "expedition-launch",
                                                    "drop-picker", "ready-check", "party-raid"}));
  const std::vector<std::string>& drop_picker = result.texts.at("drop-picker");
  EXPECT_TRUE(has(drop_picker, "Settlement Gate"));
  const std::vector<std::string>& ready = result.texts.at("ready-check");
  EXPECT_TRUE(has(ready, "Drop: Settlement Gate"));
  EXPECT_TRUE(has(ready, "Nyx"));
}

// What the player owns stays the player's: a stack dropped in the hideout
// shows on the GROUND pane and is taken back, the quick slot's key keeps the
// bandage shown in the HUD's slot (nothing hurt the player, so it heals
// nothing), and the cargo pod loaded in the raid and not launched comes home
// with the extraction at its pad.
TEST(LoopTest, AGuestDropsAndPicksUpUsesAQuickSlotAndBringsTheLoadedPodHome) {
  test::TempDir scratch;
  const std::filesystem::path log = scratch.path() / "world.log";
  const TourResult result = play(tools::tour::belongings_tour(), log);
  ASSERT_FALSE(result.failure) << *result.failure << "\nthe world's last lines:\n" << tail_of(log, 40);
  EXPECT_EQ(result.stops,
            (std::vector<std::string>{"sign-in", "hideout", "ground-dropped", "ground-taken",
                                      "hud-quick-slot", "bandage-kept", "expedition-launch", "drop-picker",
                                      "raid", "raid-pod", "extraction-recap", "hideout-again"}));
  // The HUD draws the slot's count where the snapshot has it.
  EXPECT_TRUE(has(result.texts.at("hud-quick-slot"), "2"));
  EXPECT_TRUE(has(result.texts.at("bandage-kept"), "Already at full health"));
  EXPECT_TRUE(has(result.texts.at("bandage-kept"), "The Bandage stays in its slot."));
}

// The raid scenario alone, as `scripts/run --raid` plays it: the client in
// direct mode, the server's menus answered, and a container that the focus
// offers opened with E.
TEST(LoopTest, TheRaidAloneAnswersTheInventoryAndTheMissionTrackerAndOpensTheWeaponLocker) {
  constexpr std::uint64_t kPlayer = 7;
  tools::TestServerOptions options;
  options.auth = tools::AuthReply::accept(kPlayer);
  options.on_command = tools::join_scenario_commands();
  auto started = tools::TestServer::start(options);
  ASSERT_TRUE(started.ok()) << started.error().message();
  const std::unique_ptr<tools::TestServer> server = std::move(started).value();
  std::atomic<bool> stop{false};
  std::thread serving(
      [&] { tools::serve_clients_in_turn(*server, tools::raid_scenario_options(kPlayer), stop, {}); });
  const TourResult result = play_client(tools::tour::raid_alone_tour(),
                                        {"ferrow-client", "--direct", "--server-addr", server->address()});
  stop.store(true);
  serving.join();
  ASSERT_FALSE(result.failure) << *result.failure;
  EXPECT_EQ(result.stops, (std::vector<std::string>{"raid", "inventory", "missions", "locker", "loot"}));
  EXPECT_FALSE(has(result.texts.at("inventory"), "Loading...")) << "the inventory's menu did not arrive";
  EXPECT_TRUE(has(result.texts.at("missions"), "No missions available."));
  EXPECT_TRUE(has(result.texts.at("locker"), "[E] Weapon Locker"));
  EXPECT_TRUE(has(result.texts.at("loot"), "WEAPON LOCKER"));
}

}  // namespace
}  // namespace ferrow::app
