/*
 * Runs a table of typed lines through parse_slash_command and compares each whole result, kind and
 * text, with the expected SlashCommand. The rows fix that a command name matches in either case,
 * that blanks around the input and the argument are dropped, and that an argument keeps its own
 * case. A command that lacks a needed argument, or /who with an unknown option, gives Feedback,
 * while an unrecognised name gives NotACommand.
 */
#include <string>

#include <gtest/gtest.h>

#include "ferrow/ui/slash_commands.hpp"

namespace ferrow::ui {
namespace {

using Kind = SlashCommand::Kind;

struct ParseCase {
  std::string input;
  SlashCommand expected;
};

TEST(SlashCommandParse, Table) {
  const ParseCase cases[] = {
      {"/", {Kind::Who, ""}},
      {"  /who  ", {Kind::Who, ""}},
      {"/Who", {Kind::Who, ""}},
      {"/WHO ALL", {Kind::WhoAll, ""}},
      {"/all", {Kind::WhoAll, ""}},
      {"/ all", {Kind::WhoAll, ""}},
      {"/who x", {Kind::Feedback, "Unknown /who option: \"x\". Use \"all\" for all online players."}},
      {"/who Everyone", {Kind::Feedback, "Unknown /who option: \"Everyone\". Use \"all\" for all online players."}},
      {"/kick", {Kind::Feedback, "Usage: /kick <player_name>"}},
      {"/kick   Bob  ", {Kind::Kick, "Bob"}},
      {"/invite", {Kind::Feedback, "Usage: /invite <player_name>"}},
      {"/invite Ann Lee", {Kind::Invite, "Ann Lee"}},
      {"/admin", {Kind::Feedback, "Usage: /admin <subcommand>. Try /admin help"}},
      {"/admin a b", {Kind::Admin, "a b"}},
      {"/admin Spawn Crate 3", {Kind::Admin, "Spawn Crate 3"}},
      {"/help me please", {Kind::Help, ""}},
      {"/q now", {Kind::Quit, ""}},
      {"/QUIT", {Kind::Quit, ""}},
      {"/g hello team", {Kind::NotACommand, ""}},
      {"/gl hello", {Kind::NotACommand, ""}},
      {"/say hi", {Kind::NotACommand, ""}},
      {"/t Bob hi", {Kind::NotACommand, ""}},
      {"/dance", {Kind::NotACommand, ""}},
      {"hello", {Kind::NotACommand, ""}},
      {"WHO ALL", {Kind::NotACommand, ""}},
      {"", {Kind::NotACommand, ""}},
      {"   ", {Kind::NotACommand, ""}},
  };
  for (const ParseCase& c : cases) {
    // The input is quoted in the message so that rows differing only in blanks can be told apart.
    EXPECT_EQ(parse_slash_command(c.input), c.expected) << '"' << c.input << '"';
  }
}

}  // namespace
}  // namespace ferrow::ui
