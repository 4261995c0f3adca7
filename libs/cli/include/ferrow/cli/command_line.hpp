#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

// The command lines of the client and the tools. CLI11 parses them, but only
// command_line.cpp includes it: the library is header-only and costs every
// unit that reads it many seconds, so this header names none of its types.
// Each call here is the CLI11 call of the same meaning, made in the same
// order, so the options, their checks, the help and the error texts and the
// exit statuses are CLI11's own.
namespace ferrow::cli {

template <class T, class... Allowed>
inline constexpr bool kIsOneOf = (std::is_same_v<T, Allowed> || ...);

// The variables an option can parse into. command_line.cpp instantiates
// Command::add_option for exactly these; a new one is added in both places.
template <class T>
concept OptionValue =
    kIsOneOf<T, std::string, int, std::uint16_t, std::uint32_t, std::uint64_t, float, double,
             std::filesystem::path, std::optional<std::string>, std::optional<int>,
             std::optional<std::uint32_t>, std::optional<std::uint64_t>, std::optional<std::filesystem::path>,
             std::vector<std::string>, std::vector<float>>;

// One option or flag of a command. A handle: copies name the same option, and
// it lives as long as the Parser it was added to. Each setter returns the
// option, so they chain; call them in the order CLI11 would see them (a
// default value is checked against the checks added before it).
class Option {
 public:
  // Parsing fails when the option is not given.
  Option& required();
  // The help shows the variable's value as it is now as the option's default.
  Option& show_default();
  // The help shows this as the default, and the variable takes it now,
  // converted and checked as a value given on the command line would be.
  Option& default_value(std::string text);
  Option& default_value(int value);
  Option& default_value(unsigned value);
  Option& default_value(double value);
  // Replaces the help's type column (TEXT, INT, UINT...) with `text`.
  Option& type_text(std::string text);
  // A value of a list option is split at `separator` into several.
  Option& delimiter(char separator);
  // A list option takes exactly `count` values.
  Option& expected(int count);

  // Checks on the given text, refused with CLI11's message and status:
  // a number above zero (POSITIVE), a number not below zero (NONNEGATIVE),
  Option& positive();
  Option& non_negative();
  // a number of the bounds' type between them, both included,
  Option& in_range(int min, int max);
  Option& in_range(unsigned min, unsigned max);
  Option& in_range(double min, double max);
  // one of `words` exactly,
  Option& one_of(std::vector<std::string> words);
  // the path of a directory that exists.
  Option& existing_directory();

  // Refuses this option together with `other` (both ways, as CLI11 does).
  Option& excludes(const Option& other);
  // Refuses this option without `other`.
  Option& needs(const Option& other);

 private:
  friend class Command;
  explicit Option(void* option) : option_(option) {}

  void* option_;  // the CLI::Option, opaque outside command_line.cpp
};

// A command: the program itself (a Parser) or one of its subcommands. A
// handle like Option.
class Command {
 public:
  // `name` as CLI11 takes it: "--long", "-s,--long" or a positional "name".
  template <OptionValue T>
  Option add_option(std::string name, T& value, std::string description);
  Option add_flag(std::string name, bool& value, std::string description);

  Command add_subcommand(std::string name, std::string description);
  // Runs once the command line is parsed, when this command was given.
  Command& callback(std::function<void()> run);
  // Parsing fails unless exactly `count` subcommands are given.
  Command& require_subcommand(int count);

  // Whether this command was given on the command line.
  [[nodiscard]] bool parsed() const;
  // How often the option `name` (as added, "--direct") was given.
  [[nodiscard]] std::size_t count(const std::string& name) const;

 protected:
  explicit Command(void* app) : app_(app) {}

  void* app_;  // the CLI::App, opaque outside command_line.cpp
};

// What the program prints and the status it ends with when the command line
// asks for help (status 0, standard output) or is refused (CLI11's status for
// the fault, standard error).
struct Exit {
  int status = 0;
  std::string text;
  bool to_stderr = false;

  friend bool operator==(const Exit&, const Exit&) = default;
};

// The program's command line: its options and subcommands, and the parse.
class Parser : public Command {
 public:
  // Without a name the help names the program by argv[0].
  explicit Parser(std::string description, std::string name = "");
  ~Parser();
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  // Parses `argv` (argv[0] the program) into the options' variables and runs
  // the given subcommands' callbacks. Absent when the program goes on; else
  // what it prints and its status, nothing printed yet.
  [[nodiscard]] std::optional<Exit> parse(int argc, const char* const* argv);
  // The same for main (what CLI11_PARSE does): the help or the refusal is
  // printed, and the status is for main to return.
  [[nodiscard]] std::optional<int> parse_or_report(int argc, const char* const* argv);

  // The exit for a `value` of `name` found bad after the parse (from the
  // environment, say), worded and numbered as the parser refuses a bad value.
  [[nodiscard]] Exit refuse_value(const std::string& value, const std::string& name) const;

 private:
  struct Owned;
  std::unique_ptr<Owned> owned_;
};

}  // namespace ferrow::cli
