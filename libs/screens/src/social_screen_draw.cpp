// The social overlay's drawing: the panel, both columns row by row as the
// row model lays them out, the notice, the key hint and the dialog.
#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "ferrow/screens/social_screen.hpp"
#include "ferrow/session/display_text.hpp"
#include "ferrow/ui/players_panel.hpp"
#include "ferrow/ui/text_fit.hpp"

namespace ferrow::screens {
namespace {

using gfx::Color;
using Kind = SocialRowKind;

constexpr Color kHeader{0.706f, 0.667f, 0.471f, 1.0f};
constexpr Color kGold{0.902f, 0.784f, 0.196f, 1.0f};
constexpr Color kGreen{0.314f, 0.863f, 0.392f, 1.0f};
constexpr Color kRed{0.784f, 0.314f, 0.314f, 1.0f};
constexpr Color kBlue{0.392f, 0.784f, 1.0f, 1.0f};
constexpr Color kMuted{0.471f, 0.471f, 0.565f, 1.0f};
constexpr Color kDivider{0.165f, 0.165f, 0.227f, 1.0f};
constexpr Color kBand{0.078f, 0.157f, 0.216f, 0.588f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kPlaceholder{0.314f, 0.314f, 0.376f, 0.6f};
constexpr Color kBoxFill{0.059f, 0.059f, 0.098f, 0.9f};
constexpr Color kDropdownFill{0.059f, 0.059f, 0.098f, 0.95f};

constexpr float kHeaderSize = 18.0f;
constexpr float kNameSize = 16.0f;
constexpr float kTextSize = 14.0f;
constexpr float kHintSize = 12.0f;
constexpr float kFooterSize = 13.0f;

constexpr float kDotRadius = 5.0f;
constexpr std::uint32_t kDotSides = 16;
constexpr float kDotInset = 5.0f;
constexpr float kBlockInset = 16.0f;    // the name block after the dot
constexpr float kLeaderNameGap = 14.0f;
constexpr float kMemberNameGap = 8.0f;
constexpr float kStatusGap = 8.0f;
constexpr float kFriendStatusGap = 10.0f;
// The widest a name is drawn before it is cut with "...".
constexpr float kMemberNameWidth = 150.0f;
constexpr float kRowNameWidth = 220.0f;
constexpr float kResultNameWidth = 170.0f;
constexpr float kBoxTextInset = 6.0f;
constexpr float kBoxTextBelow = 4.0f;   // the box text's baseline above the row's
constexpr float kCursorAbove = 16.0f;
constexpr float kCursorHeight = 18.0f;
constexpr float kDropdownTop = 14.0f;
constexpr float kDropdownPadding = 4.0f;
constexpr float kResultMarkInset = 22.0f;
constexpr float kResultNameInset = 36.0f;
constexpr float kFooterLeft = 20.0f;
constexpr float kNoticeAbove = 65.0f;  // from the panel's bottom
constexpr float kFooterAbove = 40.0f;

constexpr std::string_view kFooter = "[Tab] Switch Focus  |  [O/Esc] Close";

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
    case proto::PresenceStatus::Ready:
      return kBlue;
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

// Draws the shown rows of a walk.
class RowPainter final : public SocialRowSink {
 public:
  struct Frame {
    gfx::Canvas& canvas;
    gfx::Font font;
    const SocialInputs& inputs;
    const SocialFacts& facts;
    gfx::Rect content;
    std::uint64_t unix_now = 0;
    std::size_t selected = 0;
    bool band_column = false;  // this column has the keyboard
    const std::string& box_text;
  };

  explicit RowPainter(Frame frame) : f_(std::move(frame)) {}

  void row(const SocialRow& row) override {
    if (!row.shown) return;
    x_ = row.column == SocialColumn::Party ? f_.content.x + kSocialPartyTextInset
                                           : social_friends_x(f_.content) + kSocialFriendsTextInset;
    if (f_.band_column && row.first_entry == f_.selected) {
      f_.canvas.draw_rect({x_, row.baseline - kSocialBandAbove, kSocialBandWidth, kSocialRowPitch}, kBand);
    }
    paint(row);
    for (std::size_t i = 0; i < row.button_count; ++i) button(row.buttons[i]);
  }

 private:
  void text(std::string_view text, float x, float y, float size, Color colour) {
    f_.canvas.draw_text(text, {x, y}, f_.font, ui::text_pixel_size(size), colour);
  }
  [[nodiscard]] float width(std::string_view text, float size) const {
    return f_.canvas.measure_text(text, f_.font, ui::text_pixel_size(size)).width;
  }
  // A name from the social server (bounded as it arrived) fitted to `max_width`.
  [[nodiscard]] std::string name(std::string_view shown, float size, float max_width) const {
    return ui::truncate_to_width(f_.font, shown, max_width, size);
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
    const float name_x = social_friends_x(f_.content) + kSocialFriendsNameInset;
    switch (row.kind) {
      case Kind::PartyHeader: {
        const proto::PartyState& party = *f_.facts.party();
        text(fmt::format("PARTY ({}/{})", party.members.size(), party.max_size), x_, y, kHeaderSize, kHeader);
        break;
      }
      case Kind::NoPartyHeader:
        text("PARTY", x_, y, kHeaderSize, kHeader);
        break;
      case Kind::NoPartyText:
        text("Not in a party. Invite players below!", x_, y, kTextSize, kMuted);
        break;
      case Kind::Member:
        member(row);
        break;
      case Kind::ChatHint:
        text("Party chat: /p or [P] channel", x_, y, kHintSize, kMuted);
        break;
      case Kind::AvailableHeader:
        text(fmt::format("AVAILABLE PLAYERS ({})", row.item), x_, y, kHeaderSize, kHeader);
        break;
      case Kind::AvailablePlayer:
        text(name(f_.inputs.roster[row.item].display_name, kNameSize, kRowNameWidth), x_, y, kNameSize, kWhite);
        break;
      case Kind::NoPlayersText:
        text("No other players in this instance.", x_, y, kTextSize, kMuted);
        break;
      case Kind::InvitesHeader:
        text(fmt::format("PENDING INVITES ({})", social->pending_invites.size()), x_, y, kHeaderSize, kGold);
        break;
      case Kind::Invite: {
        const proto::PendingInvite& invite = social->pending_invites[row.item];
        const std::string from = name(invite.from_name, kTextSize, kMemberNameWidth);
        text(invite.invite_type == proto::InviteType::Hideout ? fmt::format("{} invited you to hideout", from)
                                                              : fmt::format("{} invited you", from),
             x_, y, kTextSize, kGold);
        break;
      }
      case Kind::SentHeader:
        text(fmt::format("PENDING SENT ({})", social->outgoing_invites.size()), x_, y, kHeaderSize, kMuted);
        break;
      case Kind::SentInvite: {
        const proto::OutgoingPartyInvite& sent = social->outgoing_invites[row.item];
        const std::uint64_t left = sent.expires_at_unix_secs > f_.unix_now ? sent.expires_at_unix_secs - f_.unix_now : 0;
        const std::string target = name(sent.target_name, kTextSize, kMemberNameWidth);
        text(sent.invite_type == proto::InviteType::Hideout ? fmt::format("> {} (hideout) - {}s", target, left)
                                                            : fmt::format("> {} - {}s", target, left),
             x_, y, kTextSize, kMuted);
        break;
      }
      case Kind::FriendsHeader:
        text("FRIENDS", x_, y, kHeaderSize, kHeader);
        break;
      case Kind::NoFriendsText:
        text("No friends yet. Add friends below!", x_, y, kTextSize, kMuted);
        break;
      case Kind::OnlineHeader:
        text(fmt::format("ONLINE ({})", row.item), x_, y, kHeaderSize, kGreen);
        break;
      case Kind::OnlineFriend: {
        const proto::FriendStatus& status = social->presence[row.item];
        text("o", x_, y, kTextSize, kGreen);
        const std::string shown = name(status.display_name, kNameSize, kMemberNameWidth);
        text(shown, name_x, y, kNameSize, kWhite);
        text(friend_status_text(status.status), name_x + width(shown, kNameSize) + kFriendStatusGap, y, kHintSize,
             kMuted);
        break;
      }
      case Kind::NoOnlineText:
        text("No friends online.", x_, y, kTextSize, kMuted);
        break;
      case Kind::OfflineHeader:
        text(fmt::format("OFFLINE ({})", row.item), x_, y, kHeaderSize, kMuted);
        break;
      case Kind::AwayFriend:
        text("-", x_, y, kTextSize, kMuted);
        text(name(social->presence[row.item].display_name, kNameSize, kRowNameWidth), name_x, y, kNameSize, kMuted);
        break;
      case Kind::OfflineFriend:
        text("-", x_, y, kTextSize, kMuted);
        text(name(social->friends[row.item].display_name, kNameSize, kRowNameWidth), name_x, y, kNameSize, kMuted);
        break;
      case Kind::NoOfflineText:
        text("No offline friends.", x_, y, kTextSize, kMuted);
        break;
      case Kind::RequestsHeader:
        text(fmt::format("PENDING REQUESTS ({})", social->friend_requests.size()), x_, y, kHeaderSize, kGold);
        break;
      case Kind::Request:
        text("?", x_, y, kTextSize, kGold);
        text(name(social->friend_requests[row.item].from_name, kNameSize, kRowNameWidth), name_x, y, kNameSize,
             kWhite);
        break;
      case Kind::OutgoingHeader:
        text(fmt::format("OUTGOING ({})", row.item), x_, y, kHeaderSize, kMuted);
        break;
      case Kind::OutgoingRequest:
        text(">", x_, y, kTextSize, kMuted);
        text(name(social->friends[row.item].display_name, kNameSize, kRowNameWidth), name_x, y, kNameSize, kMuted);
        break;
      case Kind::AddFriendLabel:
        text("Add Friend:", x_, y, kTextSize, kWhite);
        break;
      case Kind::AddFriendBox:
        box(y);
        break;
      case Kind::SearchDropdown: {
        const float height = kSocialRowPitch * static_cast<float>(row.item) + kDropdownPadding;
        f_.canvas.draw_rect({x_, y + kDropdownTop, kSocialDropdownWidth, height}, kDropdownFill);
        f_.canvas.draw_rect({x_, y + kDropdownTop, kSocialDropdownWidth, 1.0f}, kBlue);
        break;
      }
      case Kind::SearchResult: {
        const proto::PlayerSearchResult& result = social->search_results[row.item];
        const float left = social_friends_x(f_.content);
        text(result.is_online ? "o" : "-", left + kResultMarkInset, y, kTextSize, result.is_online ? kGreen : kMuted);
        text(name(result.display_name, kTextSize, kResultNameWidth), left + kResultNameInset, y, kTextSize, kWhite);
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
      f_.canvas.draw_polygon({x_ + kDotInset, y - kDotInset}, kDotSides, kDotRadius, 0.0f, colour);
      block = x_ + kBlockInset;
    }
    float name_x = block + kMemberNameGap;
    if (member.user_id == party.leader_id) {
      text("*", block, y, kNameSize, kGold);
      name_x = block + kLeaderNameGap;
    }
    std::string shown = name(member.display_name, kNameSize, kMemberNameWidth);
    if (f_.facts.local_member() == row.item) shown += " (You)";
    text(shown, name_x, y, kNameSize, kWhite);
    text(member_status_text(member.status), name_x + width(shown, kNameSize) + kStatusGap, y, kTextSize,
         member_status_colour(member.status));
  }

  void box(float y) {
    const gfx::Rect rect = social_box_rect(f_.content, y);
    const bool active = f_.inputs.box_active;
    f_.canvas.draw_rect(rect, kBoxFill);
    f_.canvas.draw_rect_outline(rect, 1.0f, active ? kBlue : kDivider);
    const float text_x = rect.x + kBoxTextInset;
    if (active || !f_.box_text.empty()) {
      text(f_.box_text, text_x, y - kBoxTextBelow, kTextSize, kWhite);
    } else {
      text("player name...", text_x, y - kBoxTextBelow, kTextSize, kPlaceholder);
    }
    if (active) {
      f_.canvas.draw_rect({text_x + width(f_.box_text, kTextSize), y - kCursorAbove, 1.0f, kCursorHeight}, kWhite);
    }
  }

  Frame f_;
  float x_ = 0.0f;
};

}  // namespace

void SocialScreen::draw(ui::DrawContext& ctx) {
  const ui::PanelLayout layout = frame_.draw(ctx, pointer_);
  const gfx::Font font = draw_font(ctx);
  const gfx::Rect& c = layout.content;
  ctx.canvas.draw_line({c.x + kSocialDividerX, c.y}, {c.x + kSocialDividerX, c.y + c.h}, 1.0f, kDivider);

  const SocialInputs in{ctx.social_snapshot, ctx.display_name, ctx.roster, in_hideout_, add_friend_active_};
  const SocialFacts facts(in);
  const SocialPlacement where = placement(c);
  const std::uint64_t now = unix_now_();
  for (const SocialColumn column : {SocialColumn::Party, SocialColumn::Friends}) {
    RowPainter painter({ctx.canvas, font, in, facts, c, now, selected_, column == focused_, add_friend_text_});
    (void)walk_social_column(in, facts, where, column, SocialWalk::Layout, painter);
  }

  const gfx::Rect& p = layout.rect;
  if (notice_) {
    const double elapsed = clock_ - notice_time_;
    if (elapsed < kSocialNoticeSecs) {
      Color colour = kGreen;
      if (elapsed > kSocialNoticeFadeStart) {
        colour.a = std::clamp(static_cast<float>(1.0 - 2.0 * (elapsed - kSocialNoticeFadeStart)), 0.0f, 1.0f);
      }
      ctx.canvas.draw_text(*notice_, {p.x + kFooterLeft, p.y + p.h - kNoticeAbove}, font,
                           ui::text_pixel_size(kTextSize), colour);
    }
  }
  ctx.canvas.draw_text(kFooter, {p.x + kFooterLeft, p.y + p.h - kFooterAbove}, font,
                       ui::text_pixel_size(kFooterSize), kGold);
  if (dialog_) dialog_->draw(ctx.canvas, font, draw_screen_size(ctx));
}

}  // namespace ferrow::screens
