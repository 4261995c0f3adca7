#include "ferrow/ui/players_panel.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/proto/server_records.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/ui/hud_plate.hpp"
#include "ferrow/ui/text_fit.hpp"

namespace ferrow::ui {
namespace {

constexpr float kTitleBaseline = 20.0f;
constexpr float kTitleHeight = 28.0f;
constexpr float kSectionGap = 6.0f;
constexpr float kHeaderBaseline = 10.0f;
constexpr float kRowBaseline = 12.0f;
constexpr float kFooterBaseline = 16.0f;
constexpr float kFooterHeight = 32.0f;
constexpr float kTextX = 18.0f;
constexpr float kNameX = 30.0f;
constexpr float kHighlightX = 16.0f;
constexpr float kHighlightWidth = 248.0f;
constexpr float kBarX = 168.0f;
constexpr float kBarDrop = 6.0f;
constexpr float kBarWidth = 60.0f;
constexpr float kBarHeight = 6.0f;
constexpr std::uint16_t kPlayersTitleSize = 14;
constexpr std::uint16_t kRowSize = 14;
constexpr std::uint16_t kSmallSize = 12;

constexpr gfx::Color kPlayersOutline{0.235f, 0.353f, 0.627f, 0.784f};
constexpr gfx::Color kPartyBlue{0.392f, 0.784f, 1.0f, 1.0f};
constexpr gfx::Color kHintBlue{0.392f, 0.784f, 1.0f, 0.784f};
constexpr gfx::Color kLeaderGold{1.0f, 0.843f, 0.0f, 1.0f};
constexpr gfx::Color kMuted{0.471f, 0.471f, 0.565f, 1.0f};
constexpr gfx::Color kFooter{0.471f, 0.471f, 0.565f, 0.784f};
constexpr gfx::Color kHighlight{0.157f, 0.235f, 0.471f, 0.588f};
constexpr gfx::Color kLiving{0.784f, 0.784f, 0.831f, 1.0f};
constexpr gfx::Color kRed{0.784f, 0.314f, 0.314f, 1.0f};
constexpr gfx::Color kAmber{0.902f, 0.784f, 0.196f, 1.0f};
constexpr gfx::Color kGreen{0.314f, 0.863f, 0.392f, 1.0f};
constexpr gfx::Color kBarBack{0.157f, 0.157f, 0.251f, 0.784f};
constexpr float kHealthyFraction = 0.75f;
constexpr float kHurtFraction = 0.25f;

constexpr float kStatusWidth = 190.0f;
constexpr float kStatusRow = 20.0f;
constexpr float kStatusListPad = 4.0f;
constexpr float kStatusDotLift = 3.0f;
constexpr float kConnectionDotGap = 8.0f;
constexpr float kConnectionDotRadius = 3.0f;
constexpr float kMemberDotX = 5.0f;
constexpr float kMemberDotRadius = 4.0f;
constexpr std::uint32_t kDotSides = 20;
constexpr float kStatusStarX = 14.0f;
constexpr float kStatusLeaderNameX = 24.0f;
constexpr float kStatusRightX = 120.0f;
// The status column's room, right of the names: the health bar and a margin.
constexpr float kStatusColumn = kStatusWidth - kStatusRightX;
// The list grows leftward for longer names up to this width: room for a name
// of 32 characters with " (You)" after it.
constexpr float kStatusMaxWidth = 420.0f;
constexpr gfx::Color kStatusHeader{0.392f, 0.784f, 1.0f, 0.784f};
constexpr gfx::Color kStatusLeaderGold{1.0f, 0.843f, 0.0f, 0.784f};

// Between a member's name and what stands right of it (the health bar, the
// status), and the panel's inner edge.
constexpr float kNameGap = 6.0f;
constexpr float kPanelInset = 8.0f;
constexpr std::string_view kYouMarker = " (You)";

// A room measured to fit a name exactly may come out a hair narrower once it is
// taken between positions on the screen: a name this much wider than its room
// still fits.
constexpr float kFitSlack = 0.5f;

// The width of a member's name with " (You)" after it for the local player.
float member_name_width(gfx::Canvas& canvas, const gfx::Font& font, std::string_view name, bool is_you) {
  const float marker = is_you ? canvas.measure_text(kYouMarker, font, kRowSize).width : 0.0f;
  return canvas.measure_text(name, font, kRowSize).width + marker;
}

// A member's name, and " (You)" after it for the local player, ending before
// `limit`: the name is cut so the marker stays whole and clear of what follows.
void draw_member_name(gfx::Canvas& canvas, const gfx::Font& font, std::string_view name, bool is_you,
                      gfx::Point at, float limit, gfx::Color colour) {
  const float marker = is_you ? canvas.measure_text(kYouMarker, font, kRowSize).width : 0.0f;
  const float room = limit - at.x - marker;
  const std::string shown = canvas.measure_text(name, font, kRowSize).width <= room + kFitSlack
                                ? std::string(name)
                                : truncate_to_width(font, name, room, kRowSize);
  canvas.draw_text(shown, at, font, kRowSize, colour);
  if (!is_you) return;
  const float after = canvas.measure_text(shown, font, kRowSize).width;
  canvas.draw_text(kYouMarker, {at.x + after, at.y}, font, kRowSize, kMuted);
}

bool is_member(const proto::PartyState* party, std::uint64_t id) {
  if (party == nullptr) return false;
  return std::any_of(party->members.begin(), party->members.end(),
                     [id](const proto::PartyMember& m) { return m.user_id == id; });
}

std::size_t member_count(const PlayersPanelInput& input) {
  return input.party == nullptr ? 0 : input.party->members.size();
}

const MemberHealth* find_health(const PartyHealthMap* health, std::uint64_t id) {
  if (health == nullptr) return nullptr;
  const auto it = health->find(id);
  return it == health->end() ? nullptr : &it->second;
}

// Health over maximum, within 0 to 1 (0 for a maximum not above 0 or a NaN).
float health_fraction(const MemberHealth& health) {
  if (!(health.maximum > 0.0f)) return 0.0f;
  const float fraction = health.health / health.maximum;
  return fraction > 0.0f ? std::min(fraction, 1.0f) : 0.0f;
}

void draw_health_bar(gfx::Canvas& canvas, float x, float y, const MemberHealth& health) {
  const float fraction = health_fraction(health);
  canvas.draw_rect({x, y, kBarWidth, kBarHeight}, kBarBack);
  const gfx::Color fill = fraction > kHealthyFraction ? kGreen : fraction > kHurtFraction ? kAmber : kRed;
  canvas.draw_rect({x, y, kBarWidth * fraction, kBarHeight}, fill);
}

struct StatusLook {
  std::string_view text;
  gfx::Color colour;
};

StatusLook status_look(proto::PresenceStatus status) {
  switch (status) {
    case proto::PresenceStatus::Ready:
      return {"Ready", kLiving};
    case proto::PresenceStatus::InTransit:
      return {"Transit", {1.0f, 1.0f, 0.392f, 1.0f}};
    case proto::PresenceStatus::InHideout:
      return {"Hideout", kGreen};
    case proto::PresenceStatus::InMatch:
      return {"In Match", kAmber};
    case proto::PresenceStatus::Dead:
      break;
  }
  return {"Dead", kRed};
}

gfx::Color connection_colour(session::SocialStatus status) {
  switch (status) {
    case session::SocialStatus::Disconnected: return kRed;
    case session::SocialStatus::Connected: return kGreen;
    case session::SocialStatus::Connecting:
    case session::SocialStatus::Reconnecting: break;
  }
  return kAmber;
}

// The selectable rows with the index of what each one shows.
std::vector<PlayersPanelLayout::Row> selectable_rows(const PlayersPanelInput& input) {
  std::vector<PlayersPanelLayout::Row> out;
  for (std::size_t i = 0; i < input.players.size(); ++i) {
    const InstancePlayer& player = input.players[i];
    if (player.id == input.local_id || is_member(input.party, player.id)) continue;
    out.push_back({{PanelRow::Kind::Player, player.id}, i});
  }
  for (std::size_t i = 0; i < input.invites.size(); ++i) {
    out.push_back({{PanelRow::Kind::Invite, input.invites[i].from_id}, i});
  }
  return out;
}

}  // namespace

std::vector<PanelRow> PlayersPanel::rows(const PlayersPanelInput& input) {
  std::vector<PanelRow> out;
  for (const PlayersPanelLayout::Row& row : selectable_rows(input)) out.push_back(row.row);
  return out;
}

void PlayersPanel::clamp_selected(std::size_t row_count) {
  selected = row_count == 0 ? 0 : std::min<std::uint64_t>(selected, row_count - 1);
}

PlayersPanelLayout PlayersPanel::layout(const PlayersPanelInput& input, float top) const {
  PlayersPanelLayout out;
  const std::vector<PlayersPanelLayout::Row> all_rows = selectable_rows(input);
  const std::size_t chosen = all_rows.empty() ? 0 : std::min<std::uint64_t>(selected, all_rows.size() - 1);
  float y = top + kTitleHeight;
  if (member_count(input) > 0) {
    y += kSectionGap;
    out.party_top = y;
    y += kPanelRowHeight;
    for (std::size_t i = 0; i < member_count(input); ++i) {
      out.member_tops.push_back(y);
      y += kPanelRowHeight;
    }
  }
  // Rows of one kind as a section: header, rows, and the hint line under the
  // selected row only in the section that holds it.
  auto section = [&](PanelRow::Kind kind, std::optional<float>& section_top) {
    bool any = false;
    for (std::size_t i = 0; i < all_rows.size(); ++i) {
      if (all_rows[i].row.kind != kind) continue;
      if (!any) {
        y += kSectionGap;
        section_top = y;
        y += kPanelRowHeight;
        any = true;
      }
      out.rows.push_back({all_rows[i].row, all_rows[i].source, y, i == chosen});
      if (i == chosen) {
        y += kPanelRowHeight;
        out.hint_top = y;
      }
      y += kPanelRowHeight;
    }
  };
  section(PanelRow::Kind::Player, out.players_top);
  section(PanelRow::Kind::Invite, out.invites_top);
  out.footer_top = y;
  out.height = y - top + kFooterHeight;
  return out;
}

std::optional<std::uint64_t> PlayersPanel::hit_test(const PlayersPanelInput& input, gfx::Point pointer,
                                                    float top) const {
  if (!open || pointer.x < kPlayersPanelX || pointer.x > kPlayersPanelX + kPlayersPanelWidth) return std::nullopt;
  for (const PlayersPanelLayout::Row& row : layout(input, top).rows) {
    if (row.row.kind != PanelRow::Kind::Player) continue;
    if (pointer.y >= row.top && pointer.y < row.top + kPanelRowHeight) return row.row.id;
  }
  return std::nullopt;
}

void PlayersPanel::draw(gfx::Canvas& canvas, const gfx::Font& font, float top,
                        const PlayersPanelInput& input) const {
  if (!open) return;
  const PlayersPanelLayout place = layout(input, top);
  const gfx::Rect body{kPlayersPanelX, top, kPlayersPanelWidth, place.height};
  // The panel floats over the game: a box that holds its rows.
  const gfx::RegionScope region(canvas, {gfx::RegionKind::Tooltip, body});
  // The panel floats over the world: its backdrop is the HUD's plate, so its
  // rows read on a lit floor as on a dark one.
  canvas.draw_rect(body, kHudPlate);
  canvas.draw_rect_outline(body, 1.0f, kPlayersOutline);
  canvas.draw_text(fmt::format("INSTANCE PLAYERS ({})", input.players.size()), {kTextX, top + kTitleBaseline},
                   font, kPlayersTitleSize, gfx::kWhite);

  if (place.party_top) {
    canvas.draw_text("YOUR PARTY", {kTextX, *place.party_top + kHeaderBaseline}, font, kSmallSize, kPartyBlue);
    for (std::size_t i = 0; i < place.member_tops.size(); ++i) {
      const proto::PartyMember& member = input.party->members[i];
      const float y = place.member_tops[i];
      if (member.user_id == input.party->leader_id) {
        canvas.draw_text("*", {kTextX, y + kRowBaseline}, font, kRowSize, kLeaderGold);
      }
      const MemberHealth* health = find_health(input.health, member.user_id);
      const bool is_you = member.user_id == input.local_id;
      // The bar stands right of the name: at its usual place, or further right
      // up to the panel's edge when the name and " (You)" need the room.
      const float bar_x =
          std::clamp(kNameX + member_name_width(canvas, font, member.display_name, is_you) + kNameGap, kBarX,
                     kPlayersPanelX + kPlayersPanelWidth - kPanelInset - kBarWidth);
      const float limit = health != nullptr ? bar_x - kNameGap : kPlayersPanelX + kPlayersPanelWidth - kPanelInset;
      draw_member_name(canvas, font, member.display_name, is_you, {kNameX, y + kRowBaseline}, limit, kPartyBlue);
      if (health != nullptr) draw_health_bar(canvas, bar_x, y + kBarDrop, *health);
    }
  }

  if (place.players_top) {
    canvas.draw_text("OTHER PLAYERS", {kTextX, *place.players_top + kHeaderBaseline}, font, kSmallSize,
                     gfx::kWhite);
  }
  if (place.invites_top) {
    canvas.draw_text("PENDING INVITES", {kTextX, *place.invites_top + kHeaderBaseline}, font, kSmallSize, kAmber);
  }
  for (const PlayersPanelLayout::Row& row : place.rows) {
    const bool chosen = row.selected;
    const float baseline = row.top + kRowBaseline;
    if (row.row.kind == PanelRow::Kind::Player) {
      const InstancePlayer& player = input.players[row.source];
      if (chosen) canvas.draw_rect({kHighlightX, row.top, kHighlightWidth, kPanelRowHeight}, kHighlight);
      canvas.draw_text(fmt::format("{} {}{}", chosen ? ">" : " ", player.name, player.alive ? "" : " x"),
                       {kTextX, baseline}, font, kRowSize, player.alive ? kLiving : kRed);
      if (chosen) {
        canvas.draw_text("[I] Invite", {kNameX, *place.hint_top + kHeaderBaseline}, font, kSmallSize, kHintBlue);
      }
    } else {
      const proto::PendingInvite& invite = input.invites[row.source];
      canvas.draw_text(fmt::format("! {} invited you", invite.from_name), {kTextX, baseline}, font, kRowSize,
                       kAmber);
      if (chosen) {
        canvas.draw_text("Open Social [O] to respond", {kNameX, *place.hint_top + kHeaderBaseline}, font,
                         kSmallSize, kHintBlue);
      }
    }
  }
  canvas.draw_text("[L] Close  [W/S] Navigate", {kTextX, place.footer_top + kFooterBaseline}, font, kSmallSize,
                   kFooter);
}

namespace {

// Where a member's name starts, from the list's left edge.
float status_name_x(const proto::PartyState& party, const proto::PartyMember& member) {
  return member.user_id == party.leader_id ? kStatusLeaderNameX : kStatusStarX;
}

// The party list's width: wide enough that every name, and " (You)" after the
// local player's, ends before the status column, within kStatusWidth and
// kStatusMaxWidth.
float party_status_width(gfx::Canvas& canvas, const gfx::Font& font, const proto::PartyState& party,
                         std::uint64_t local_id) {
  float names = kStatusRightX;
  for (const proto::PartyMember& member : party.members) {
    const float end = status_name_x(party, member) +
                      member_name_width(canvas, font, member.display_name, member.user_id == local_id) + kNameGap;
    if (std::isfinite(end)) names = std::max(names, end);
  }
  return std::min(names + kStatusColumn, kStatusMaxWidth);
}

// The plate under the party list: from the header's ink to the last row's,
// across the dots, the names and the status column.
HudPlate party_status_plate(gfx::Canvas& canvas, const gfx::Font& font, float x0, float width, float top,
                            const proto::PartyState& party, std::string_view header) {
  HudPlate plate;
  plate.hold_text(canvas, font, header, {x0, top}, kSmallSize);
  float y = top;
  for (const proto::PartyMember& member : party.members) {
    y += kStatusRow;
    plate.hold({x0 + kMemberDotX - kMemberDotRadius, y - kStatusDotLift - kMemberDotRadius,
                width - kStatusColumn + kBarWidth, 2.0f * kMemberDotRadius});
    plate.hold_text(canvas, font, member.display_name, {x0 + status_name_x(party, member), y}, kRowSize);
  }
  return plate;
}

}  // namespace

void draw_party_status(gfx::Canvas& canvas, const gfx::Font& font, float sw, float top,
                       const proto::PartyState& party, std::uint64_t local_id, const PartyHealthMap* health,
                       session::SocialStatus status) {
  const float width = party_status_width(canvas, font, party, local_id);
  const float x0 = sw - width;
  float y = top;
  // The rows, from the header's ascent to the last member's descent, noted as
  // a list that shows every member.
  const float rows = kStatusRow * static_cast<float>(party.members.size());
  const gfx::Rect list_rect{x0 - kStatusListPad, top - kStatusRow, width, rows + kStatusRow + kStatusListPad};
  const gfx::RegionScope list(canvas, {gfx::RegionKind::List, list_rect});
  const std::string header = fmt::format("PARTY ({})", party.members.size());
  // The list stands over the world: on its plate.
  party_status_plate(canvas, font, x0, width, top, party, header).draw(canvas);
  canvas.draw_text(header, {x0, y}, font, kSmallSize, kStatusHeader);
  const float header_end = x0 + canvas.measure_text(header, font, kSmallSize).width;
  canvas.draw_polygon({header_end + kConnectionDotGap, y - kStatusDotLift}, kDotSides, kConnectionDotRadius, 0.0f,
                      connection_colour(status));
  for (const proto::PartyMember& member : party.members) {
    y += kStatusRow;
    const gfx::Color colour = party_colour(party_colour_slot(party_member_index(party, member.user_id).value_or(0)));
    canvas.draw_polygon({x0 + kMemberDotX, y - kStatusDotLift}, kDotSides, kMemberDotRadius, 0.0f, colour);
    if (member.user_id == party.leader_id) {
      canvas.draw_text("*", {x0 + kStatusStarX, y}, font, kRowSize, kStatusLeaderGold);
    }
    const float name_x = x0 + status_name_x(party, member);
    const float right = x0 + width - kStatusColumn;
    draw_member_name(canvas, font, member.display_name, member.user_id == local_id, {name_x, y}, right - kNameGap,
                     colour);
    if (const MemberHealth* known = find_health(health, member.user_id)) {
      if (!(known->health > 0.0f)) {
        canvas.draw_text("DEAD", {right, y}, font, kSmallSize, kRed);
      } else {
        draw_health_bar(canvas, right, y - kStatusDotLift, *known);
      }
    } else {
      const StatusLook look = status_look(member.status);
      canvas.draw_text(look.text, {right, y}, font, kSmallSize, look.colour);
    }
  }
}

float party_status_bottom(float top, const proto::PartyState& party) {
  // The last row's descent, and the plate's padding under it.
  return top + kStatusRow * static_cast<float>(party.members.size()) + kStatusListPad + kHudPlatePadding;
}

std::optional<std::size_t> party_member_index(const proto::PartyState& party, std::uint64_t player_id) {
  if (!is_member(&party, player_id)) return std::nullopt;
  if (player_id == party.leader_id) return 0;
  std::size_t below = 0;
  for (const proto::PartyMember& member : party.members) {
    if (member.user_id != party.leader_id && member.user_id < player_id) ++below;
  }
  return 1 + below;
}

gfx::Color party_colour(std::size_t slot) {
  static constexpr std::array<gfx::Color, 4> kSlots = {
      gfx::Color::from_rgba8(0, 120, 255), gfx::Color::from_rgba8(0, 200, 80), gfx::Color::from_rgba8(255, 160, 0),
      gfx::Color::from_rgba8(180, 80, 255)};
  return kSlots[party_colour_slot(slot)];
}

std::optional<MedicalQuickSlot> first_medical_quick_slot(const proto::QuickSlots& slots) {
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const auto& slot = slots[i];
    if (!slot || !slot->item_kind || slot->count == 0) continue;
    const ItemKindTag tag = slot->item_kind->tag();
    if (tag == ItemKindTag::Bandage || tag == ItemKindTag::StimPack || tag == ItemKindTag::MediKit ||
        tag == ItemKindTag::TraumaPack) {
      return MedicalQuickSlot{i, static_cast<char>('3' + i)};
    }
  }
  return std::nullopt;
}

}  // namespace ferrow::ui
