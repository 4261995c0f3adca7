/*
 * Draws the game HUD into a recording canvas and reads back the recorded commands: which texts
 * appear, which boxes enclose them, and in what order plates and markers were drawn. Most checks
 * go through Stage, which bundles a session, HUD state, flags, a snapshot and a camera; a test
 * changes those fields and calls draw(), then searches the canvas it returns. The tests on plates
 * and on overlaid screens build their own context instead, because they need a world under the HUD
 * or a whole screen stack. Layout checks repeat over several window sizes, and many tests first
 * assert that the setup really produces the situation, so that a check cannot pass on an empty
 * picture.
 */
#include "ferrow/game/game_screen/hud_composition.hpp"
#include <utility>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/gfx/layout_check.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/session/join_controller.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/chat_display.hpp"
#include "ferrow/ui/placeholder_screen.hpp"
#include "ferrow/ui/players_panel.hpp"
#include "ferrow/ui/render_state.hpp"
#include "ferrow/ui/screen_stack.hpp"
#include "ferrow/ui/text_fit.hpp"
#include "ferrow/ui/ui_renderer.hpp"

#include "../../ui/ui_item_fixtures.hpp"
#include "../hud/hud_fixtures.hpp"

namespace ferrow::game {
namespace {

// `count` lines from Wren, each saying `said`, in `chat`.
void say_lines(ui::ChatDisplay& chat, int count, std::string_view said) {
  for (int i = 0; i < count; ++i) {
    ui::ChatLine line;
    line.sender = "Wren";
    line.text = std::string(said);
    chat.push_line(line);
  }
}

using namespace hud_test;

// A session with an action in progress, missions and entity labels to give.
class HudSession final : public session::SessionView {
 public:
  // Returned by reference from action_progress(), so a test can assign a new value between two
  // draws. The first two numbers give the share done: 2.0 and 1.0 show as "50%". The third is the
  // action kind, where 17 means none, and the last suppresses the panel.
  session::ActionProgress progress{};
  std::vector<session::TrackedMission> missions;
  std::vector<session::EntityDebugLabel> labels;

  // The overrides from here on answer with nothing, zero or an empty list, apart from the three
  // that hand out the fields above. The HUD therefore has to draw without a map, a round trip time
  // or a predicted position.
  std::optional<Vec2> entity_position(std::uint64_t) const override { return std::nullopt; }
  std::optional<float> entity_render_scale(std::uint64_t) const override { return std::nullopt; }
  std::optional<Vec2> local_predicted_position() const override { return std::nullopt; }
  std::optional<Vec2> local_render_position() const override { return std::nullopt; }
  std::pair<std::vector<session::TrackedMission>, std::vector<session::MissionSummary>> mission_lists()
      const override {
    // The first list of the pair holds the tracked missions, whose titles the tests look for; the
    // second stays empty.
    return {missions, {}};
  }
  std::unordered_set<ItemKind> mission_item_kinds() const override { return {}; }
  std::optional<session::RegionBannerView> region_banner() const override { return std::nullopt; }
  void age_region_banner(float) override {}
  void clear_region_banner() override {}
  std::vector<std::uint64_t> snapshot_id_list() const override { return {}; }
  std::optional<float> average_rtt_ms() const override { return std::nullopt; }
  std::shared_ptr<const MapData> map_data() const override { return nullptr; }
  std::optional<std::uint64_t> local_player_id() const override { return std::nullopt; }
  std::uint32_t client_tick() const override { return 0; }
  std::uint32_t input_sequence() const override { return 0; }
  std::uint32_t next_input_sequence() override { return 0; }
  std::uint32_t server_tick() const override { return 0; }
  std::vector<session::EntityDebugLabel> entity_debug_labels() const override { return labels; }
  void mark_tiles(std::span<const session::TileMark>) override {}
  const session::ActionProgress& action_progress() const override { return progress; }
};

// One HUD stage drawn into a recording 1280 x 720 canvas.
struct Stage {
  ui::ui_test::DrawBench bench;
  // The draw context keeps the address of this member. Assigning a renderer for another window
  // size to it, as the tests do, leaves that pointer valid and takes effect on the next draw.
  ui::UiRenderer ui = screen_ui();
  HudSession session;
  GameHudState state;
  GameHudFlags flags;
  proto::WorldSnapshot snapshot = snapshot_of(plain_player());
  render::WorldCamera camera;

  // The context is given the addresses of this object's own ui and session, so a Stage must stay
  // where it was built: a copy would still draw with the members of the first one. Both debug
  // overlays, the guest badge and one mission are switched on here, so a test that expects one of
  // them gone has to turn it off or hide it.
  Stage() {
    bench.ctx.ui = &ui;
    bench.ctx.session_view = &session;
    camera.viewport_w = kWidth;
    camera.viewport_h = kHeight;
    state.show_network_debug = true;
    state.show_entity_debug = true;
    flags.is_guest = true;
    flags.display_name = "Rook";
    // The button is placed for a 1280 wide window and does not follow a change of size. The
    // expected text and fill positions in the badge test are worked out from this rectangle.
    flags.guest_button = {1000.0f, 6.0f, 171.2f, 24.0f};
    session::TrackedMission mission;
    mission.title = "Salvage Run";
    session.missions.push_back(mission);
  }
  // Clears the commands before drawing, so that each call leaves one frame on the canvas. The
  // result refers to the bench's own canvas: a reference kept from an earlier call shows the newer
  // frame after the next one, so checks on a frame must come before the next draw.
  const Canvas& draw() {
    bench.canvas.clear_commands();
    draw_game_hud(bench.ctx, state, flags, snapshot, camera, {.now = 1.0, .pointer = {700.0f, 300.0f}});
    return bench.canvas;
  }
};

// Any polygon counts as the crosshair. This holds as long as nothing else the stage draws is a
// polygon; otherwise the tests that expect no crosshair would fail.
bool has_crosshair(const Canvas& canvas) {
  return !canvas.all<Canvas::Polygon>().empty();
}

TEST(HudComposition, MapOverviewKeepsFadeAndDebugOverlaysButDropsTheHudPanelsAndBadge) {
  Stage stage;
  stage.flags.map_overview = true;
  // A progress of 0.9 lies in the last fifth of the outro, where the fade is drawn: (0.9 - 0.8) /
  // 0.2 gives an alpha of 0.5. Without it there would be no full-window fill to look for.
  stage.snapshot.local_player.outro_state = proto::OutroState{false, 0.0f, 0.9f, 0, 0.0f};
  const Canvas& canvas = stage.draw();
  const auto rects = canvas.all<Canvas::FillRect>();
  ASSERT_FALSE(rects.empty());
  EXPECT_EQ(rects[0].rect, (gfx::Rect{0.0f, 0.0f, kWidth, kHeight}));  // the fade comes first
  EXPECT_TRUE(text(canvas, "=== Network Debug (F3) ==="));
  EXPECT_TRUE(text(canvas, "=== Entity State Debug (F4) ==="));
  EXPECT_FALSE(text(canvas, "NO ARMOR"));
  EXPECT_FALSE(text(canvas, "NO WEAPON"));
  EXPECT_FALSE(text(canvas, "Salvage Run"));
  EXPECT_FALSE(text(canvas, "[!] GUEST: Rook"));
}

TEST(HudComposition, CapturedCursorDropsTheCrosshairOnly) {
  Stage stage;
  // The crosshair is checked before the flag changes, which proves that the stage draws one at
  // all. The panels checked after the second draw show that the flag takes away nothing else of
  // the three.
  EXPECT_TRUE(has_crosshair(stage.draw()));
  stage.flags.show_cursor = true;
  const Canvas& canvas = stage.draw();
  EXPECT_FALSE(has_crosshair(canvas));
  EXPECT_TRUE(text(canvas, "NO ARMOR"));
  EXPECT_TRUE(text(canvas, "NO WEAPON"));
  EXPECT_TRUE(text(canvas, "Salvage Run"));
}

TEST(HudComposition, GuestBadgeOnlyOutsideAMatch) {
  Stage stage;
  const Canvas& hideout = stage.draw();
  ASSERT_TRUE(text(hideout, "[!] GUEST: Rook"));
  // The label starts 10 to the right of the button's left edge and 17 below its top: 1000 + 10 and
  // 6 + 17. The fill counted next has its corner at the button's own corner.
  EXPECT_EQ(text(hideout, "[ Create Account ]")->baseline, (gfx::Point{1010.0f, 23.0f}));
  EXPECT_EQ(fills_at(hideout, 1000.0f, 6.0f).size(), 1u);
  stage.snapshot.in_match = true;
  // The frame called hideout is overwritten by this draw, so its checks have to stand above.
  EXPECT_FALSE(text(stage.draw(), "[!] GUEST: Rook"));
}

TEST(HudComposition, ActionPanelAndTheUnjamPromptFollowTheActionKind) {
  Stage stage;
  stage.snapshot.local_player.weapon_jammed = true;
  // Counts the fills whose corner is where the unjam box stands while no action runs: (1280 - 220)
  // / 2 = 530 across and 720 - 228 = 492 down. One fill means that the prompt is shown there, none
  // that it is gone.
  const auto boxes_of = [&](const Canvas& canvas) {
    return fills_at(canvas, (kWidth - 220.0f) / 2.0f, kHeight - 228.0f).size();
  };
  stage.session.progress = {2.0f, 1.0f, 17, false};  // no action
  const Canvas& idle = stage.draw();
  EXPECT_EQ(boxes_of(idle), 1u);
  EXPECT_FALSE(text(idle, "50%"));

  stage.session.progress = {2.0f, 1.0f, 10, false};  // clearing the jam
  const Canvas& clearing = stage.draw();
  EXPECT_EQ(boxes_of(clearing), 0u);
  EXPECT_TRUE(text(clearing, "Clearing Jam"));
  EXPECT_TRUE(text(clearing, "50%"));

  // Kind 0 would be labelled "Reloading". With the last field set the label must stay away
  // although an action is under way.
  stage.session.progress = {2.0f, 1.0f, 0, true};  // suppressed
  EXPECT_FALSE(text(stage.draw(), "Reloading"));
}

TEST(HudComposition, HiddenLocalPlayerDropsPromptsAndCrosshair) {
  Stage stage;
  stage.flags.hide_local_player = true;
  // The focus and its alpha stay the same for both draws, so the missing prompt in the first can
  // only come from hide_local_player. The second draw, with the flag cleared, is the counterproof.
  stage.state.focus_alpha = 1.0f;
  proto::InteractionFocusSnapshot focus;
  focus.prompt = "Open crate";
  stage.snapshot.tail.interaction_focus = focus;
  const Canvas& canvas = stage.draw();
  EXPECT_FALSE(text(canvas, "[E] Open crate"));
  EXPECT_FALSE(has_crosshair(canvas));
  EXPECT_FALSE(text(canvas, "NO ARMOR"));

  stage.flags.hide_local_player = false;
  const Canvas& shown = stage.draw();
  const auto prompt = text(shown, "[E] Open crate");
  ASSERT_TRUE(prompt);
  // The pad box ends 8 above the base: 720 - 10 - 160 - 8.
  const auto outline = shown.all<Canvas::RectOutline>();
  // The bottom edge of the prompt's box is looked for at 534, another 8 above the 542 where the
  // pad box ends. Searching all outlines keeps the test independent of the order in which the HUD
  // draws its boxes.
  const bool found = std::any_of(outline.begin(), outline.end(), [](const Canvas::RectOutline& o) {
    return near(o.rect.y + o.rect.h, 720.0f - 10.0f - 160.0f - 8.0f - 8.0f);
  });
  EXPECT_TRUE(found);
}

// The open chat with eight lines of `said` and an input line of `typed` bytes,
// and the "[E]" prompt of a station: where the prompt's box and the chat stand.
struct PromptOverChat {
  gfx::Rect box;
  // Thickness of the box's outline. The distance check adds it to the bottom edge, so that the
  // stroke as well as the box keeps clear of the chat.
  float box_border = 0.0f;
  gfx::Rect chat;
};

// Draws one frame and finds the prompt's box by its text: the first outline that strictly encloses
// the text's baseline point. The result is empty when the prompt or the chat area is missing or no
// outline encloses the text, so callers must assert on it before reading the rectangles.
std::optional<PromptOverChat> prompt_over_chat(float w, float h, std::string_view said, std::size_t typed) {
  ui::ChatDisplay chat;
  say_lines(chat, 8, said);
  chat.open = true;
  // Each sixth character is a space, so the input line is made of words of five letters and has
  // places to wrap. 60 characters give ten such words.
  for (std::size_t i = 0; i < typed; ++i) chat.type_char(i % 6 == 5 ? U' ' : U'k');
  Stage stage;
  stage.ui = screen_ui(w, h);
  stage.state.chat = &chat;
  stage.state.chat_visible = true;
  stage.state.focus_alpha = 1.0f;
  proto::InteractionFocusSnapshot focus;
  focus.prompt = "Open stash";
  stage.snapshot.tail.interaction_focus = focus;
  const Canvas& canvas = stage.draw();
  const auto prompt = text(canvas, "[E] Open stash");
  // The chat is measured with the same font and window size as the frame, so the area can be
  // compared with the recorded boxes.
  const auto area = chat.area(ui::FontMeasure(stage.ui.font), w, h);
  if (!prompt || !area) return std::nullopt;
  for (const Canvas::RectOutline& o : canvas.all<Canvas::RectOutline>()) {
    const gfx::Point at = prompt->baseline;
    if (at.x > o.rect.x && at.x < o.rect.x + o.rect.w && at.y > o.rect.y && at.y < o.rect.y + o.rect.h) {
      return PromptOverChat{o.rect, o.thickness, *area};
    }
  }
  return std::nullopt;
}

constexpr std::array<std::pair<float, float>, 3> kWindowSizes{{{1024.0f, 600.0f}, {1280.0f, 720.0f}, {1920.0f, 1080.0f}}};

// Eight lines that wrap and an input line of two rows stand the open chat taller
// than the room the prompts leave it: the station prompt keeps above it.
TEST(HudComposition, StationPromptKeepsApartFromATallOpenChat) {
  for (const auto& [w, h] : kWindowSizes) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    const auto drawn = prompt_over_chat(w, h, "Meet me at the north pad in five minutes, bring medkits", 60);
    ASSERT_TRUE(drawn);
    // The chat reaches above where the fixed room put the prompt's box: 8 above
    // h - 10 - 36 - 160 - 8.
    EXPECT_LT(drawn->chat.y, h - 222.0f);
    // The check before this one guards it: at 720 high the chat must start above 498, where the
    // box would otherwise end. A shorter chat would let this line pass without the prompt having
    // moved at all.
    EXPECT_LT(drawn->box.y + drawn->box.h + drawn->box_border, drawn->chat.y);
  }
}

// A chat of longest lines runs past the top of the smallest window: the prompt
// stays on the screen.
TEST(HudComposition, StationPromptStaysOnScreenOverAChatTallerThanTheWindow) {
  for (const auto& [w, h] : kWindowSizes) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    // The phrase is 15 characters long and is added until there are at least 190, which takes 13
    // rounds and gives 195.
    std::string words;
    while (words.size() < 190) words += "wrap this line ";
    const auto drawn = prompt_over_chat(w, h, words, 200);
    ASSERT_TRUE(drawn);
    // With a chat taller than the window no room is left above it, so this asks only that the
    // box's top edge stays inside the window and says nothing about an overlap with the chat.
    EXPECT_GE(drawn->box.y, 0.0f);
  }
}

// A tracked mission of three objectives, the open players panel with a party,
// and the F3 and F4 overlays: the blocks at the top left stand apart, no text
// of one over another's, at every window size.
TEST(HudComposition, TheTrackerThePlayersPanelAndTheDebugOverlaysStandApart) {
  for (const auto& [w, h] : kWindowSizes) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    Stage stage;
    stage.ui = screen_ui(w, h);
    // The camera is resized together with the renderer, so that both describe the same window as
    // the layout check below.
    stage.camera.viewport_w = w;
    stage.camera.viewport_h = h;
    stage.flags.is_guest = false;  // the stage's badge button stands where a 1280 window has it
    for (const char* description :
         {"Recover scrap from the old depot", "Find the relay key in the flooded tunnels", "Reach the landing zone"}) {
      proto::ObjectiveSnapshot objective;
      objective.description = description;
      stage.session.missions[0].objectives.push_back(objective);
    }
    ui::PlayersPanel panel;
    panel.open = true;
    const std::vector<ui::InstancePlayer> roster = {{"Rook", 7, true}, {"Mira", 50, true}, {"Vex", 11, false}};
    stage.state.players_panel = &panel;
    stage.state.roster = roster;
    const Canvas& canvas = stage.draw();
    // These two assertions make sure that the panel and the overlay were drawn. The layout check
    // would find nothing wrong with blocks that are absent.
    ASSERT_TRUE(text(canvas, "INSTANCE PLAYERS (3)"));
    ASSERT_TRUE(text(canvas, "=== Network Debug (F3) ==="));
    const std::array fonts{gfx::Font::ui()};
    // Only text lying over text and text being crossed count as failures here; findings of other
    // kinds are passed over. The description names the offending pair in the output.
    for (const gfx::LayoutFinding& finding : gfx::check_layout(canvas, {w, h}, fonts)) {
      EXPECT_NE(finding.fault, gfx::LayoutFault::TextOverText) << gfx::describe(finding);
      EXPECT_NE(finding.fault, gfx::LayoutFault::TextCrossed) << gfx::describe(finding);
    }
  }
}

// Every HUD text the stage draws over the world, the party list's names and
// "(You)", the F3 and F4 lines, the vitals and the weapon panel among them,
// stands on a plate that keeps it readable whatever floor lies under it.
TEST(HudComposition, EveryTextOverTheWorldStandsOnAPlate) {
  for (const auto& [w, h] : kWindowSizes) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    // The canvas and context are built by hand, because the world has to be recorded before the
    // HUD and Stage::draw() would clear it away.
    gfx::RecordingCanvas canvas({w, h});
    ui::RenderState render;
    ui::DrawContext ctx = ui::draw_context_from(canvas, render, 0.0f);
    ui::UiRenderer ui = screen_ui(w, h);
    ctx.ui = &ui;
    ctx.icon_sheet = &ui::ui_test::icon_sheet();
    HudSession session;
    // One label is enough to give the F4 overlay an entry line besides its headings.
    session.labels = {{"Interp", {}, {1.5f, 2.0f}, {0, 255, 0}, 100}};
    ctx.session_view = &session;
    session::SocialSnapshot social;
    proto::PartyState party;
    party.leader_id = 50;
    for (const auto& [id, name] : {std::pair<std::uint64_t, const char*>{50, "Mira"}, {7, "Guest-4821"}}) {
      proto::PartyMember member;
      member.user_id = id;
      member.display_name = name;
      party.members.push_back(member);
    }
    social.party = party;
    ctx.social_snapshot = &social;

    proto::PlayerSnapshot player = plain_player();
    // Id 7 ties the snapshot's player to the party member and the roster entry with the same id,
    // which is what the " (You)" mark asserted below depends on.
    player.player_id = 7;
    wear_armor(player, ItemKindTag::ArmorVanguardRig);
    player.armor_condition = 65.0f;
    player.shield_current = 14.0f;
    player.shield_regen_blocked = true;
    player.hemorrhage_active = true;
    player.weapon_type = ItemKindTag::WeaponViper;
    player.weapon_ammo_clip = 18;
    player.loaded_ammo_type = ItemKindTag::AmmoMediumSabot;
    player.loaded_ammo_available = 12;
    // The held weapon's condition is a fraction, while the armor above and the stowed weapon below
    // are given in tens. The values are well short of full, and together with the jam, the blocked
    // shield and the bleeding they bring many different texts into one frame.
    player.weapon_condition = 0.3f;
    player.weapon_jammed = true;
    proto::StowedWeaponSummary stowed;
    stowed.item_kind = ItemKindTag::WeaponHornet;
    stowed.condition = 55.0f;
    player.stowed_weapon = stowed;
    const proto::WorldSnapshot snapshot = snapshot_of(player);

    ui::ChatDisplay chat;
    ui::ChatLine line;
    line.sender = "Mira";
    line.text = "meet at the launch pad";
    chat.push_line(line);
    const std::vector<ui::InstancePlayer> roster = {
        {"Guest-4821", 7, true}, {"Mira", 50, true}, {"Orin", 12, false}};
    ui::PlayersPanel panel;
    panel.open = true;
    GameHudState state;
    state.chat = &chat;
    state.chat_visible = true;
    state.roster = roster;
    state.players_panel = &panel;
    state.show_network_debug = true;
    state.show_entity_debug = true;
    render::WorldCamera camera;
    camera.viewport_w = w;
    camera.viewport_h = h;

    {
      // The world under the HUD.
      const gfx::RegionScope scene(canvas, {gfx::RegionKind::Scene, {0.0f, 0.0f, w, h}});
      // A fairly light grey fills the whole window as the floor. The inner braces end the scene
      // region before the HUD is drawn, so the HUD's own plates and texts are recorded outside it
      // and can be judged against the world.
      canvas.draw_rect({0.0f, 0.0f, w, h}, {0.62f, 0.62f, 0.6f, 1.0f});
    }
    draw_game_hud(ctx, state, {}, snapshot, camera, {.now = 1.0, .pointer = {w / 2.0f, h / 2.0f}});
    ASSERT_TRUE(text(canvas, " (You)"));
    ASSERT_TRUE(text(canvas, "Press F3 to toggle"));
    const std::array fonts{gfx::Font::ui()};
    for (const gfx::LayoutFinding& finding : gfx::check_layout(canvas, {w, h}, fonts)) {
      EXPECT_NE(finding.fault, gfx::LayoutFault::FaintOnWorld) << gfx::describe(finding);
    }
  }
}

// A jammed weapon at an extraction pad: the "[R] Unjam" box stands above the
// action panel and the chat, the "[E]" prompt above the box, none over another,
// with the chat closed or open, with an action under way or none.
TEST(HudComposition, PromptsStackAboveTheUnjamBox) {
  struct Case {
    const char* what;
    bool chat_open;
    std::uint8_t action;  // 17: none
  };
  // Kinds 17 and 0 both leave the unjam box in place; kind 10, clearing the jam, would remove it
  // and leave nothing to stack. With three window sizes the four cases make twelve frames.
  const Case cases[] = {{"chat closed", false, 17}, {"chat open", true, 17}, {"reloading", false, 0},
                        {"reloading, chat open", true, 0}};
  for (const auto& [w, h] : kWindowSizes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << w << "x" << h << " " << c.what);
      ui::ChatDisplay chat;
      say_lines(chat, 3, "holding the pad, come over");
      chat.open = c.chat_open;
      Stage stage;
      stage.ui = screen_ui(w, h);
      stage.state.chat = &chat;
      stage.state.chat_visible = true;
      stage.state.focus_alpha = 1.0f;
      stage.state.show_network_debug = false;
      stage.state.show_entity_debug = false;
      stage.session.progress = {2.0f, 0.5f, c.action, false};
      stage.snapshot.local_player.weapon_jammed = true;
      proto::InteractionFocusSnapshot focus;
      focus.prompt = "Extraction pad";
      stage.snapshot.tail.interaction_focus = focus;
      const Canvas& canvas = stage.draw();

      // Finds a box through its label, as the first outline that strictly encloses the label's
      // baseline point. It gives nothing if the label was not drawn or stands in no outline, which
      // the assertions below turn into a failure.
      const auto box_holding = [&](std::string_view label) -> std::optional<gfx::Rect> {
        const auto drawn = text(canvas, label);
        if (!drawn) return std::nullopt;
        for (const Canvas::RectOutline& o : canvas.all<Canvas::RectOutline>()) {
          const gfx::Point at = drawn->baseline;
          if (at.x > o.rect.x && at.x < o.rect.x + o.rect.w && at.y > o.rect.y && at.y < o.rect.y + o.rect.h)
            return o.rect;
        }
        return std::nullopt;
      };
      const std::optional<gfx::Rect> unjam = box_holding("[R] Unjam");
      const std::optional<gfx::Rect> pad = box_holding("[E] Extraction pad");
      ASSERT_TRUE(unjam);
      ASSERT_TRUE(pad);
      EXPECT_LT(pad->y + pad->h, unjam->y);
      // Only a running action has a panel to stand clear of. From top to bottom the order is then
      // the pad prompt, the unjam box, the action panel.
      if (c.action != 17) {
        const std::optional<gfx::Rect> panel = box_holding("Reloading");
        ASSERT_TRUE(panel);
        EXPECT_LT(unjam->y + unjam->h, panel->y);
      }
      const auto area = chat.area(ui::FontMeasure(stage.ui.font), w, h);
      // The chat must report an area even when closed, since its three lines are still shown and
      // the unjam box has to clear them too.
      ASSERT_TRUE(area);
      EXPECT_LE(unjam->y + unjam->h, area->y);
    }
  }
}

// At the vault terminal or a pad whose panel is open, the game screen under
// the panel draws no "[E]" prompt for it, at every window size; with nothing
// above the game it does.
TEST(HudComposition, TheStationPromptStandsDownWhileAScreenStandsAboveTheGame) {
  using ui::ScreenKind;
  for (const auto& [w, h] : kWindowSizes) {
    for (const auto& [station, panel] : {std::pair{"Vault terminal", ScreenKind::HackTerminal},
                                         std::pair{"Extraction pad", ScreenKind::PadChoice}}) {
      SCOPED_TRACE(testing::Message() << w << "x" << h << " " << station);
      ui::RenderState render;
      auto map = std::make_shared<MapData>();
      map->width = 16;
      map->height = 16;
      // Tiles and light both hold width x height entries, 256 for this map, so that a lookup by
      // tile index stays inside them.
      map->tiles.assign(16 * 16, Tile{});
      map->light.assign(16 * 16, 1.0f);
      render.map = std::move(map);
      proto::WorldSnapshot snapshot = snapshot_of(plain_player());
      proto::InteractionFocusSnapshot focus;
      focus.prompt = station;
      snapshot.tail.interaction_focus = focus;
      render.snapshot = std::make_shared<const proto::WorldSnapshot>(std::move(snapshot));
      render.camera.viewport_w = w;
      render.camera.viewport_h = h;
      ui::UiRenderer ui = screen_ui(w, h);
      std::unique_ptr<GameScreen> game = GameScreen::create();
      // The alpha has to be set before enter_root(), because the screen is moved into the stack
      // there and the local pointer is null afterwards.
      game->focus_alpha = 1.0f;
      ui::ScreenStack stack;
      stack.enter_root(std::move(game));
      const std::string prompt = fmt::format("[E] {}", station);
      // Draws the whole stack into a fresh canvas on each call, so no prompt from an earlier frame
      // can be found by mistake. The render state stays the same between calls; only the screens
      // on the stack differ.
      const auto prompt_drawn = [&] {
        gfx::RecordingCanvas canvas{{w, h}};
        ui::DrawContext ctx = ui::draw_context_from(canvas, render, 0.0f);
        ctx.ui = &ui;
        stack.draw(ctx);
        return text(canvas, prompt).has_value();
      };
      EXPECT_TRUE(prompt_drawn());
      ASSERT_TRUE(stack.push_overlay(ui::make_placeholder_screen(panel, "station")));
      EXPECT_FALSE(prompt_drawn());
      // Taking the overlay away must bring the prompt back, which shows that it was held back for
      // the frame and not lost from the game screen's state.
      stack.pop();
      EXPECT_TRUE(prompt_drawn());
    }
  }
}

// A hit from the upper left puts its red marker where the F3 lines stand: the
// overlay's plate, drawn over the marker, keeps its lines clear of it.
TEST(HudComposition, TheHitMarkerStaysUnderTheNetworkOverlaysPlate) {
  for (const auto& [w, h] : {std::pair{1024.0f, 600.0f}, std::pair{1280.0f, 720.0f}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    Stage stage;
    stage.ui = screen_ui(w, h);
    stage.state.show_entity_debug = false;
    ui::DamageIndicators hits;
    proto::DamageNumberSnapshot hit;
    hit.amount = 40;
    // The hit is aimed at the local player's id, and the same id is given to update(), so that it
    // counts as a hit on this player and yields a marker.
    hit.target_id = stage.snapshot.local_player.player_id;
    hit.hit_angle = 2.2f;
    hits.update(std::span(&hit, 1), stage.snapshot.local_player.player_id, 0.0f);
    stage.state.damage_indicators = &hits;
    const Canvas& canvas = stage.draw();
    const auto title = text(canvas, "=== Network Debug (F3) ===");
    ASSERT_TRUE(title);

    // Commands are kept in drawing order, so a higher index means drawn later and therefore on
    // top. The three lists below keep that index beside each shape for the comparison.
    const auto& commands = canvas.commands();
    std::vector<std::pair<std::size_t, gfx::Rect>> markers;  // each marker's command and box
    std::vector<std::pair<std::size_t, gfx::Rect>> lines;    // each F3 line's command and ink
    std::vector<std::pair<std::size_t, Canvas::FillRect>> fills;
    for (std::size_t i = 0; i < commands.size(); ++i) {
      if (const auto* tri = std::get_if<Canvas::Triangle>(&commands[i])) {
        // The marker is a triangle, so the smallest upright box around its corners stands for it.
        // This can only overstate its extent.
        const float x0 = std::min({tri->a.x, tri->b.x, tri->c.x});
        const float y0 = std::min({tri->a.y, tri->b.y, tri->c.y});
        const float x1 = std::max({tri->a.x, tri->b.x, tri->c.x});
        const float y1 = std::max({tri->a.y, tri->b.y, tri->c.y});
        // The colour test keeps strongly red triangles and skips any others in the frame.
        if (tri->color.r > 0.8f && tri->color.g < 0.2f)
          markers.emplace_back(i, gfx::Rect{x0, y0, x1 - x0, y1 - y0});
      } else if (const auto* t = std::get_if<Canvas::Text>(&commands[i])) {
        const gfx::TextMetrics m = gfx::measure_text(t->text, gfx::Font::ui(), t->size);
        // The overlay's lines share the title's left edge, so an equal x picks them out without
        // listing their texts. The ink box starts offset_y above the baseline.
        if (t->baseline.x == title->baseline.x)
          lines.emplace_back(i, gfx::Rect{t->baseline.x, t->baseline.y - m.offset_y, m.width, m.height});
      } else if (const auto* f = std::get_if<Canvas::FillRect>(&commands[i])) {
        fills.emplace_back(i, *f);
      }
    }
    ASSERT_EQ(markers.size(), 1u);
    ASSERT_FALSE(lines.empty());
    const gfx::Rect& marker = markers[0].second;
    bool meets = false;
    for (const auto& [line_at, ink] : lines) {
      // Two boxes are apart when one ends before the other begins, across or down. Touching edges
      // count as apart.
      const bool apart = marker.x + marker.w <= ink.x || ink.x + ink.w <= marker.x ||
                         marker.y + marker.h <= ink.y || ink.y + ink.h <= marker.y;
      if (apart) continue;
      meets = true;
      // A plate drawn between the marker and the line covers the marker.
      const bool plated = std::any_of(fills.begin(), fills.end(), [&](const auto& fill) {
        // To count as a plate the fill must come after the marker and before the line, have an
        // alpha of at least 0.9 and cover the marker's whole box. A fill over part of it would
        // leave red beside the text.
        const gfx::Rect& r = fill.second.rect;
        return fill.first > markers[0].first && fill.first < line_at && fill.second.color.a >= 0.9f &&
               r.x <= marker.x && r.y <= marker.y && r.x + r.w >= marker.x + marker.w &&
               r.y + r.h >= marker.y + marker.h;
      });
      EXPECT_TRUE(plated) << "marker under an F3 line without a plate between";
    }
    // Guards against an empty success: if the marker met no line, the loop above would have
    // checked nothing.
    EXPECT_TRUE(meets) << "the hit's marker no longer reaches the F3 lines: the stage shows nothing";
  }
}

// The "Unlocking" panel of a vault hack rises above a tall open chat as the
// station prompt does, and the prompt stands above the panel.
TEST(HudComposition, TheActionPanelRisesAboveATallOpenChat) {
  for (const auto& [w, h] : kWindowSizes) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    ui::ChatDisplay chat;
    say_lines(chat, 8, "Meet me at the north pad in five minutes, bring the medkits along");
    chat.open = true;
    Stage stage;
    stage.ui = screen_ui(w, h);
    stage.state.chat = &chat;
    stage.state.chat_visible = true;
    stage.state.focus_alpha = 1.0f;
    proto::InteractionFocusSnapshot focus;
    focus.prompt = "Hack vault";
    stage.snapshot.tail.interaction_focus = focus;
    // Kind 15 with 1.0 of 4.0 done, a quarter of the way.
    stage.session.progress = {4.0f, 1.0f, 15, false};  // Unlocking
    const Canvas& canvas = stage.draw();
    const auto area = chat.area(ui::FontMeasure(stage.ui.font), w, h);
    ASSERT_TRUE(area);
    const auto label = text(canvas, "Unlocking");
    ASSERT_TRUE(label);
    const auto prompt = text(canvas, "[E] Hack vault");
    ASSERT_TRUE(prompt);
    std::optional<gfx::Rect> panel;
    std::optional<gfx::Rect> box;
    for (const Canvas::RectOutline& o : canvas.all<Canvas::RectOutline>()) {
      const auto holds = [&](gfx::Point at) {
        return at.x > o.rect.x && at.x < o.rect.x + o.rect.w && at.y > o.rect.y && at.y < o.rect.y + o.rect.h;
      };
      // The action panel is recognised by its exact height as well as by its label, so that
      // another outline around the same text is not taken for it. The prompt's box needs only to
      // enclose its text. Without a break the last match wins.
      if (o.rect.h == kActionPanelHeight && holds(label->baseline)) panel = o.rect;
      if (holds(prompt->baseline)) box = o.rect;
    }
    ASSERT_TRUE(panel);
    ASSERT_TRUE(box);
    // Measured from the bottom up, the panel ends no lower than the chat's top and the prompt's
    // box no lower than the panel's top.
    EXPECT_LE(panel->y + panel->h, area->y);
    EXPECT_LE(box->y + box->h, panel->y);
  }
}

}  // namespace
}  // namespace ferrow::game
