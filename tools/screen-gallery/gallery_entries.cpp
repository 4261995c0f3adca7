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
#include "dialogs_page.hpp"
#include "game_stand_in.hpp"
#include "hud_frame_pages.hpp"
#include "hud_pages.hpp"
#include "inventory_page.hpp"
#include "inventory_screen_page.hpp"
#include "missions_page.hpp"
#include "widgets_page.hpp"
#include "world_pages.hpp"
#include "ferrow/ui/render_state.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"

namespace ferrow::tools::gallery {
namespace {

using ui::make_placeholder_screen;
using ui::Screen;
using ui::ScreenKind;

// A placeholder screen of one kind, labelled with the screen's title.
template <ScreenKind Kind>
std::unique_ptr<Screen> placeholder(std::string_view fixture) {
  // A placeholder has one state. Null for any other name makes EntryView::make() give no view, so
  // a mistyped fixture is not mistaken for the default.
  if (!fixture.empty()) return nullptr;
  return make_placeholder_screen(Kind, std::string(ui::screen_kind_name(Kind)));
}

// The widget sample page; it has no fixtures.
bool widgets(gfx::Canvas& canvas, gfx::Point size, std::string_view fixture) {
  // Refuses before drawing, and EntryView::frame() passes the false on to its caller.
  if (!fixture.empty()) return false;
  draw_widgets_page(canvas, gfx::Font::ui(), size);
  return true;
}

// A HUD page without fixtures.
template <void (*Draw)(gfx::Canvas&, const gfx::Font&, gfx::Point)>
bool hud_page(gfx::Canvas& canvas, gfx::Point size, std::string_view fixture) {
  // The page is a template argument, so each use becomes a function of its own with the signature
  // the table stores. Pages of this shape take the font as well as the size.
  if (!fixture.empty()) return false;
  Draw(canvas, gfx::Font::ui(), size);
  return true;
}

// The party list: "" a party of five, "guest" a guest's party with a long
// callsign beside the guest's own name.
constexpr std::array<std::string_view, 2> kPartyStatusFixtures{"", "guest"};
// The array above only lists names for the table; this chain decides which are accepted. A name
// added there but not here would be listed and then refused with false.
bool party_status_page(gfx::Canvas& canvas, gfx::Point size, std::string_view fixture) {
  if (fixture.empty()) {
    draw_party_status_page(canvas, gfx::Font::ui(), size);
  } else if (fixture == "guest") {
    draw_party_status_guest_page(canvas, gfx::Font::ui(), size);
  } else {
    return false;
  }
  return true;
}

// The chat page: "" the channels and a short line, "long-input" a line far
// longer than the input box, "scrolled-back" a log longer than it shows, read
// from its first line.
constexpr std::array<std::string_view, 3> kChatFixtures{"", "long-input", "scrolled-back"};
// Each state has its own drawing function, and the text compared here has to match the array above
// letter for letter.
bool chat_page(gfx::Canvas& canvas, gfx::Point size, std::string_view fixture) {
  if (fixture.empty()) {
    draw_chat_page(canvas, gfx::Font::ui(), size);
  } else if (fixture == "long-input") {
    draw_chat_long_input_page(canvas, gfx::Font::ui(), size);
  } else if (fixture == "scrolled-back") {
    draw_chat_scrolled_back_page(canvas, gfx::Font::ui(), size);
  } else {
    return false;
  }
  return true;
}

// The HUD stage: "" a guest's busy hideout frame, "station-chat" the station
// prompt over a tall open chat, "tracker-panel-f3" the tracker of three
// objectives with the players panel and the network overlay, "lit-floor" the
// same on a hideout room's light floor, "jammed-pad" a jammed weapon at an
// extraction pad, "unlocking-chat" a vault hack's panel with the chat open.
constexpr std::array<std::string_view, 6> kHudStageFixtures{"",          "station-chat", "tracker-panel-f3",
                                                            "lit-floor", "jammed-pad",   "unlocking-chat"};
// Chooses one whole frame by name; the stage functions take no font, unlike the single HUD parts.
// A new state needs its name in the array, its size raised and a branch here.
bool hud_stage_page(gfx::Canvas& canvas, gfx::Point size, std::string_view fixture) {
  if (fixture.empty()) {
    draw_hud_stage_page(canvas, size);
  } else if (fixture == "station-chat") {
    draw_hud_station_chat_page(canvas, size);
  } else if (fixture == "tracker-panel-f3") {
    draw_hud_tracker_panel_page(canvas, size);
  } else if (fixture == "lit-floor") {
    draw_hud_lit_floor_page(canvas, size);
  } else if (fixture == "jammed-pad") {
    draw_hud_jammed_pad_page(canvas, size);
  } else if (fixture == "unlocking-chat") {
    draw_hud_unlocking_chat_page(canvas, size);
  } else {
    return false;
  }
  return true;
}

// A world picture page without fixtures.
template <void (*Draw)(gfx::Canvas&, gfx::Point)>
bool world_page(gfx::Canvas& canvas, gfx::Point size, std::string_view fixture) {
  // The counterpart of hud_page for drawing functions that take no font. Both refuse a named
  // fixture, so their table entries list none.
  if (!fixture.empty()) return false;
  Draw(canvas, size);
  return true;
}

// The sign-in screen in one of its fixture states; "idle" by default.
std::unique_ptr<Screen> login(std::string_view fixture) {
  // The default is not applied here but comes from the entry's fixture field; an empty name would
  // go to the test fixture as it is.
  return test::login_fixture(fixture);
}

// The recaps and account overlays in their fixture states.
std::unique_ptr<Screen> death(std::string_view fixture) {
  // The name is a state of the recap, such as "3" or "40-scrolled", and is passed on as text
  // without being parsed here.
  return test::death_fixture(fixture);
}
std::unique_ptr<Screen> extraction(std::string_view fixture) {
  // Its states are listed apart from the death recap's, as "guest" and "secured" occur only here.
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
  // A row count for the ordinary look of the panel.
  constexpr std::size_t kNormalRows = 12;
  // More than 160 times the normal count, so a layout that fails to clip or scroll its rows shows
  // it.
  constexpr std::size_t kHostileRows = 2000;
  test::ProbeOptions options;
  if (fixture.empty()) {
    options.rows = kNormalRows;
  } else if (fixture == "hostile") {
    options.rows = kHostileRows;
  } else {
    // Returned before a screen is built, so an unknown name never gets a panel with the options'
    // default row count.
    return nullptr;
  }
  return test::probe_root(options);
}

// The station screens in their test fixtures' states.
std::unique_ptr<Screen> hack_terminal(std::string_view fixture) {
  return test::hack_terminal_fixture(fixture);
}
std::unique_ptr<Screen> pad_choice(std::string_view fixture) {
  // This screen has no named states, so the empty name is the one accepted.
  if (!fixture.empty()) return nullptr;
  // Built directly rather than by a named fixture, with the pad the station fixtures share.
  return std::make_unique<screens::PadChoiceScreen>(test::kFixturePad);
}
std::unique_ptr<Screen> recycler(std::string_view fixture) {
  return test::recycler_fixture(fixture);
}
std::unique_ptr<Screen> crafting_bench(std::string_view fixture) {
  // Also reached by other names through notices_screen(), which asks the same fixture for "scan"
  // and "modify".
  return test::crafting_bench_fixture(fixture);
}

// The social overlay and what its frames carry.
std::unique_ptr<Screen> social(std::string_view fixture) {
  return test::social_fixture(fixture);
}
// Runs before the screen is made, as EntryView::make() calls the scene first. It fills the view's
// render state, from which each frame's context takes the social data, roster, name and world.
void social_scene(std::string_view fixture, ui::RenderState& render) {
  std::optional<test::SocialScene> scene = test::social_scene(fixture);
  // An unknown name leaves the render state untouched; whether the entry can be drawn is decided
  // by the screen function, not here.
  if (!scene) return;
  render.social_snapshot = std::move(scene->social);
  render.roster = std::move(scene->roster);
  render.display_name = std::move(scene->display_name);
  // Set only when the scene has a world; otherwise the pointer stays null and the screen gets no
  // snapshot. The world is moved into shared, constant storage, so the frames read one copy.
  if (scene->world) render.snapshot = std::make_shared<const proto::WorldSnapshot>(std::move(*scene->world));
}

// The controls help: "standard" over the game's placeholder, "guest" over the
// HUD of a guest in the hideout (its guest bar along the window's top).
std::unique_ptr<Screen> controls_help(std::string_view fixture) {
  // "guest" is the same help screen as "standard"; the difference lies in the root beneath it.
  // Other names pass through unchanged, so the test fixture still judges them.
  return test::controls_help_fixture(fixture == "guest" ? "standard" : fixture);
}
std::unique_ptr<Screen> controls_help_root(std::string_view fixture) {
  // Null is no failure here: EntryView::make() then puts the plain game placeholder under the
  // overlay.
  if (fixture != "guest") return nullptr;
  return make_game_stand_in({});
}

// Notice cards arriving while a station or the social screen is open: the
// game screen draws them over every screen, clear of their controls (the
// panel's close box, the rows' buttons, the cargo pod's cells).
constexpr std::array<std::string_view, 5> kNoticeFixtures{"crafting-scan", "crafting-modify", "social-friends",
                                                          "social-party", "cargo-pad"};
std::unique_ptr<Screen> notices_screen(std::string_view fixture) {
  // Each notice fixture borrows a state of another screen: "crafting-scan" becomes the bench's
  // "scan". Renaming a state in those fixtures means changing it here as well.
  if (fixture == "crafting-scan") return test::crafting_bench_fixture("scan");
  if (fixture == "crafting-modify") return test::crafting_bench_fixture("modify");
  // The state name must be the one notices_scene() uses for the same fixture, or the screen and
  // the social data under it would come from different scenes.
  if (fixture == "social-friends") return test::social_fixture("friends-30");
  if (fixture == "social-party") return test::social_fixture("party-leader");
  if (fixture == "cargo-pad") return test::cargo_pad_fixture("loaded");
  // An unlisted name gets no screen, and so no view.
  return nullptr;
}
void notices_scene(std::string_view fixture, ui::RenderState& render) {
  // The social states need their friends, party and roster in the render state. The bench and
  // cargo pad fixtures match neither test and keep it as it was.
  if (fixture == "social-friends") social_scene("friends-30", render);
  if (fixture == "social-party") social_scene("party-leader", render);
}
std::unique_ptr<Screen> notices_root(std::string_view /*fixture*/) {
  // The same three cards serve each fixture, which is why the name is ignored. EntryView::make()
  // asks for this root only when the screen is an overlay; a screen that is not one would appear
  // without the cards.
  return make_game_stand_in({{0, "Blueprint scanned", "Viper frame added to your blueprints"},
                             {32, "Cargo launched", "3 items on their way to your hideout"},
                             {35, "Vex is online", ""}});
}

// The local player and party the launch screen's states are drawn with.
// The settings' account: its display name and whether it is a guest's.
void settings_scene(std::string_view fixture, ui::RenderState& render) {
  // The account is looked up by the same fixture name as the screen, so both describe the same
  // state.
  const test::FixtureAccount account = test::settings_fixture_account(fixture);
  // Copied into a string of its own, because the render state outlives this local account.
  render.display_name = std::string(account.display_name);
  render.is_guest = account.is_guest;
}

// Supplies the world snapshot and social data that the launch screen reads through its context.
// Unlike social_scene() there is no empty result to check, so both are set for whatever name is
// given.
void expedition_launch_scene(std::string_view fixture, ui::RenderState& render) {
  test::LaunchScene scene = test::expedition_launch_scene(fixture);
  // The scene is a local value, so its parts can be moved out instead of copied.
  render.snapshot = std::make_shared<const proto::WorldSnapshot>(std::move(scene.world));
  render.social_snapshot = std::move(scene.social);
}

// The loading gate's fixtures of a signed-in guest.
void loading_gate_scene(std::string_view fixture, ui::RenderState& render) {
  // The prefix covers "signed-in", "signed-in-2000", "signed-in-raid" and "signed-in-timed-out";
  // "guest-question" has to be named by itself. For the rest, such as "failed", no name is set and
  // the guest flag is left alone.
  if (!fixture.starts_with("signed-in") && fixture != "guest-question") return;
  render.display_name = "Guest-4821";
  render.is_guest = true;
}
SignIn loading_gate_sign_in(std::string_view fixture) {
  // The same test as in loading_gate_scene(), and the two must change together: otherwise a state
  // could show a guest's name without an access token, or hold a token without a name.
  if (!fixture.starts_with("signed-in") && fixture != "guest-question") return {};
  // EntryView keeps these values and copies each one that is present into the context of every
  // frame.
  return {"tok", "https://router.test", "https://auth.test"};
}

// A screen built by a named-state fixture; null for an unknown name.
template <class T, std::unique_ptr<T> (*Make)(std::string_view)>
std::unique_ptr<Screen> fixture_screen(std::string_view fixture) {
  // The wrapper is needed because a function returning a pointer to the derived screen cannot be
  // stored where one returning a base screen pointer is expected. The returned pointer itself
  // converts, and null stays null.
  return Make(fixture);
}

// The fixtures the layout check draws, per entry with more than its default.
constexpr std::array<std::string_view, 2> kProbeFixtures{"", "hostile"};
// The size in these arrays is written by hand. Too many names fail to compile, but too few leave
// empty names at the end: a size of 6 with these five would add "", which is passed to the fixture
// as a state of its own.
constexpr std::array<std::string_view, 5> kLoginFixtures{"idle", "register", "authenticating", "discord-waiting",
                                                         "failed"};
// "locked" is also the entry's default, and is listed so that a run over the array includes it.
constexpr std::array<std::string_view, 5> kHackTerminalFixtures{"locked", "connecting", "no-answer", "unlocked",
                                                                 "hacking"};
// The list has to repeat the default "items-40", as the array and the entry's fixture field are
// independent.
constexpr std::array<std::string_view, 8> kRecyclerFixtures{"items-40", "loading", "no-answer", "empty",
                                                            "scrolled", "pending", "result",    "message"};
// The entry names no default, so the empty name stands for it and draw_cargo_pad_page() draws it
// as "loaded". "dragging" also starts from "loaded"; the other names go to the test fixture
// unchanged.
constexpr std::array<std::string_view, 8> kCargoPadFixtures{"",     "dragging",    "loading",       "no-answer",
                                                            "empty-pod", "full", "over-weight", "full-inventory"};
// Five of the fifteen, the four "signed-in" names and "guest-question", run with a guest's name
// and sign-in values; the other ten run without. A new name beginning with "signed-in" joins the
// first group without further change.
constexpr std::array<std::string_view, 15> kLoadingGateFixtures{
    "failed",         "resolving",      "retrying",       "connecting",          "loading-world",
    "synchronizing",  "ready",          "failed-long",    "failed-300",          "failed-2000",
    "signed-in",      "signed-in-2000", "signed-in-raid", "signed-in-timed-out", "guest-question"};
// The names go straight to the test fixture, so a wrong one shows up as a null screen rather than
// a compile error.
constexpr std::array<std::string_view, 5> kIntroConnectFixtures{"failed", "requesting", "failed-300",
                                                                "failed-2000", "failed-2000-end"};
constexpr std::array<std::string_view, 2> kTutorialChoiceFixtures{"standard", "accelerated"};
// "scan" and "modify" are used by notices_screen() too, so renaming either affects the notices
// entry.
constexpr std::array<std::string_view, 9> kCraftingBenchFixtures{
    "fabricate-40", "failure", "scan", "scan-60", "read-only", "repair", "modify", "modify-40", "no-answer"};
// These are handled by a page function, so an unknown name is reported by a false from the frame,
// not by a missing view.
constexpr std::array<std::string_view, 6> kMissionsFixtures{"scrolled",    "ready",    "tracker",
                                                            "four-rewards", "reward-wrap", "no-answer"};
// Each name is used twice, once for the scene's world and party and once for the screen, so both
// test functions have to know it.
constexpr std::array<std::string_view, 11> kExpeditionLaunchFixtures{
    "locations", "empty",      "entries-10",  "entries-300",   "loadout", "awaiting-starter", "awaiting-custom",
    "failed",    "failed-300", "failed-2000", "awaiting-party"};
constexpr std::array<std::string_view, 3> kDropPickerFixtures{"regions-3", "region-2", "regions-12"};
constexpr std::array<std::string_view, 4> kPartyReadyFixtures{"member-3", "member-1", "leader-3", "leader-8"};
constexpr std::array<std::string_view, 5> kPauseMenuFixtures{"standard", "no-exit", "raid-exit", "guest-exit",
                                                              "guest-raid-log-out"};
// Both names also select the account that settings_scene() puts into the render state.
constexpr std::array<std::string_view, 2> kSettingsFixtures{"signed-in", "guest"};
// The second name changes the root, not the help screen.
constexpr std::array<std::string_view, 2> kControlsHelpFixtures{"standard", "guest"};
constexpr std::array<std::string_view, 3> kTimedNoticeFixtures{"long", "short", "empty"};
// "party-leader" and "friends-30" also serve the notices entry, as both its screen and its scene.
constexpr std::array<std::string_view, 10> kSocialFixtures{
    "party-leader", "party-member", "party-visit", "invites",     "kick-dialog",
    "join-dialog",  "friends-30",   "search-5",    "no-snapshot", "link-lost"};
// Used by the death entry alone. The names are text: "40-scrolled" is a separate state, not an
// option added to "40".
constexpr std::array<std::string_view, 4> kRecapFixtures{"3", "0", "40", "40-scrolled"};
constexpr std::array<std::string_view, 5> kExtractionFixtures{"3", "0", "40", "guest", "secured"};
constexpr std::array<std::string_view, 3> kUpgradeFixtures{"idle", "pending", "failed"};
constexpr std::array<std::string_view, 5> kAccountSettingsFixtures{"display-name", "none", "password", "error-300",
                                                                   "error-2000"};
// The first is the short notice. The two longest ones share a text of 2000 characters and differ
// in the line they start from.
constexpr std::array<std::string_view, 5> kDialogsFixtures{"", "long-message", "longest-message",
                                                          "longest-message-end", "confirm"};
// The entry sets no default fixture, so the empty name belongs in the list like the others.
constexpr std::array<std::string_view, 14> kInventoryFixtures{
    "",           "loading",      "no-answer",       "refused",       "backpack",       "full-backpack",  "storage",       "loot",
    "storage-3-pages", "loot-3-pages", "loot-empty-page", "hostile-grid", "drag-over-slot", "ground"};

// An entry draws by a screen or by a page; those written by position pass a null screen to reach
// the page field. Fields given by name must keep their declared order, or the line does not
// compile. Entries refer to the arrays above, which last as long as the program. Names should stay
// distinct, since a search stops at the first match and would hide a later one. The array's length
// follows from the list.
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
    GalleryEntry{.name = "screen-probe", .screen = probe, .fixtures = kProbeFixtures},
    GalleryEntry{.name = "login", .screen = login, .fixture = "idle", .fixtures = kLoginFixtures},
    GalleryEntry{.name = "hack-terminal", .screen = hack_terminal, .fixture = "locked",
                 .fixtures = kHackTerminalFixtures},
    GalleryEntry{.name = "recycler", .screen = recycler, .fixture = "items-40", .fixtures = kRecyclerFixtures},
    GalleryEntry{"pad-choice", pad_choice},
    GalleryEntry{.name = "cargo-pad", .page = tools::draw_cargo_pad_page, .fixtures = kCargoPadFixtures},
    GalleryEntry{.name = "loading-gate",
                 .screen = fixture_screen<screens::LoadingGateScreen, test::loading_gate_fixture>,
                 .fixture = "failed",
                 .scene = loading_gate_scene,
                 .fixtures = kLoadingGateFixtures,
                 .sign_in = loading_gate_sign_in},
    GalleryEntry{.name = "intro-connect",
                 .screen = fixture_screen<screens::IntroConnectScreen, test::intro_connect_fixture>,
                 .fixture = "failed",
                 .fixtures = kIntroConnectFixtures},
    GalleryEntry{.name = "tutorial-choice",
                 .screen = fixture_screen<screens::TutorialChoiceScreen, test::tutorial_choice_fixture>,
                 .fixture = "standard",
                 .fixtures = kTutorialChoiceFixtures},
    GalleryEntry{.name = "crafting-bench", .screen = crafting_bench, .fixture = "fabricate-40",
                 .fixtures = kCraftingBenchFixtures},
    GalleryEntry{.name = "missions", .page = tools::draw_missions_page, .fixture = "scrolled",
                 .fixtures = kMissionsFixtures},
    GalleryEntry{.name = "expedition-launch",
                 .screen = fixture_screen<screens::ExpeditionLaunchScreen, test::expedition_launch_fixture>,
                 .fixture = "locations",
                 .scene = expedition_launch_scene,
                 .fixtures = kExpeditionLaunchFixtures},
    GalleryEntry{.name = "drop-picker",
                 .screen = fixture_screen<screens::DropPickerScreen, test::drop_picker_fixture>,
                 .fixture = "regions-3",
                 .fixtures = kDropPickerFixtures},
    GalleryEntry{.name = "party-ready",
                 .screen = fixture_screen<screens::PartyReadyScreen, test::party_ready_fixture>,
                 .fixture = "member-3",
                 .fixtures = kPartyReadyFixtures},
    GalleryEntry{.name = "pause-menu",
                 .screen = fixture_screen<screens::PauseMenuScreen, test::pause_menu_fixture>,
                 .fixture = "standard",
                 .fixtures = kPauseMenuFixtures},
    GalleryEntry{.name = "settings",
                 .screen = fixture_screen<screens::SettingsScreen, test::settings_fixture>,
                 .fixture = "signed-in",
                 .scene = settings_scene,
                 .fixtures = kSettingsFixtures},
    GalleryEntry{.name = "controls-help",
                 .screen = controls_help,
                 .fixture = "standard",
                 .fixtures = kControlsHelpFixtures,
                 .root = controls_help_root},
    GalleryEntry{.name = "notices",
                 .screen = notices_screen,
                 .fixture = "crafting-scan",
                 .scene = notices_scene,
                 .fixtures = kNoticeFixtures,
                 .root = notices_root},
    GalleryEntry{.name = "timed-notice",
                 .screen = fixture_screen<screens::TimedNoticeScreen, test::timed_notice_fixture>,
                 .fixture = "long",
                 .fixtures = kTimedNoticeFixtures},
    GalleryEntry{.name = "social", .screen = social, .fixture = "party-leader", .scene = social_scene,
                 .fixtures = kSocialFixtures},
    GalleryEntry{.name = "death", .screen = death, .fixture = "3", .fixtures = kRecapFixtures},
    GalleryEntry{.name = "extraction-success", .screen = extraction, .fixture = "3",
                 .fixtures = kExtractionFixtures},
    GalleryEntry{.name = "account-upgrade", .screen = account_upgrade, .fixture = "idle",
                 .fixtures = kUpgradeFixtures},
    GalleryEntry{.name = "account-settings", .screen = account_settings, .fixture = "display-name",
                 .fixtures = kAccountSettingsFixtures},
    GalleryEntry{"widgets", nullptr, widgets},
    GalleryEntry{.name = "dialogs", .page = tools::draw_dialogs_page, .fixtures = kDialogsFixtures},
    GalleryEntry{.name = "chat", .page = chat_page, .fixtures = kChatFixtures},
    GalleryEntry{"toast-cards", nullptr, hud_page<draw_toast_cards_page>},
    GalleryEntry{"players-panel", nullptr, hud_page<draw_players_panel_page>},
    GalleryEntry{.name = "party-status", .page = party_status_page, .fixtures = kPartyStatusFixtures},
    GalleryEntry{.name = "inventory", .page = tools::draw_inventory_screen_page, .fixtures = kInventoryFixtures},
    GalleryEntry{"inventory-grid", nullptr, tools::draw_inventory_page},
    GalleryEntry{"item-tooltips", nullptr, tools::draw_item_tooltips_page},
    GalleryEntry{"backdrop", nullptr, world_page<draw_backdrop_page>},
    GalleryEntry{"minimap", nullptr, world_page<draw_minimap_page>},
    GalleryEntry{"hud", nullptr, world_page<draw_hud_page>},
    GalleryEntry{"hud-scope", nullptr, world_page<draw_hud_scope_page>},
    GalleryEntry{.name = "hud-stage", .page = hud_stage_page, .fixtures = kHudStageFixtures},
};

}  // namespace

// A view of the static table in its written order; nothing is copied, and it stays valid for the
// whole run.
std::span<const GalleryEntry> gallery_entries() {
  return kEntries;
}

// The match is exact, including case, and an unknown name gives null, which callers must check
// before building a view.
const GalleryEntry* find_gallery_entry(std::string_view name) {
  // Has to be a reference: the address returned below must be that of the table's entry, which
  // EntryView keeps, and not of a copy that ends with the loop.
  for (const GalleryEntry& entry : kEntries) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace ferrow::tools::gallery
