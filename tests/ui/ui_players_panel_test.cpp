/*
 * Pins the players panel and the party status list to exact rows, positions and colours. Small
 * fixtures build the party, the invites and the players; a PlayersPanelInput then carries them to
 * rows, layout, hit_test and draw, so the picture and the pointer are held to the same geometry.
 * Drawing goes to a RecordingCanvas, and the tests read its commands back by kind, in the order
 * they were drawn. Checks that index into the rects or dots therefore depend on draw order as well
 * as on positions. The later tests measure text with the UI font to show that names end before the
 * health bars.
 */
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/ui/players_panel.hpp"
#include "ferrow/shared/proto/server_records.hpp"
#include "ferrow/shared/proto/social.hpp"

namespace ferrow::ui {
namespace {

using Text = gfx::RecordingCanvas::Text;

// Members keep the order of ids, which the drawing tests rely on for their rows. Nothing checks
// that leader is among ids. Each name is M and the id, so id 50 is drawn as M50.
proto::PartyState party_of(std::uint64_t leader, std::vector<std::uint64_t> ids) {
  proto::PartyState party;
  party.leader_id = leader;
  for (const std::uint64_t id : ids) {
    proto::PartyMember m;
    m.user_id = id;
    m.display_name = "M" + std::to_string(id);
    party.members.push_back(m);
  }
  return party;
}

proto::PendingInvite invite_from(std::uint64_t id, std::string name) {
  proto::PendingInvite invite;
  // The invite's own id differs from the sender's, 140 against 40, so a row that carried the wrong
  // one would fail the comparison.
  invite.invite_id = 100 + id;
  invite.from_id = id;
  invite.from_name = std::move(name);
  return invite;
}

// The ids 1 to 3 stay clear of the local ids 9 and 99 and of the party's 9 and 5, so the tests
// that use this list get all three rows. C alone has false in its last field, which the drawing
// test sees as an x after the name.
const std::vector<InstancePlayer> kABC = {{"A", 1, true}, {"B", 2, true}, {"C", 3, false}};

// Matches the whole drawn string, so a name that was cut, or drawn with a prefix, is not found
// under its plain form. The first match wins. Without a match the point behind at keeps its old
// value, which is why callers assert the result before they compare the point.
std::optional<std::string> text_at(const std::vector<Text>& texts, std::string_view what, gfx::Point* at = nullptr) {
  for (const Text& t : texts) {
    if (t.text == what) {
      if (at != nullptr) *at = t.baseline;
      return t.text;
    }
  }
  return std::nullopt;
}

TEST(PlayersPanel, RowsSkipTheLocalPlayerAndPartyMembersAndInvitesFollow) {
  const std::vector<InstancePlayer> players = {{"Me", 9, true}, {"A", 1, true}, {"P", 5, true}, {"B", 2, true}};
  const proto::PartyState party = party_of(9, {9, 5});
  const std::vector invites = {invite_from(40, "Zed")};
  const PlayersPanelInput input{players, &party, invites, 9, nullptr};
  // Me (9) is the local player and P (5) is in the party, so both drop out; A and B keep their
  // order. The invite's row carries the sender's id 40, not the invite's 140.
  EXPECT_EQ(PlayersPanel::rows(input),
            (std::vector<PanelRow>{{PanelRow::Kind::Player, 1}, {PanelRow::Kind::Player, 2},
                                   {PanelRow::Kind::Invite, 40}}));
}

TEST(PlayersPanel, HitTestFollowsTheDrawnRows) {
  PlayersPanel panel;
  panel.open = true;
  const PlayersPanelInput input{kABC, nullptr, {}, 99, nullptr};
  // With the top at 100, the title takes 28 and the section header 6 + 18, so A covers 152 to 170.
  // The selection starts on A, so its hint fills 170 to 188 and pushes B to 188 and C to 206. C
  // ends at 224, which is already outside, while across the panel both 10 and 270 still count as
  // inside.
  const struct {
    gfx::Point pointer;
    std::optional<std::uint64_t> id;
  } cases[] = {
      {{100, 160}, 1},          {{100, 175}, std::nullopt},  // the hint line
      {{100, 195}, 2},          {{100, 213}, 3},
      {{100, 151}, std::nullopt}, {{100, 224}, std::nullopt},
      {{9, 160}, std::nullopt}, {{271, 160}, std::nullopt},
      {{10, 160}, 1},           {{270, 160}, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(panel.hit_test(input, c.pointer, 100), c.id) << c.pointer.x << "," << c.pointer.y;
  }
  panel.open = false;
  // The same point gave A while the panel was open; closed, it hits nothing.
  EXPECT_EQ(panel.hit_test(input, {100, 160}, 100), std::nullopt);
}

TEST(PlayersPanel, HitTestSkipsThePartyAndInvites) {
  PlayersPanel panel;
  panel.open = true;
  panel.selected = 3;  // the invite
  const proto::PartyState party = party_of(9, {9, 5});
  const std::vector invites = {invite_from(40, "Zed")};
  const PlayersPanelInput input{kABC, &party, invites, 9, nullptr};
  // Title 28, party 6 + 18 + 2 × 18, header 6 + 18: A at 212, B 230, C 248; the invite
  // row follows at 290 with its hint under it.
  EXPECT_EQ(panel.hit_test(input, {100, 212}, 100), 1u);
  EXPECT_EQ(panel.hit_test(input, {100, 230}, 100), 2u);
  // C covers 248 to 266, so 265 is still C. With the selection on the invite there is no hint
  // among the players to shift these rows.
  EXPECT_EQ(panel.hit_test(input, {100, 265}, 100), 3u);
  // The point lies on the invite's row, which is drawn and can be selected but yields no player
  // id.
  EXPECT_EQ(panel.hit_test(input, {100, 300}, 100), std::nullopt);
}

TEST(PlayersPanel, HeightReservesTheHintOnlyWhereTheSelectionIs) {
  PlayersPanel panel;
  const proto::PartyState party = party_of(9, {9, 5});
  const std::vector invites = {invite_from(40, "Zed"), invite_from(41, "Yan")};
  // In each sum 28 is the title and 32 the space below the last section. A section costs 24 for
  // its header and 18 a row; the players' 42 is that header plus the 18 of the hint, as the
  // selection is on the first player. The last case gives 28 + 60 + 96 + 60 + 32 = 276.
  const struct {
    const proto::PartyState* party;
    std::size_t invites;
    float height;
  } cases[] = {
      {nullptr, 0, 28 + (18 * 3 + 42) + 32},
      {&party, 0, 28 + (18 * 2 + 24) + (18 * 3 + 42) + 32},
      {&party, 2, 28 + (18 * 2 + 24) + (18 * 3 + 42) + (18 * 2 + 24) + 32},
  };
  for (const auto& c : cases) {
    const PlayersPanelInput input{kABC, c.party, std::span(invites).first(c.invites), 99, nullptr};
    EXPECT_FLOAT_EQ(panel.layout(input, 100).height, c.height);
  }
  const PlayersPanelInput nobody{{}, nullptr, {}, 99, nullptr};
  // With no rows the section headers and the hint vanish too, leaving 28 + 32.
  EXPECT_FLOAT_EQ(panel.layout(nobody, 100).height, 60.0f);
}

TEST(PlayersPanel, SelectionIsClampedAfterTheListShrinks) {
  PlayersPanel panel;
  panel.open = true;
  panel.selected = 7;
  panel.clamp_selected(3);
  EXPECT_EQ(panel.selected, 2u);
  // An empty list has no last row, so the selection falls back to 0; count - 1 would wrap around
  // in an unsigned type.
  panel.clamp_selected(0);
  EXPECT_EQ(panel.selected, 0u);
  // Even unclamped, the layout puts the hint under the last row.
  panel.selected = 50;
  const PlayersPanelInput input{kABC, nullptr, {}, 99, nullptr};
  const PlayersPanelLayout layout = panel.layout(input, 100);
  ASSERT_TRUE(layout.hint_top);
  // The rows start at 152, 170 and 188 with no hint between them, so the hint's top is 206.
  EXPECT_FLOAT_EQ(*layout.hint_top, layout.rows.back().top + 18);
}

TEST(PlayersPanel, DrawsSectionsRowsAndHints) {
  PlayersPanel panel;
  panel.open = true;
  panel.selected = 0;
  const proto::PartyState party = party_of(9, {9, 5});
  // Health is looked up by user id as current and maximum. Member 9 has no entry and so gets no
  // bar, which keeps the rect count below at four.
  const PartyHealthMap health = {{5, {30, 100}}};
  const std::vector invites = {invite_from(40, "Zed")};
  const PlayersPanelInput input{kABC, &party, invites, 9, &health};
  gfx::RecordingCanvas canvas;
  panel.draw(canvas, gfx::Font::ui(), 100, input);
  const auto texts = canvas.all<Text>();
  gfx::Point at;
  // The same point is reused for every lookup, so each one is asserted first; a failed lookup
  // would leave the previous position in it.
  ASSERT_TRUE(text_at(texts, "INSTANCE PLAYERS (3)", &at));
  EXPECT_EQ(at, (gfx::Point{18, 120}));
  ASSERT_TRUE(text_at(texts, "YOUR PARTY", &at));
  EXPECT_EQ(at, (gfx::Point{18, 144}));
  ASSERT_TRUE(text_at(texts, " (You)"));
  ASSERT_TRUE(text_at(texts, "OTHER PLAYERS", &at));
  EXPECT_EQ(at, (gfx::Point{18, 204}));
  ASSERT_TRUE(text_at(texts, "> A", &at));
  EXPECT_EQ(at, (gfx::Point{18, 224}));
  ASSERT_TRUE(text_at(texts, "[I] Invite", &at));
  EXPECT_EQ(at, (gfx::Point{30, 240}));
  ASSERT_TRUE(text_at(texts, "  C x", &at));
  // C's row starts at 266, after A at 212, A's hint at 230 and B at 248, and its baseline lies 12
  // below the row's top.
  EXPECT_EQ(at, (gfx::Point{18, 278}));
  ASSERT_TRUE(text_at(texts, "PENDING INVITES", &at));
  EXPECT_EQ(at, (gfx::Point{18, 300}));
  ASSERT_TRUE(text_at(texts, "! Zed invited you", &at));
  EXPECT_EQ(at, (gfx::Point{18, 320}));
  // The invite's hint belongs to a selected invite, and here the selection is on A.
  EXPECT_FALSE(text_at(texts, "Open Social [O] to respond"));
  ASSERT_TRUE(text_at(texts, "[L] Close  [W/S] Navigate", &at));
  EXPECT_EQ(at, (gfx::Point{18, 342}));

  const auto rects = canvas.all<gfx::RecordingCanvas::FillRect>();
  // Backdrop, health bar background and fill (amber at 0.3), the highlight.
  ASSERT_EQ(rects.size(), 4u);
  // The last row ends at 326, 16 above the footer's baseline, and the backdrop runs 32 past it:
  // 326 - 100 + 32 = 258, the same sum the layout gives for these sections.
  EXPECT_EQ(rects[0].rect, (gfx::Rect{10, 100, 260, 342 - 16 - 100 + 32}));
  EXPECT_EQ(rects[1].rect, (gfx::Rect{168, 176, 60, 6}));
  // 30 of 100 fills 18 of the bar's 60.
  EXPECT_EQ(rects[2].rect, (gfx::Rect{168, 176, 18, 6}));
  EXPECT_EQ(rects[2].color, (gfx::Color{0.902f, 0.784f, 0.196f, 1.0f}));
  EXPECT_EQ(rects[3].rect, (gfx::Rect{16, 212, 248, 18}));

  panel.open = false;
  canvas.clear_commands();
  panel.draw(canvas, gfx::Font::ui(), 100, input);
  EXPECT_TRUE(canvas.commands().empty());
}

TEST(PartyStatus, MemberIndexAndColourSlots) {
  const proto::PartyState party = party_of(50, {7, 50, 30, 90, 60});
  const struct {
    std::uint64_t id;
    std::optional<std::size_t> index;
  } cases[] = {{50, 0}, {7, 1}, {30, 2}, {60, 3}, {90, 4}, {8, std::nullopt}};
  // The leader comes first whatever its place in the list, and the others follow by ascending id,
  // not in the order they were added. Someone outside the party has no index.
  for (const auto& c : cases) EXPECT_EQ(party_member_index(party, c.id), c.index) << c.id;
  // A fifth member shares slot 0 with the leader.
  EXPECT_EQ(party_colour_slot(4), 0u);
  EXPECT_EQ(party_colour(party_colour_slot(4)), gfx::Color::from_rgba8(0, 120, 255));
  EXPECT_EQ(party_colour(party_colour_slot(3)), gfx::Color::from_rgba8(180, 80, 255));
}

TEST(PartyStatus, FirstMedicalQuickSlot) {
  proto::QuickSlots slots;
  slots[0] = proto::QuickSlotSummary{ItemKind(ItemKindTag::GrenadeFrag), 2, {}, 0};
  slots[1] = proto::QuickSlotSummary{ItemKind(ItemKindTag::MediKit), 0, {}, 0};
  slots[2] = proto::QuickSlotSummary{ItemKind(ItemKindTag::Bandage), 1, {}, 0};
  slots[5] = proto::QuickSlotSummary{ItemKind(ItemKindTag::TraumaPack), 1, {}, 0};
  // The grenade is not medical and the medikit's entry has 0 where the bandage has 1, so both are
  // passed over. The key is the slot's index plus 3: index 2 gives 5, and index 5 gives 8.
  EXPECT_EQ(first_medical_quick_slot(slots), (MedicalQuickSlot{2, '5'}));
  slots[2].reset();
  EXPECT_EQ(first_medical_quick_slot(slots), (MedicalQuickSlot{5, '8'}));
  EXPECT_EQ(first_medical_quick_slot(proto::QuickSlots{}), std::nullopt);
}

TEST(PartyStatus, DrawsMembersWithHealthOrStatus) {
  proto::PartyState party = party_of(50, {50, 7, 30});
  party.members[2].status = proto::PresenceStatus::InMatch;
  // Three members, three outcomes: 50 has health and gets a bar, 7 is at zero and reads DEAD, and
  // 30 has no entry, so its presence status is shown instead.
  const PartyHealthMap health = {{50, {80, 100}}, {7, {0, 100}}};
  gfx::RecordingCanvas canvas;
  draw_party_status(canvas, gfx::Font::ui(), 1280, 40, party, 7, &health, session::SocialStatus::Connecting);
  const auto texts = canvas.all<Text>();
  const auto dots = canvas.all<gfx::RecordingCanvas::Polygon>();
  const float x0 = 1280 - 190;
  gfx::Point at;
  ASSERT_TRUE(text_at(texts, "PARTY (3)", &at));
  EXPECT_EQ(at, (gfx::Point{x0, 40}));
  // The connection's dot is drawn first, then one dot for each of the three members.
  ASSERT_EQ(dots.size(), 4u);
  EXPECT_EQ(dots[0].color, (gfx::Color{0.902f, 0.784f, 0.196f, 1.0f}));  // connecting: amber
  EXPECT_FLOAT_EQ(dots[0].radius, 3.0f);
  EXPECT_EQ(dots[1].center, (gfx::Point{x0 + 5, 57}));
  EXPECT_EQ(dots[1].color, party_colour(0));
  EXPECT_EQ(dots[2].color, party_colour(1));
  EXPECT_EQ(dots[3].color, party_colour(2));
  ASSERT_TRUE(text_at(texts, "*", &at));
  EXPECT_EQ(at, (gfx::Point{x0 + 14, 60}));
  ASSERT_TRUE(text_at(texts, "M50", &at));
  // The leader's star pushes its name 10 to the right; other names start at 14, where the star
  // stands. Baselines are 20 apart.
  EXPECT_EQ(at, (gfx::Point{x0 + 24, 60}));
  ASSERT_TRUE(text_at(texts, "M7", &at));
  EXPECT_EQ(at, (gfx::Point{x0 + 14, 80}));
  ASSERT_TRUE(text_at(texts, " (You)"));
  ASSERT_TRUE(text_at(texts, "DEAD", &at));
  EXPECT_EQ(at, (gfx::Point{x0 + 120, 80}));
  ASSERT_TRUE(text_at(texts, "In Match", &at));
  EXPECT_EQ(at, (gfx::Point{x0 + 120, 100}));
  const auto rects = canvas.all<gfx::RecordingCanvas::FillRect>();
  ASSERT_EQ(rects.size(), 3u);  // the plate, then the leader's bar: background and a green fill
  // 80 of 100 fills 48 of 60. The dead member and the one in a match add no rects.
  EXPECT_EQ(rects[2].rect, (gfx::Rect{x0 + 120, 57, 48, 6}));
  EXPECT_EQ(rects[2].color, (gfx::Color{0.314f, 0.863f, 0.392f, 1.0f}));
}

TEST(PlayersPanel, ALongNameIsCutBeforeTheBarAndKeepsYouWhole) {
  const gfx::Font font = gfx::Font::ui();
  proto::PartyState party = party_of(50, {50, 7});
  party.members[0].display_name = "Guest-48213 the Unrelenting";
  party.members[1].display_name = "Wanderer of the Eastern Wastes";
  const PartyHealthMap health = {{50, {80, 100}}, {7, {60, 100}}};
  PlayersPanel panel;
  panel.open = true;
  const PlayersPanelInput input{.players = {}, .party = &party, .invites = {}, .local_id = 50, .health = &health};
  gfx::RecordingCanvas canvas;
  panel.draw(canvas, font, 100, input);
  const auto texts = canvas.all<Text>();
  // The bar of each row (its background, 60 wide), by the row's top.
  std::vector<gfx::Rect> bars;
  for (const auto& fill : canvas.all<gfx::RecordingCanvas::FillRect>()) {
    // Width tells a background from a fill here, since health of 80 and 60 percent gives fills of
    // 48 and 36. A member at full health would be counted twice.
    if (fill.rect.w == 60.0f && fill.rect.h == 6.0f) bars.push_back(fill.rect);
  }
  ASSERT_EQ(bars.size(), 2u);
  // Pairs a text with the bar whose top lies less than one row height, 18, above its baseline. The
  // bar in the row above is too far up and the one in the row below starts under the baseline.
  const auto bar_of_row = [&](float baseline) {
    for (const gfx::Rect& bar : bars) {
      if (bar.y < baseline && baseline - bar.y < 18.0f) return bar;
    }
    return gfx::Rect{};
  };
  gfx::Point you;
  ASSERT_TRUE(text_at(texts, " (You)", &you));
  EXPECT_LT(you.x + gfx::measure_text(" (You)", font, 14).width, bar_of_row(you.y).x);
  bool cut = false;
  for (const Text& t : texts) {
    // A cut name keeps its beginning, so the prefix finds it where the full name would not.
    if (!t.text.starts_with("Guest-") && !t.text.starts_with("Wanderer")) continue;
    const gfx::Rect bar = bar_of_row(t.baseline.y);
    EXPECT_LT(t.baseline.x + gfx::measure_text(t.text, font, 14).width, bar.x) << t.text;
    EXPECT_LE(bar.x + bar.w, 270.0f - 8.0f) << t.text;  // inside the panel
    cut = cut || t.text.ends_with("...");
  }
  // Also fails if the loop matched no name at all, which would otherwise pass unnoticed.
  EXPECT_TRUE(cut);
}

// A name with " (You)" after it that does not fit before the bar's usual place
// moves the bar right, as far as the panel's edge leaves it: a guest's name
// reads whole beside its bar; a short name keeps the bar at 168.
TEST(PlayersPanel, TheBarMakesWayForTheOwnNameUpToThePanelsEdge) {
  const gfx::Font font = gfx::Font::ui();
  struct Case {
    std::string name;
    bool you;
  };
  const Case cases[] = {{"Guest-4821", true}, {"Guest-0007", true}, {"Mira", true}, {"Guest-4821", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    proto::PartyState party = party_of(50, {50});
    party.members[0].display_name = c.name;
    const PartyHealthMap health = {{50, {80, 100}}};
    PlayersPanel panel;
    panel.open = true;
    // Local id 9 is not in this party, so the last case draws the same name without the suffix.
    const PlayersPanelInput input{
        .players = {}, .party = &party, .invites = {}, .local_id = c.you ? 50u : 9u, .health = &health};
    gfx::RecordingCanvas canvas;
    panel.draw(canvas, font, 100, input);
    const auto texts = canvas.all<Text>();
    gfx::Point at;
    ASSERT_TRUE(text_at(texts, c.name, &at));
    float end = at.x + gfx::measure_text(c.name, font, 14).width;
    gfx::Point you;
    EXPECT_EQ(text_at(texts, " (You)", &you).has_value(), c.you);
    if (c.you) end = you.x + gfx::measure_text(" (You)", font, 14).width;
    const auto fills = canvas.all<gfx::RecordingCanvas::FillRect>();
    ASSERT_GE(fills.size(), 2u);
    // The backdrop is the first rect and the bar's background the second, as no player row adds a
    // highlight.
    const gfx::Rect bar = fills[1].rect;
    EXPECT_LT(end, bar.x);
    EXPECT_GE(bar.x, 168.0f);
    // The panel's right edge is 270 and 8 of it stay free. A bar 60 wide can thus start no further
    // right than 202, which is 34 past its usual place.
    EXPECT_LE(bar.x + bar.w, 262.0f);
  }
}

// The list is as wide as the widest name needs, measured to the pixel: the
// player's own name is drawn whole whatever its length and wherever the
// window's width puts the list.
TEST(PartyStatus, TheOwnNameIsWholeInTheRoomMeasuredForIt) {
  const gfx::Font font = gfx::Font::ui();
  const std::string letters = "testpilot-of-the-northern-reach";
  for (const float sw : {1024.0f, 1280.0f, 1366.0f, 1600.0f, 1920.0f}) {
    // Every length from 1 to 31 is tried at each width, since a rounding slip in the measured room
    // might cut a name only at certain combinations.
    for (std::size_t length = 1; length <= letters.size(); ++length) {
      const std::string own = letters.substr(0, length);
      SCOPED_TRACE(own + " at " + std::to_string(static_cast<int>(sw)));
      proto::PartyState party = party_of(50, {50, 7});
      party.members[1].display_name = own;
      const PartyHealthMap health = {{7, {80, 100}}, {50, {60, 100}}};
      gfx::RecordingCanvas canvas;
      draw_party_status(canvas, font, sw, 100, party, 7, &health, session::SocialStatus::Connected);
      // The lookup needs an exact match, so losing even one character fails.
      EXPECT_TRUE(text_at(canvas.all<Text>(), own));
    }
  }
}

// The party list at the top right shows the player's own name whole, " (You)"
// after it, and every name ends before the health bars; the list reaches
// further left for that, up to a width that a 32-character name fills, and a
// longer name (a server's, up to 200 characters) is cut.
TEST(PartyStatus, NamesShowWholeBeforeTheBars) {
  const gfx::Font font = gfx::Font::ui();
  const std::string callsign(32, 'W');
  const std::string from_server = std::string(200, 'x');
  struct Case {
    const char* what;
    float sw;
    std::string own;
    bool own_leads;
    std::string other;
    bool other_cut;
  };
  const Case cases[] = {
      {"guest at 1280", 1280, "Guest-4821", false, "Vex", false},
      {"guest at 1024", 1024, "Guest-4821", false, "Vex", false},
      {"leading callsign", 1024, callsign, true, "Mira", false},
      {"long name beside", 1280, "Guest-4821", true, from_server, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The own row is first in the member list even when 50 leads; these rows follow that list, not
    // the leader-first order of party_member_index.
    proto::PartyState party = party_of(c.own_leads ? 7 : 50, {7, 50});
    party.members[0].display_name = c.own;
    party.members[1].display_name = c.other;
    const PartyHealthMap health = {{7, {80, 100}}, {50, {60, 100}}};
    gfx::RecordingCanvas canvas;
    draw_party_status(canvas, font, c.sw, 100, party, 7, &health, session::SocialStatus::Connected);
    const auto texts = canvas.all<Text>();
    const auto fills = canvas.all<gfx::RecordingCanvas::FillRect>();
    ASSERT_EQ(fills.size(), 5u);  // the plate, then two bars, each a background and a fill
    const float bar_x = fills[1].rect.x;
    // Both bars start at the same x, so the widest name sets the column for the whole list.
    EXPECT_EQ(fills[3].rect.x, bar_x);
    EXPECT_LE(bar_x + fills[1].rect.w, c.sw);

    gfx::Point own;
    ASSERT_TRUE(text_at(texts, c.own, &own));
    gfx::Point you;
    ASSERT_TRUE(text_at(texts, " (You)", &you));
    // The suffix is a separate text that starts exactly where the name ends, so a gap or an
    // overlap would show here.
    EXPECT_FLOAT_EQ(you.x, own.x + gfx::measure_text(c.own, font, 14).width);
    EXPECT_LT(you.x + gfx::measure_text(" (You)", font, 14).width, bar_x);

    const Text* other = nullptr;
    for (const Text& t : texts) {
      // The other member's row is one step of 20 below. When that member leads, its star shares
      // the baseline and must be skipped to reach the name.
      if (t.baseline.y == own.y + 20.0f && t.text != "*") other = &t;
    }
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->text != c.other, c.other_cut) << other->text;
    EXPECT_LT(other->baseline.x + gfx::measure_text(other->text, font, 14).width, bar_x);
    gfx::Point header;
    ASSERT_TRUE(text_at(texts, "PARTY (2)", &header));
    // The list may grow to the left from its usual 190 to at most 420 from the window's right
    // edge; at 1024 the header can start no further left than 604.
    EXPECT_GE(header.x, c.sw - 420.0f);
  }
}

}  // namespace
}  // namespace ferrow::ui
