// The social overlay's drawing: the panel, both columns row by row as the
// row model lays them out, the notice, the key hint and the dialog.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "ferrow/screens/button_focus.hpp"
#include "ferrow/screens/social_screen.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/proto/server_records.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/ui/clipped_list.hpp"
#include "ferrow/ui/players_panel.hpp"
#include "ferrow/ui/text_fit.hpp"

#include "palette.hpp"

namespace ferrow::screens {
namespace {

using gfx::Color;
using Kind = SocialRowKind;

constexpr Color kHeader{0.706f, 0.667f, 0.471f, 1.0f};
using palette::kGold;
using palette::kGreen;
using palette::kRed;
constexpr Color kSocialBlue{0.392f, 0.784f, 1.0f, 1.0f};
constexpr Color kSocialMuted{0.471f, 0.471f, 0.565f, 1.0f};
constexpr Color kDivider{0.165f, 0.165f, 0.227f, 1.0f};
constexpr Color kBand{0.078f, 0.157f, 0.216f, 0.588f};
using palette::kWhite;
constexpr Color kSocialPlaceholder{0.314f, 0.314f, 0.376f, 0.6f};
constexpr Color kBoxFill{0.059f, 0.059f, 0.098f, 0.9f};
constexpr Color kDropdownFill{0.059f, 0.059f, 0.098f, 0.95f};

constexpr float kSocialHeaderSize = 18.0f;
constexpr float kSocialNameSize = 16.0f;
constexpr float kSocialTextSize = 14.0f;
constexpr float kSocialHintSize = 12.0f;
constexpr float kFooterSize = 13.0f;

constexpr float kSocialDotRadius = 5.0f;
constexpr std::uint32_t kSocialDotSides = 16;
constexpr float kDotInset = 5.0f;
constexpr float kBlockInset = 16.0f;    // the name block after the dot
constexpr float kLeaderNameGap = 14.0f;
constexpr float kMemberNameGap = 8.0f;
constexpr float kStatusGap = 8.0f;
constexpr float kFriendStatusGap = 10.0f;
// A row's texts end this far before its first button; a row without buttons
// keeps them inside its band.
constexpr float kTextGap = 8.0f;
// An invite's line is set smaller, down to this, before it takes two lines.
constexpr float kMinLineSize = 12.0f;
// The two lines of a wrapped invite, above and below the row's baseline,
// both inside the row's band.
constexpr float kWrapFirstAbove = 10.0f;
constexpr float kWrapSecondBelow = 4.0f;
constexpr float kBoxTextInset = 6.0f;
constexpr float kBoxTextBelow = 4.0f;   // the box text's baseline above the row's
constexpr float kCursorAbove = 16.0f;
constexpr float kCursorHeight = 18.0f;
constexpr float kDropdownTop = 14.0f;
constexpr float kSocialDropdownPadding = 4.0f;
constexpr float kResultMarkInset = 22.0f;
constexpr float kResultNameInset = 36.0f;
// The footer and the notice share the strip under the columns: the footer
// at its left, the notice at its right.
constexpr float kStripBaselineBelowMiddle = 5.0f;
constexpr float kNoticeGap = 16.0f;

constexpr std::string_view kFooter = "[Up/Down] Select  |  [Enter] Act  |  [Tab] Switch Focus  |  [O/Esc] Close";
// While the add-friend box has the keyboard, its keys.
constexpr std::string_view kBoxFooter = "[Enter] Send Request  |  [Esc] Cancel";

[[nodiscard]] std::string_view member_status_text(proto::PresenceStatus status) {
  switch (status) {
    case proto::PresenceStatus::Ready:
      return "Ready";
    case proto::PresenceStatus::InTransit:
      return "In Transit";
    case proto::PresenceStatus::InHideout:
      return "Hideout";
    case proto::PresenceStatus::InMatch:
      return "In Match";
    case proto::PresenceStatus::Dead:
      return "Dead";
  }
  return "";
}

[[nodiscard]] Color member_status_colour(proto::PresenceStatus status) {
  switch (status) {
    case proto::PresenceStatus::Ready: return kSocialBlue;
    case proto::PresenceStatus::InHideout:
      return kGreen;
    case proto::PresenceStatus::Dead:
      return kRed;
    case proto::PresenceStatus::InTransit:
    case proto::PresenceStatus::InMatch:
      break;
  }
  return kGold;
}

[[nodiscard]] std::string_view friend_status_text(proto::OnlineStatus status) {
  switch (status) {
    case proto::OnlineStatus::InHideout:
      return "Hideout";
    case proto::OnlineStatus::InMatch:
      return "In Match";
    case proto::OnlineStatus::InTransition:
      return "Transitioning";
    default:
      return "Online";
  }
}

// Counts the rows a walk shows.
class RowCounter final : public SocialRowSink {
 public:
  void row(const SocialRow& row) override {
    if (row.shown) ++rows;
  }
  std::size_t rows = 0;
};

// Draws the shown rows of a walk, each text kept inside its row: short of the
// row's first button, or inside its band.
class RowPainter final : public SocialRowSink {
 public:
  struct Frame {
    gfx::Canvas& canvas;
    gfx::Font font;
    const SocialInputs& inputs;
    const SocialFacts& facts;
    gfx::Rect content;
    std::uint64_t unix_now = 0;
    const SocialHighlight& highlight;
    bool band_column = false;  // this column has the keyboard
    const std::string& box_text;
  };

  explicit RowPainter(Frame frame) : f_(std::move(frame)), scale_(social_scale(f_.content)) {}

  void row(const SocialRow& row) override {
    if (!row.shown) return;
    const float start = row.column == SocialColumn::Party ? f_.content.x : social_friends_x(f_.content);
    x_ = start + kSocialPartyTextInset * scale_;
    limit_ = start + kSocialRowHitRight * scale_;
    for (std::size_t i = 0; i < row.button_count; ++i) limit_ = std::min(limit_, row.buttons[i].rect.x - kTextGap);
    // The keys' highlight: the band on its row, and a mark on the button of
    // the entry Enter acts on while it is on one.
    const SocialHighlight& highlight = f_.highlight;
    const std::size_t place = highlight.place();
    const bool on_entry = highlight.control() && row.first_entry != SocialRow::kNoEntry &&
                          place >= row.first_entry && place - row.first_entry < row.entry_count;
    const bool resting = !highlight.control() && highlight.row() && social_row_key(row) == highlight.row();
    const bool banded = f_.band_column && (on_entry || resting);
    if (banded) {
      f_.canvas.draw_rect({x_, row.baseline - kSocialBandAbove, kSocialBandWidth * scale_, kSocialRowPitch}, kBand);
    }
    paint(row);
    for (std::size_t i = 0; i < row.button_count; ++i) button(row.buttons[i]);
    if (banded && on_entry) mark_button(row, row.entries[place - row.first_entry]);
  }

 private:
  // A thin light frame just outside the row's button that does `entry`.
  void mark_button(const SocialRow& row, const SocialAction& entry) {
    for (std::size_t i = 0; i < row.button_count; ++i) {
      const SocialButton& b = row.buttons[i];
      if (!b.hit || !(b.action == entry)) continue;
      draw_focus_mark(f_.canvas, b.rect);
      return;
    }
  }
  void text(std::string_view text, float x, float y, float size, Color colour) {
    f_.canvas.draw_text(text, {x, y}, f_.font, ui::text_pixel_size(size), colour);
  }
  [[nodiscard]] float width(std::string_view text, float size) const {
    return f_.canvas.measure_text(text, f_.font, ui::text_pixel_size(size)).width;
  }
  // A text cut to end before the row's limit.
  [[nodiscard]] std::string fitted(std::string_view raw, float x, float size) const {
    return ui::truncate_to_width(f_.font, raw, std::max(0.0f, limit_ - x), size);
  }
  // A text at x, cut to the row's limit.
  void line(std::string_view raw, float x, float y, float size, Color colour) {
    text(fitted(raw, x, size), x, y, size, colour);
  }
  // A name from the social server (bounded as it arrived) cut to `max_width`.
  [[nodiscard]] std::string name(std::string_view shown, float size, float max_width) const {
    return ui::truncate_to_width(f_.font, shown, std::max(0.0f, max_width), size);
  }
  // A name followed by a note in a smaller size: the name is cut so that the
  // note fits after it, and the note is cut when even that is not enough.
  void name_and_note(std::string_view raw, float x, float y, float size, Color colour, std::string_view note,
                     float gap, float note_size, Color note_colour) {
    const float room = limit_ - x;
    const std::string shown = name(raw, size, room - gap - width(note, note_size));
    text(shown, x, y, size, colour);
    const float note_x = x + width(shown, size) + gap;
    text(ui::truncate_to_width(f_.font, note, std::max(0.0f, limit_ - note_x), note_size), note_x, y, note_size,
         note_colour);
  }
  // "{prefix}{name}{suffix}" before the row's limit: set smaller down to
  // kMinLineSize, then in two lines at that size. The name is what the player
  // needs: it stays whole on the first line, with as many of the suffix's words
  // as fit there, and the rest goes to the second line (cut there when even
  // that is too long). The name is cut only when it does not fit a line alone.
  void line_with_name(std::string_view prefix, std::string_view bounded, std::string_view suffix, float x, float y,
                      float size, Color colour) {
    const float room = limit_ - x;
    const std::string whole = fmt::format("{}{}{}", prefix, bounded, suffix);
    for (float at = size; at >= kMinLineSize; at -= 1.0f) {
      if (width(whole, at) <= room) {
        text(whole, x, y, at, colour);
        return;
      }
    }
    std::string first = fmt::format("{}{}", prefix, bounded);
    if (width(first, kMinLineSize) > room) {
      first = fmt::format("{}{}", prefix, name(bounded, kMinLineSize, room - width(prefix, kMinLineSize)));
    }
    const std::string_view rest = append_fitting_words(first, suffix, room);
    if (rest.empty()) {
      text(first, x, y, kMinLineSize, colour);
      return;
    }
    text(first, x, y - kWrapFirstAbove, kMinLineSize, colour);
    line(rest, x, y + kWrapSecondBelow, kMinLineSize, colour);
  }
  // The size a section's lines are set at: the largest, from the text size
  // down to kMinLineSize, at which every one of them fits the row's room. The
  // rows of one section read at one size; a line too long even at the least
  // size takes two lines at it.
  [[nodiscard]] float section_size(const std::vector<std::string>& lines) const {
    const float room = limit_ - x_;
    float size = kSocialTextSize;
    for (const std::string& line : lines) {
      while (size > kMinLineSize && width(line, size) > room) size -= 1.0f;
    }
    return size;
  }
  [[nodiscard]] static std::string_view invite_suffix(const proto::PendingInvite& invite) {
    return invite.invite_type == proto::InviteType::Hideout ? " invited you to hideout" : " invited you";
  }
  [[nodiscard]] static std::string invite_line(const proto::PendingInvite& invite) {
    return fmt::format("{}{}", invite.from_name, invite_suffix(invite));
  }
  [[nodiscard]] std::string sent_suffix(const proto::OutgoingPartyInvite& sent) const {
    const std::uint64_t left = sent.expires_at_unix_secs > f_.unix_now ? sent.expires_at_unix_secs - f_.unix_now : 0;
    return sent.invite_type == proto::InviteType::Hideout ? fmt::format(" (hideout) - {}s", left)
                                                          : fmt::format(" - {}s", left);
  }
  // Appends to `line` the leading words of `words` (separated by spaces) that
  // fit `room` at kMinLineSize, one space before each; returns the words left.
  [[nodiscard]] std::string_view append_fitting_words(std::string& line, std::string_view words,
                                                      float room) const {
    while (true) {
      const std::size_t start = words.find_first_not_of(' ');
      if (start == std::string_view::npos) return {};
      words.remove_prefix(start);
      const std::string_view word = words.substr(0, words.find(' '));
      std::string longer = fmt::format("{} {}", line, word);
      if (width(longer, kMinLineSize) > room) return words;
      line = std::move(longer);
      words.remove_prefix(word.size());
    }
  }
  void button(const SocialButton& spec) {
    ui::Button button;
    button.label = std::string(spec.label);
    button.rect = spec.rect;
    button.style = spec.style;
    button.enabled = spec.enabled;
    ui::draw_button(f_.canvas, f_.font, button);
  }

  void paint(const SocialRow& row) {
    const float y = row.baseline;
    const session::SocialSnapshot* social = f_.inputs.social;
    const float name_x = social_friends_x(f_.content) + kSocialFriendsNameInset * scale_;
    switch (row.kind) {
      case Kind::PartyHeader: {
        const proto::PartyState& party = *f_.facts.party();
        line(fmt::format("PARTY ({}/{})", party.members.size(), party.max_size), x_, y, kSocialHeaderSize,
             kHeader);
        break;
      }
      case Kind::NoPartyHeader: line("PARTY", x_, y, kSocialHeaderSize, kHeader); break;
      case Kind::NoPartyText:
        line("Not in a party. Invite players below!", x_, y, kSocialTextSize, kSocialMuted);
        break;
      case Kind::Member:
        member(row);
        break;
      case Kind::ChatHint: line("Party chat: /p or [P] channel", x_, y, kSocialHintSize, kSocialMuted); break;
      case Kind::AvailableHeader:
        line(fmt::format("AVAILABLE PLAYERS ({})", row.item), x_, y, kSocialHeaderSize, kHeader);
        break;
      case Kind::AvailablePlayer:
        text(name(f_.inputs.roster[row.item].display_name, kSocialNameSize, limit_ - x_), x_, y,
             kSocialNameSize, kWhite);
        break;
      case Kind::NoPlayersText:
        line("No other players in this instance.", x_, y, kSocialTextSize, kSocialMuted);
        break;
      case Kind::InvitesHeader:
        line(fmt::format("PENDING INVITES ({})", social->pending_invites.size()), x_, y, kSocialHeaderSize,
             kGold);
        break;
      case Kind::Invite: {
        const proto::PendingInvite& invite = social->pending_invites[row.item];
        if (!invite_size_) {
          std::vector<std::string> lines;
          for (const proto::PendingInvite& each : social->pending_invites) lines.push_back(invite_line(each));
          invite_size_ = section_size(lines);
        }
        line_with_name("", invite.from_name, invite_suffix(invite), x_, y, *invite_size_, kGold);
        break;
      }
      case Kind::SentHeader:
        line(fmt::format("PENDING SENT ({})", social->outgoing_invites.size()), x_, y, kSocialHeaderSize,
             kSocialMuted);
        break;
      case Kind::SentInvite: {
        const proto::OutgoingPartyInvite& sent = social->outgoing_invites[row.item];
        if (!sent_size_) {
          std::vector<std::string> lines;
          for (const proto::OutgoingPartyInvite& each : social->outgoing_invites) {
            lines.push_back(fmt::format("> {}{}", each.target_name, sent_suffix(each)));
          }
          sent_size_ = section_size(lines);
        }
        line_with_name("> ", sent.target_name, sent_suffix(sent), x_, y, *sent_size_, kSocialMuted);
        break;
      }
      case Kind::FriendsHeader: line("FRIENDS", x_, y, kSocialHeaderSize, kHeader); break;
      case Kind::NoFriendsText:
        line("No friends yet. Add friends below!", x_, y, kSocialTextSize, kSocialMuted);
        break;
      case Kind::OnlineHeader:
        line(fmt::format("ONLINE ({})", row.item), x_, y, kSocialHeaderSize, kGreen);
        break;
      case Kind::OnlineFriend: {
        const proto::FriendStatus& status = social->presence[row.item];
        text("o", x_, y, kSocialTextSize, kGreen);
        name_and_note(status.display_name, name_x, y, kSocialNameSize, kWhite,
                      friend_status_text(status.status), kFriendStatusGap, kSocialHintSize, kSocialMuted);
        break;
      }
      case Kind::NoOnlineText: line("No friends online.", x_, y, kSocialTextSize, kSocialMuted); break;
      case Kind::OfflineHeader:
        line(fmt::format("OFFLINE ({})", row.item), x_, y, kSocialHeaderSize, kSocialMuted);
        break;
      case Kind::AwayFriend:
        text("-", x_, y, kSocialTextSize, kSocialMuted);
        text(name(social->presence[row.item].display_name, kSocialNameSize, limit_ - name_x), name_x, y,
             kSocialNameSize, kSocialMuted);
        break;
      case Kind::OfflineFriend:
        text("-", x_, y, kSocialTextSize, kSocialMuted);
        text(name(social->friends[row.item].display_name, kSocialNameSize, limit_ - name_x), name_x, y,
             kSocialNameSize, kSocialMuted);
        break;
      case Kind::NoOfflineText: line("No offline friends.", x_, y, kSocialTextSize, kSocialMuted); break;
      case Kind::RequestsHeader:
        line(fmt::format("PENDING REQUESTS ({})", social->friend_requests.size()), x_, y, kSocialHeaderSize,
             kGold);
        break;
      case Kind::Request:
        text("?", x_, y, kSocialTextSize, kGold);
        text(name(social->friend_requests[row.item].from_name, kSocialNameSize, limit_ - name_x), name_x, y,
             kSocialNameSize, kWhite);
        break;
      case Kind::OutgoingHeader:
        line(fmt::format("OUTGOING ({})", row.item), x_, y, kSocialHeaderSize, kSocialMuted);
        break;
      case Kind::OutgoingRequest:
        text(">", x_, y, kSocialTextSize, kSocialMuted);
        text(name(social->friends[row.item].display_name, kSocialNameSize, limit_ - name_x), name_x, y,
             kSocialNameSize, kSocialMuted);
        break;
      case Kind::AddFriendLabel: line("Add Friend:", x_, y, kSocialTextSize, kWhite); break;
      case Kind::AddFriendBox:
        box(y);
        break;
      case Kind::SearchDropdown: {
        const float height = kSocialRowPitch * static_cast<float>(row.item) + kSocialDropdownPadding;
        const float dropdown_width = kSocialDropdownWidth * scale_;
        f_.canvas.draw_rect({x_, y + kDropdownTop, dropdown_width, height}, kDropdownFill);
        f_.canvas.draw_rect({x_, y + kDropdownTop, dropdown_width, 1.0f}, kSocialBlue);
        break;
      }
      case Kind::SearchResult: {
        const proto::PlayerSearchResult& result = social->search_results[row.item];
        const float left = social_friends_x(f_.content);
        text(result.is_online ? "o" : "-", left + kResultMarkInset * scale_, y, kSocialTextSize,
             result.is_online ? kGreen : kSocialMuted);
        const float result_x = left + kResultNameInset * scale_;
        text(name(result.display_name, kSocialTextSize, limit_ - result_x), result_x, y, kSocialTextSize,
             kWhite);
        break;
      }
      case Kind::LeaveParty:
      case Kind::Disband:
      case Kind::LeaveHideout:
        break;
    }
  }

  void member(const SocialRow& row) {
    const proto::PartyState& party = *f_.facts.party();
    const proto::PartyMember& member = party.members[row.item];
    const float y = row.baseline;
    float block = x_;
    if (const std::optional<std::size_t> index = ui::party_member_index(party, member.user_id)) {
      const Color colour = ui::party_colour(ui::party_colour_slot(*index));
      f_.canvas.draw_polygon({x_ + kDotInset, y - kDotInset}, kSocialDotSides, kSocialDotRadius, 0.0f,
                             colour);
      block = x_ + kBlockInset;
    }
    float name_x = block + kMemberNameGap;
    if (member.user_id == party.leader_id) {
      text("*", block, y, kSocialNameSize, kGold);
      name_x = block + kLeaderNameGap;
    }
    const std::string_view status = member_status_text(member.status);
    const float status_width = width(status, kSocialTextSize);
    const std::string_view you = f_.facts.local_member() == row.item ? " (You)" : "";
    const float room = limit_ - name_x - kStatusGap - status_width - width(you, kSocialNameSize);
    const std::string shown = name(member.display_name, kSocialNameSize, room) + std::string(you);
    text(shown, name_x, y, kSocialNameSize, kWhite);
    const float status_x = name_x + width(shown, kSocialNameSize) + kStatusGap;
    text(ui::truncate_to_width(f_.font, status, std::max(0.0f, limit_ - status_x), kSocialTextSize), status_x,
         y, kSocialTextSize, member_status_colour(member.status));
  }

  // The box is a field: its text keeps inside it, the end of a long name
  // shown where the cursor is.
  void box(float y) {
    const gfx::Rect rect = social_box_rect(f_.content, y);
    const gfx::RegionScope field(f_.canvas, {gfx::RegionKind::Field, rect});
    const bool active = f_.inputs.box_active;
    f_.canvas.draw_rect(rect, kBoxFill);
    f_.canvas.draw_rect_outline(rect, 1.0f, active ? kSocialBlue : kDivider);
    const float text_x = rect.x + kBoxTextInset;
    const float room = std::max(0.0f, rect.w - 2.0f * kBoxTextInset);
    if (active || !f_.box_text.empty()) {
      std::string_view shown = f_.box_text;
      while (!shown.empty() && width(shown, kSocialTextSize) > room) {
        shown.remove_prefix(1);
        while (!shown.empty() && (static_cast<unsigned char>(shown.front()) & 0xC0U) == 0x80U) shown.remove_prefix(1);
      }
      text(shown, text_x, y - kBoxTextBelow, kSocialTextSize, kWhite);
      if (active) {
        f_.canvas.draw_rect({text_x + width(shown, kSocialTextSize), y - kCursorAbove, 1.0f, kCursorHeight},
                            kWhite);
      }
    } else {
      text(ui::truncate_to_width(f_.font, "player name...", room, kSocialTextSize), text_x, y - kBoxTextBelow,
           kSocialTextSize, kSocialPlaceholder);
    }
  }

  Frame f_;
  float scale_ = 1.0f;
  float x_ = 0.0f;
  float limit_ = 0.0f;
  // The sizes of the invites' and the sent invites' lines, found at their
  // sections' first rows.
  std::optional<float> invite_size_;
  std::optional<float> sent_size_;
};

// The state of the link, beside the title and right-aligned before the close box.
void draw_link_line(gfx::Canvas& canvas, const gfx::Font& font, const ui::PanelLayout& layout,
                    const ui::PanelSpec& spec, std::string_view line) {
  const std::optional<ui::TitleBarRoom> room = ui::title_bar_room(canvas, font, spec, layout);
  if (!room) return;
  const std::string shown = ui::truncate_to_width(font, line, room->right - room->left, kSocialTextSize);
  const float width = canvas.measure_text(shown, font, ui::text_pixel_size(kSocialTextSize)).width;
  canvas.draw_text(shown, {room->right - width, room->baseline}, font, ui::text_pixel_size(kSocialTextSize),
                   kGold);
}

}  // namespace

void SocialScreen::draw(ui::DrawContext& ctx) {
  const ui::PanelLayout layout = frame_.draw(ctx, pointer_);
  const gfx::Font font = draw_font(ctx);
  if (const std::optional<std::string_view> link = social_link_line(ctx.social_snapshot)) {
    draw_link_line(ctx.canvas, font, layout, frame_.spec, *link);
  }
  const gfx::Rect& c = layout.content;
  const float divider = c.x + kSocialDividerX * social_scale(c);
  ctx.canvas.draw_line({divider, c.y}, {divider, c.y + c.h}, 1.0f, kDivider);

  const SocialInputs in{ctx.social_snapshot, ctx.display_name,   ctx.roster,
                        in_hideout_,         add_friend_active_, leader_here_};
  const SocialFacts facts(in);
  const SocialPlacement where = placement(c);
  const std::uint64_t now = unix_now_();
  for (const SocialColumn column : {SocialColumn::Party, SocialColumn::Friends}) {
    // Each column is a list: what its rows hold beyond what is shown is
    // counted, and a scroll bar tells so.
    const SocialColumnSize size = measure_social_column(in, facts, where, column);
    const float height = size.height;
    RowCounter shown;
    (void)walk_social_column(in, facts, where, column, SocialWalk::Layout, shown);
    const gfx::Rect view = social_column_view(c, column);
    const std::size_t hidden = size.rows > shown.rows ? size.rows - shown.rows : 0;
    ctx.canvas.begin_region({gfx::RegionKind::List, view, static_cast<std::uint32_t>(std::min<std::size_t>(
                                                              hidden, std::numeric_limits<std::uint32_t>::max()))});
    RowPainter painter(
        {ctx.canvas, font, in, facts, c, now, highlight_, column == focused_, add_friend_text_});
    (void)walk_social_column(in, facts, where, column, SocialWalk::Layout, painter);
    if (hidden > 0) {
      const float largest = social_scroll_limit(height, layout.scale);
      const float offset = column == SocialColumn::Party ? party_scroll_ : friends_scroll_;
      // The bar runs beside the content, under the first row's reach.
      const gfx::Rect track = ui::scroll_cue_rect({view.x, c.y, view.w, c.h});
      ui::draw_scroll_cue(ctx.canvas, track, offset, height - largest, height);
    }
    ctx.canvas.end_region();
  }

  // The footer at the strip's left, the notice at its right.
  const gfx::Rect strip = layout.button_strip();
  const float baseline = strip.y + strip.h / 2.0f + kStripBaselineBelowMiddle;
  const std::string footer =
      ui::truncate_to_width(font, add_friend_active_ ? kBoxFooter : kFooter, strip.w, kFooterSize);
  ctx.canvas.draw_text(footer, {strip.x, baseline}, font, ui::text_pixel_size(kFooterSize), kGold);
  if (notice_) {
    const double elapsed = clock_ - notice_time_;
    if (elapsed < kSocialNoticeSecs) {
      Color colour = kGreen;
      if (elapsed > kSocialNoticeFadeStart) {
        colour.a = std::clamp(static_cast<float>(1.0 - 2.0 * (elapsed - kSocialNoticeFadeStart)), 0.0f, 1.0f);
      }
      const float footer_width =
          ctx.canvas.measure_text(footer, font, ui::text_pixel_size(kFooterSize)).width + kNoticeGap;
      const std::string notice =
          ui::truncate_to_width(font, *notice_, std::max(0.0f, strip.w - footer_width), kSocialTextSize);
      const float width = ctx.canvas.measure_text(notice, font, ui::text_pixel_size(kSocialTextSize)).width;
      ctx.canvas.draw_text(notice, {strip.x + strip.w - width, baseline}, font,
                           ui::text_pixel_size(kSocialTextSize), colour);
    }
  }
  if (dialog_) dialog_->draw(ctx.canvas, font, draw_screen_size(ctx));
}

}  // namespace ferrow::screens
