/*
 * Turns a submitted chat input into queued actions or local chat lines. submit_chat takes the
 * parsed result from the chat: a slash command goes to run_slash_command, a message becomes an
 * action for its channel. Nothing is sent from here; requests are appended to ctx.actions, and
 * answers the screen can give itself are written as system lines or feedback. Names typed by the
 * player are resolved to ids first, from the roster and the social snapshot, because the actions
 * carry ids.
 */
#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include <fmt/format.h>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/ui_action.hpp"

// The game screen's chat line: what it sends, and the slash commands.
namespace ferrow::game {
namespace {

// The help: headings, and rows of a command and what it does. A row reads as
// text with the command padded to a column; the chat lines the columns up.
struct HelpRow {
  std::string_view command;  // a heading when `what` is empty
  std::string_view what;
};

// The size is written out and must follow the rows: too small does not compile, too large leaves
// empty rows that print as blank headings.
constexpr std::array<HelpRow, 13> kHelpRows{{
    {"--- Commands ---", {}},
    {"/, /who", "Show current instance players"},
    {"/all, /who all", "Show all online players"},
    {"/invite <name>", "Invite player to party"},
    {"/kick <name>", "Kick player from party"},
    {"/quit, /q", "Quit the game"},
    {"/admin <cmd>", "Admin commands (/admin help)"},
    {"/help", "Show this help"},
    {"--- Chat Channels ---", {}},
    {"/p, /g, /group", "Switch to party chat"},
    {"/gl, /global", "Switch to global chat"},
    {"/say", "Switch to proximity chat"},
    {"/t <name>", "Switch to DM"},
}};
constexpr std::string_view kHelpIndent = "  ";
constexpr std::size_t kHelpCommandWidth = 15;

// Equal names: same length, ASCII letters compared without case.
bool same_name(std::string_view a, std::string_view b) {
  // Lengths are compared in bytes, and bytes outside A to Z must match exactly, so accented
  // letters in UTF-8 keep their case.
  if (a.size() != b.size()) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::optional<std::uint64_t> roster_id(std::span<const RosterEntry> roster, std::string_view name) {
  // The first match wins when two entries share a name.
  for (const RosterEntry& entry : roster) {
    if (same_name(entry.display_name, name)) return entry.player_id;
  }
  return std::nullopt;
}

std::optional<std::uint64_t> friend_id(const session::SocialSnapshot* social, std::string_view name) {
  if (social == nullptr) return std::nullopt;
  for (const proto::FriendEntry& entry : social->friends) {
    if (same_name(entry.display_name, name)) return entry.user_id;
  }
  return std::nullopt;
}

std::optional<std::uint64_t> listed_player_id(const session::SocialSnapshot* social, std::string_view name) {
  if (social == nullptr) return std::nullopt;
  // Reads the search results the snapshot holds at this moment; it starts no search.
  for (const proto::PlayerSearchResult& entry : social->search_results) {
    if (same_name(entry.display_name, name)) return entry.user_id;
  }
  return std::nullopt;
}

}  // namespace

void GameScreen::submit_chat(ui::ScreenContext& ctx) {
  ui::ChatSubmit result = chat.submit();
  if (auto* command = std::get_if<ui::SlashCommand>(&result)) {
    run_slash_command(ctx, *command);
    return;
  }
  auto* message = std::get_if<ui::ChatMessage>(&result);
  // A result that is neither a command nor a message ends here without any action.
  if (message == nullptr) return;
  switch (message->channel) {
    case ui::ChatSendChannel::Say:
      ctx.actions.push_back(ui::ui_action::SendGameChat{std::move(message->text), 0});
      break;
    case ui::ChatSendChannel::Global:
      ctx.actions.push_back(
          ui::ui_action::SocialSendChat{std::move(message->text), proto::chat_target::Global{}});
      break;
    case ui::ChatSendChannel::Party:
      ctx.actions.push_back(
          ui::ui_action::SocialSendChat{std::move(message->text), proto::chat_target::Party{}});
      break;
    case ui::ChatSendChannel::Direct: {
      // The instance roster comes before the friends list, so a name found in both resolves to the
      // player present here. Friends make it possible to write to someone outside the instance.
      // With no match nothing is queued.
      std::optional<std::uint64_t> id = roster_id(roster, message->direct_name);
      if (!id) id = friend_id(ctx.social, message->direct_name);
      if (!id) {
        feedback(fmt::format("Player '{}' not found", message->direct_name));
        break;
      }
      ctx.actions.push_back(
          ui::ui_action::SocialSendChat{std::move(message->text), proto::chat_target::Direct{*id}});
      break;
    }
  }
}

void GameScreen::run_slash_command(ui::ScreenContext& ctx, const ui::SlashCommand& command) {
  using CK = ui::SlashCommand::Kind;
  switch (command.kind) {
    case CK::Who:
      // Answered from the local roster at once, unlike the online list below, which only queues a
      // request.
      if (roster.empty()) {
        system_line("No instance players found.");
        break;
      }
      system_line("--- Instance Players ---");
      for (const RosterEntry& entry : roster) {
        system_line(fmt::format("  {}  {}", entry.display_name, entry.alive ? "Alive" : "Dead"));
      }
      break;
    case CK::WhoAll:
      ctx.actions.push_back(ui::ui_action::SocialListOnlinePlayers{});
      system_line("Fetching online players...");
      break;
    case CK::Invite: {
      std::optional<std::uint64_t> id = roster_id(roster, command.text);
      if (!id) id = friend_id(ctx.social, command.text);
      // Invitations also accept a name from the player search, which direct messages do not
      // consult.
      if (!id) id = listed_player_id(ctx.social, command.text);
      if (!id) {
        feedback(fmt::format("Player '{}' not found.", command.text));
        break;
      }
      ctx.actions.push_back(ui::ui_action::SocialInvitePlayer{*id});
      system_line(fmt::format("Invited {} to party.", command.text));
      break;
    }
    case CK::Kick: {
      // The checks run from the outside in: a party must exist before its leader can be compared,
      // and the member is looked up last. Each failure gives its own feedback and queues nothing.
      if (ctx.social == nullptr || !ctx.social->party) {
        feedback("Not in a party.");
        break;
      }
      const proto::PartyState& party = *ctx.social->party;
      // Leadership is compared by player id, not by entity id. Without a world snapshot the local
      // player is unknown, so the kick is refused.
      if (ctx.snapshot == nullptr || ctx.snapshot->local_player.player_id != party.leader_id) {
        feedback("Only the party leader can kick members.");
        break;
      }
      const auto member = std::ranges::find_if(party.members, [&](const proto::PartyMember& m) {
        return same_name(m.display_name, command.text);
      });
      if (member == party.members.end()) {
        feedback(fmt::format("'{}' is not in your party.", command.text));
        break;
      }
      ctx.actions.push_back(ui::ui_action::SocialKickMember{member->user_id});
      system_line(fmt::format("Kicked {} from party.", command.text));
      break;
    }
    case CK::Help:
      for (const HelpRow& row : kHelpRows) {
        if (row.what.empty()) {
          system_line(row.command);
          continue;
        }
        // The second argument is the column where the description starts. "/help" is padded to 15
        // characters, so its text begins at 2 + 15 = 17. A command longer than 15 is not cut, and
        // max moves the column along with it: 18 characters would give 20.
        system_line(fmt::format("{}{:<{}}{}", kHelpIndent, row.command, kHelpCommandWidth, row.what),
                    kHelpIndent.size() + std::max(kHelpCommandWidth, row.command.size()));
      }
      break;
    case CK::Quit: ctx.actions.push_back(ui::ui_action::Escape{}); break;
    case CK::Admin:
      // The text is passed on unparsed.
      ctx.actions.push_back(ui::ui_action::SendSessionCommand{proto::client_msg::AdminCommand{command.text}});
      break;
    // Both kinds are listed instead of a default, so the compiler can warn when a new kind has no
    // case.
    case CK::Feedback:
    case CK::NotACommand: break;
  }
}

}  // namespace ferrow::game
