/*
 * Turns a line of chat text into a command with its argument. The text is trimmed and split at the
 * first space, and the lower-cased word picks the kind. Wrong use of a known command yields
 * Feedback with a message, while text without a slash and unknown words yield a default
 * SlashCommand.
 */
#include "ferrow/ui/slash_commands.hpp"

#include <fmt/format.h>

#include "ferrow/shared/utf8_text.hpp"

namespace ferrow::ui {
namespace {

using Kind = SlashCommand::Kind;

// Changes only A to Z, so the bytes of other UTF-8 characters pass through intact.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

SlashCommand name_command(Kind kind, std::string_view word, std::string_view args) {
  if (args.empty()) return {Kind::Feedback, fmt::format("Usage: /{} <player_name>", word)};
  return {kind, std::string(args)};
}

SlashCommand who_command(std::string_view args) {
  if (args.empty()) return {Kind::Who, {}};
  if (ascii_lower(args) == "all") return {Kind::WhoAll, {}};
  return {Kind::Feedback,
          fmt::format("Unknown /who option: \"{}\". Use \"all\" for all online players.", args)};
}

}  // namespace

SlashCommand parse_slash_command(std::string_view text) {
  text = utf8::trim_whitespace(text);
  if (text.empty() || text.front() != '/') return {};
  if (text == "/") return {Kind::Who, {}};
  const std::string_view rest = text.substr(1);
  // "/KICK  Bob " gives the word "kick" and the argument "Bob", whose case is kept. Without a
  // space the whole rest is the word.
  const std::size_t space = rest.find(' ');
  const std::string word = ascii_lower(rest.substr(0, space));
  const std::string_view args =
      space == std::string_view::npos ? std::string_view{} : utf8::trim_whitespace(rest.substr(space + 1));

  if (word == "q" || word == "quit") return {Kind::Quit, {}};
  if (word == "help") return {Kind::Help, {}};
  if (word == "all") return {Kind::WhoAll, {}};
  // The word is empty for "/ all", which is therefore read like "/who all".
  if (word == "who" || word.empty()) return who_command(args);
  if (word == "kick") return name_command(Kind::Kick, word, args);
  if (word == "invite") return name_command(Kind::Invite, word, args);
  if (word == "admin") {
    if (args.empty()) return {Kind::Feedback, "Usage: /admin <subcommand>. Try /admin help"};
    return {Kind::Admin, std::string(args)};
  }
  return {};
}

}  // namespace ferrow::ui
