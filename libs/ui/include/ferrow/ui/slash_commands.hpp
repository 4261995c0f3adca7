#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ferrow::ui {

// A chat input line read as a command. Channel switches ("/g ", "/t name " ...) are
// not commands: the chat display handles them while the player types.
struct SlashCommand {
  enum class Kind : std::uint8_t {
    Who = 0,     // "/" alone, "/who"
    WhoAll = 1,  // "/who all", "/all"
    Invite = 2,  // `text`: the player name
    Kick = 3,    // `text`: the player name
    Help = 4,
    Quit = 5,   // "/quit", "/q"
    Admin = 6,  // `text`: the rest of the line
    Feedback = 7,  // `text`: a usage or error text for the player
    NotACommand = 8,
  };
  Kind kind = Kind::NotACommand;
  std::string text;

  friend bool operator==(const SlashCommand&, const SlashCommand&) = default;
};

// Reads a chat line as a command: the line is trimmed, the word after "/" is matched
// in any case and the arguments keep theirs. Never fails: a line that is no command
// gives NotACommand.
[[nodiscard]] SlashCommand parse_slash_command(std::string_view text);

}  // namespace ferrow::ui
