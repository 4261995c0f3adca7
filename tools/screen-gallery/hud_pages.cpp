/*
 * Draws single HUD widgets with fixed sample data, one page per function. Every page first covers
 * the canvas up to `size` with the same fill, then builds its widget or data as locals, brings it
 * to the wanted state and draws it once, so nothing is kept between calls. Party, health and
 * player samples are joined by user id, with kLocalId as the local player throughout. A party
 * member with no health entry is given a presence status instead.
 */
#include "hud_pages.hpp"
#include <utility>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/ui/chat_display.hpp"
#include "ferrow/ui/players_panel.hpp"
#include "ferrow/ui/toast_cards.hpp"
#include "ferrow/shared/proto/server_records.hpp"
#include "ferrow/shared/proto/social.hpp"

namespace ferrow::tools {
namespace {

using ui::ChatChannel;
using ui::ChatDisplay;
using ui::ChatLine;

constexpr gfx::Color kHudWorldFill{0.16f, 0.2f, 0.16f, 1.0f};

// Takes both strings by value and moves them into the line, so a literal is turned into a string
// only once. Fields not set here, such as `column`, keep ChatLine's defaults.
ChatLine chat_line(std::string sender, std::string text, ChatChannel channel) {
  ChatLine line;
  line.sender = std::move(sender);
  line.text = std::move(text);
  line.channel = channel;
  return line;
}

// Feeds the chat one code point at a time, as typing would. Decoding first matters for text beyond
// ASCII: a two-byte UTF-8 character must arrive as one character, not two.
void type(ChatDisplay& chat, std::string_view text) {
  for (const char32_t c : gfx::decode_utf8(text)) chat.type_char(c);
}

// The same id has to appear in the party, the health map, the player list and the local-id
// argument of the draw calls, since it is what ties the local player's data together.
constexpr std::uint64_t kLocalId = 7;
constexpr float kPanelTop = 100.0f;
constexpr float kStatusTop = 40.0f;

proto::PartyState sample_party() {
  proto::PartyState party;
  party.leader_id = 50;
  const std::pair<std::uint64_t, const char*> members[] = {{50, "Mira"}, {kLocalId, "Rook"}, {30, "Tallis"},
                                                           {90, "Quill"}, {60, "Sable"}};
  for (const auto& [id, name] : members) {
    proto::PartyMember member;
    member.user_id = id;
    member.display_name = name;
    party.members.push_back(member);
  }
  // These indexes follow the order of `members` above: 3 is Quill and 4 is Sable, the two without
  // an entry in sample_health(). Reordering that list would put the statuses on other members.
  party.members[3].status = proto::PresenceStatus::InHideout;
  party.members[4].status = proto::PresenceStatus::InTransit;
  return party;
}

// Pairs are current and maximum health by user id: Mira 90 of 100, the local player 55, and Tallis
// 0 for the dead member. Ids 90 and 60 are left out on purpose, as those members are known by
// status only.
ui::PartyHealthMap sample_health() {
  return {{50, {90, 100}}, {kLocalId, {55, 100}}, {30, {0, 100}}};
}

}  // namespace

void draw_toast_cards_page(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point size) {
  canvas.draw_rect({0, 0, size.x, size.y}, kHudWorldFill);
  ui::ToastCards cards;
  cards.push(32, "Expedition ready", std::string_view("Your party can drop from the launch pad now."));
  cards.push(2, "Item recovered");
  cards.push(34, "Hideout raid", std::string_view("Defences breached at the east wall"));
  // Ten steps of 0.1 advance the cards by 1.0 in all before the single draw. Without them the page
  // would show the cards as they are right after the push, not settled.
  constexpr int kSettleFrames = 10;
  for (int i = 0; i < kSettleFrames; ++i) cards.update(0.1f);
  cards.draw(canvas, font, size.x);
}

void draw_players_panel_page(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point size) {
  canvas.draw_rect({0, 0, size.x, size.y}, kHudWorldFill);
  // Only Rook and Mira are also in sample_party(); ids 11, 12 and 13 belong to no party member, so
  // the panel has both kinds of player to show. Harrow's `false` makes the dead one.
  const std::vector<ui::InstancePlayer> players = {{"Rook", kLocalId, true},
                                                   {"Mira", 50, true},
                                                   {"Vex", 11, true},
                                                   {"Harrow", 12, false},
                                                   {"Lune", 13, true}};
  const proto::PartyState party = sample_party();
  const ui::PartyHealthMap health = sample_health();
  std::vector<proto::PendingInvite> invites(2);
  invites[0].from_id = 21;
  invites[0].from_name = "Corvin";
  invites[1].from_id = 22;
  invites[1].from_name = "Esk";
  ui::PlayersPanel panel;
  panel.open = true;
  panel.selected = 1;
  // The party and the health map go in by address, so they are named locals that live until the
  // draw returns.
  panel.draw(canvas, font, kPanelTop, {players, &party, invites, kLocalId, &health});
}

void draw_party_status_page(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point size) {
  canvas.draw_rect({0, 0, size.x, size.y}, kHudWorldFill);
  const ui::PartyHealthMap health = sample_health();
  ui::draw_party_status(canvas, font, size.x, kStatusTop, sample_party(), kLocalId, &health,
                        session::SocialStatus::Connected);
}

void draw_party_status_guest_page(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point size) {
  canvas.draw_rect({0, 0, size.x, size.y}, kHudWorldFill);
  proto::PartyState party;
  party.leader_id = 50;
  const std::pair<std::uint64_t, const char*> members[] = {
      {50, "Vex"}, {kLocalId, "Guest-4821"}, {30, "Wanderer-of-the-Eastern-Wastes"}};
  for (const auto& [id, name] : members) {
    proto::PartyMember member;
    member.user_id = id;
    member.display_name = name;
    party.members.push_back(member);
  }
  party.members[2].status = proto::PresenceStatus::InHideout;
  // A map of its own instead of sample_health(), which would give id 30 an entry of 0 of 100. Here
  // that member must have no health, only the InHideout status.
  const ui::PartyHealthMap health = {{50, {90, 100}}, {kLocalId, {70, 100}}};
  ui::draw_party_status(canvas, font, size.x, kStatusTop, party, kLocalId, &health, session::SocialStatus::Connected);
}

void draw_chat_page(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point size) {
  canvas.draw_rect({0, 0, size.x, size.y}, kHudWorldFill);
  ChatDisplay chat;
  chat.in_party = true;
  chat.push_line(chat_line("Rook", "anyone near the north gate?", ChatChannel::Say));
  chat.push_line(chat_line("Warden", "Server restarts in 10 minutes", ChatChannel::ServerGlobal));
  chat.push_line(chat_line("Mira", "pushing to the extraction pad, cover the ridge", ChatChannel::Party));
  chat.push_line(chat_line("Tallis", "got a spare stim pack if you need one later tonight", ChatChannel::Direct));
  chat.push_line(chat_line("Quill", "lfg for an expedition", ChatChannel::Global));
  // Three identical notices in a row, so that the log has something to fold into one line.
  chat.push_system_line(0, "Inventory full");
  chat.push_system_line(0, "Inventory full");
  chat.push_system_line(0, "Inventory full");
  chat.open = true;
  // The page sets no channel on the chat itself; this typed prefix, up to and including its last
  // space, is what selects the direct channel to Tallis.
  type(chat, "/t Tallis ");
  type(chat, "thanks, meet at the pad");
  chat.draw(canvas, font, size.x, size.y);
}

void draw_chat_long_input_page(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point size) {
  canvas.draw_rect({0, 0, size.x, size.y}, kHudWorldFill);
  ChatDisplay chat;
  chat.in_party = true;
  chat.push_line(chat_line("Mira", "pushing to the extraction pad, cover the ridge", ChatChannel::Party));
  chat.push_line(chat_line("Rook", "copy", ChatChannel::Party));
  chat.open = true;
  type(chat, "/p ");
  type(chat, "the coordinates are ");
  // Ninety digits without a space form a single word that cannot be broken between words. With the
  // text around it, 20 characters before and 87 after, the message is 197 characters long after
  // the prefix.
  type(chat, std::string(90, '7'));
  type(chat, " and then we hold the ridge until the second pod lands, after that everyone to the pads");
  chat.draw(canvas, font, size.x, size.y);
}

void draw_chat_scrolled_back_page(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point size) {
  canvas.draw_rect({0, 0, size.x, size.y}, kHudWorldFill);
  ChatDisplay chat;
  chat.push_line(chat_line("Rook", "how do I invite someone?", ChatChannel::Say));
  for (const std::string_view line :
       {"--- Commands ---", "  /, /who        Show current instance players", "  /all, /who all Show all online players",
        "  /invite <name> Invite player to party", "  /kick <name>   Kick player from party",
        "  /quit, /q      Quit the game", "  /admin <cmd>   Admin commands (/admin help)",
        "  /help          Show this help", "--- Chat Channels ---", "  /p, /g, /group Switch to party chat",
        "  /gl, /global   Switch to global chat", "  /say           Switch to proximity chat",
        "  /t <name>      Switch to DM"}) {
    // The command rows as the game screen gives them: two columns.
    constexpr std::size_t kHelpColumn = 17;
    // Built by hand instead of through chat_line(), because a command row has no sender and needs
    // `column`.
    ChatLine row;
    row.text = std::string(line);
    row.channel = ChatChannel::System;
    // Command rows start with two spaces and have their description at offset 17: "  /invite
    // <name> " is 2 + 7 + 1 + 6 + 1 characters. Headings start with "---" and get 0. A new row has
    // to be padded to the same offset.
    row.column = line.starts_with("  ") ? kHelpColumn : 0;
    chat.push_line(row);
  }
  chat.open = true;
  // Comes after the pushes, since it moves through lines already in the log. The distance is the
  // number of lines the chat draws, not the length of the list above.
  chat.scroll_back(static_cast<std::ptrdiff_t>(ui::kChatDrawnLines));
  chat.draw(canvas, font, size.x, size.y);
}

}  // namespace ferrow::tools
