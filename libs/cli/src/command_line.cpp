// The one unit that includes CLI11: every call forwards to the CLI11 call of
// the same meaning.
#include "ferrow/cli/command_line.hpp"
#include <utility>

#include <sstream>

#include <CLI/CLI.hpp>

namespace ferrow::cli {
namespace {

// The pointer must have been made from a CLI::Option*, as the add calls below do; void* keeps no
// type, so nothing would notice another one.
CLI::Option& option_of(void* option) {
  return *static_cast<CLI::Option*>(option);
}

// Needs a pointer made from a CLI::App*: the parser's own app or one that add_subcommand returned.
CLI::App& app_of(void* app) {
  return *static_cast<CLI::App*>(app);
}

// What `app.exit` prints for `error`, and its status. CLI11 writes help (and
// any other status 0) to the first stream and a refusal to the second, never
// both.
Exit exit_for(const CLI::App& app, const CLI::Error& error) {
  // String streams in place of the terminal's, so that the caller decides when the text is
  // printed.
  std::ostringstream out;
  std::ostringstream err;
  const int status = app.exit(error, out, err);
  const bool failed = status != 0;
  return Exit{status, failed ? err.str() : out.str(), failed};
}

}  // namespace

Option& Option::required() {
  option_of(option_).required();
  return *this;
}

Option& Option::show_default() {
  option_of(option_).capture_default_str();
  return *this;
}

// A text that fails its conversion or a check throws CLI11's error from this call, not from
// Parser::parse.
Option& Option::default_value(std::string text) {
  option_of(option_).default_val(text);
  return *this;
}

Option& Option::default_value(int value) {
  option_of(option_).default_val(value);
  return *this;
}

Option& Option::default_value(unsigned value) {
  option_of(option_).default_val(value);
  return *this;
}

Option& Option::default_value(double value) {
  option_of(option_).default_val(value);
  return *this;
}

Option& Option::type_text(std::string text) {
  option_of(option_).option_text(std::move(text));
  return *this;
}

Option& Option::delimiter(char separator) {
  option_of(option_).delimiter(separator);
  return *this;
}

Option& Option::expected(int count) {
  option_of(option_).expected(count);
  return *this;
}

// A check is added to those the option already has and replaces none, so a value must pass them
// all.
Option& Option::positive() {
  option_of(option_).check(CLI::PositiveNumber);
  return *this;
}

Option& Option::non_negative() {
  option_of(option_).check(CLI::NonNegativeNumber);
  return *this;
}

// CLI::Range reads the text as the bounds' type and words its description and
// refusal with them, so each form keeps its type.
Option& Option::in_range(int min, int max) {
  option_of(option_).check(CLI::Range(min, max));
  return *this;
}

// Both bounds must have one type at the call: in_range(0, 1.5) fits no form best and does not
// compile.
Option& Option::in_range(unsigned min, unsigned max) {
  option_of(option_).check(CLI::Range(min, max));
  return *this;
}

Option& Option::in_range(double min, double max) {
  option_of(option_).check(CLI::Range(min, max));
  return *this;
}

// The check keeps the words itself. With no filter given, upper and lower case count as different.
Option& Option::one_of(std::vector<std::string> words) {
  option_of(option_).check(CLI::IsMember(std::move(words)));
  return *this;
}

Option& Option::existing_directory() {
  option_of(option_).check(CLI::ExistingDirectory);
  return *this;
}

Option& Option::excludes(const Option& other) {
  option_of(option_).excludes(&option_of(other.option_));
  return *this;
}

// One way only: `other` may still be given without this option.
Option& Option::needs(const Option& other) {
  option_of(option_).needs(&option_of(other.option_));
  return *this;
}

// CLI11 keeps a reference to `value` and writes it during the parse, so the variable must outlive
// the parse. An option that is not given, and has no default_value, leaves it as it was; an
// std::optional thus shows whether it was given.
template <OptionValue T>
Option Command::add_option(std::string name, T& value, std::string description) {
  return Option(app_of(app_).add_option(std::move(name), value, std::move(description)));
}

// The template's body is seen by this unit alone, so a type accepted by OptionValue but not listed
// here compiles at the caller and then fails to link.
template Option Command::add_option(std::string, std::string&, std::string);
template Option Command::add_option(std::string, int&, std::string);
template Option Command::add_option(std::string, std::uint16_t&, std::string);
template Option Command::add_option(std::string, std::uint32_t&, std::string);
template Option Command::add_option(std::string, std::uint64_t&, std::string);
template Option Command::add_option(std::string, float&, std::string);
template Option Command::add_option(std::string, double&, std::string);
template Option Command::add_option(std::string, std::filesystem::path&, std::string);
template Option Command::add_option(std::string, std::optional<std::string>&, std::string);
template Option Command::add_option(std::string, std::optional<int>&, std::string);
template Option Command::add_option(std::string, std::optional<std::uint32_t>&, std::string);
template Option Command::add_option(std::string, std::optional<std::uint64_t>&, std::string);
template Option Command::add_option(std::string, std::optional<std::filesystem::path>&, std::string);
template Option Command::add_option(std::string, std::vector<std::string>&, std::string);
template Option Command::add_option(std::string, std::vector<float>&, std::string);

Option Command::add_flag(std::string name, bool& value, std::string description) {
  return Option(app_of(app_).add_flag(std::move(name), value, std::move(description)));
}

// The parent app owns the new one, so the handle stays good as long as the Parser does.
Command Command::add_subcommand(std::string name, std::string description) {
  return Command(app_of(app_).add_subcommand(std::move(name), std::move(description)));
}

// `run` is called inside the app's parse. An exception from it that is not CLI11's own ParseError
// passes through Parser::parse to the caller.
Command& Command::callback(std::function<void()> run) {
  app_of(app_).callback(std::move(run));
  return *this;
}

// CLI11 reads a negative count as a maximum, so -2 would allow up to two.
Command& Command::require_subcommand(int count) {
  app_of(app_).require_subcommand(count);
  return *this;
}

bool Command::parsed() const {
  return app_of(app_).parsed();
}

// A name that was never added makes CLI11 throw; it does not count as 0.
std::size_t Command::count(const std::string& name) const {
  return app_of(app_).count(name);
}

// Keeps the CLI::App behind a pointer, so the header need not name it and its address stays fixed
// for the handles that point to it.
struct Parser::Owned {
  Owned(std::string description, std::string name) : app(std::move(description), std::move(name)) {}

  CLI::App app;
};

Parser::Parser(std::string description, std::string name)
    : Command(nullptr), owned_(std::make_unique<Owned>(std::move(description), std::move(name))) {
  // Only now can it be set: the base Command is built before `owned_`, so it starts with a null
  // pointer.
  app_ = &owned_->app;
}

// Defaulted here because destroying the unique_ptr needs Owned to be complete.
Parser::~Parser() = default;

// CLI11 throws for a request for help as it does for a refusal, both as a ParseError, so one catch
// serves both and the status tells them apart.
std::optional<Exit> Parser::parse(int argc, const char* const* argv) {
  try {
    owned_->app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return exit_for(owned_->app, error);
  }
  return std::nullopt;
}

// Help gives a status of 0, so the caller must test whether there is a value, not whether it is
// zero.
std::optional<int> Parser::parse_or_report(int argc, const char* const* argv) {
  try {
    owned_->app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return owned_->app.exit(error);
  }
  return std::nullopt;
}

Exit Parser::refuse_value(const std::string& value, const std::string& name) const {
  // The error is built but not thrown, only to have the app word and number it.
  return exit_for(owned_->app, CLI::ConversionError(value, name));
}

}  // namespace ferrow::cli
