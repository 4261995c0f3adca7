/*
 * Settles the client's options from three sources: defaults are written into an Args first, the
 * parser overwrites what the command line gives, and the environment is then asked for options it
 * left out. The outcome is either an Args or an ArgsExit that says what to print and with which
 * status. parse_args adds the check of the named files on top and is the one place here that
 * prints and ends the process. gate_options and dev_key_warning work from an Args settled this
 * way.
 */
#include "args.hpp"
#include <utility>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fmt/format.h>

#include "ferrow/cli/command_line.hpp"
#include "ferrow/cli/exit_status.hpp"
#include "ferrow/platform/trusted_ca.hpp"
#include "ferrow/self_update/build_info.hpp"
#include "ferrow/self_update/dev_key.hpp"
#include "ferrow/shared/regular_file.hpp"

namespace ferrow::app {
namespace {

constexpr std::string_view kCommandName = "ferrow-client";
constexpr std::string_view kDescription = "Desktop client for Ferrow";

constexpr std::string_view kSkipUpdateHelp =
    "Skip the startup self-update check. Dev convenience; direct mode skips it too";
constexpr std::string_view kDevKeyHelp =
    "Developer override: path to a base64-encoded ed25519 public key that replaces the embedded "
    "production key for this run. Prints a warning. Used to exercise the update flow against a "
    "locally-signed manifest (tests/support/update/update_sign.py signs one)";

constexpr std::string_view kTrustedCaHelp =
    "Also trust the certificate authorities of this PEM file (besides the system's) for the account "
    "service, the instance router and the social server, e.g. the private authority of the loopback "
    "world (tools/loopback)";

// Entries must be lower case, because the variable's text is lowered before it is compared: `Yes`
// and `YES` both match `yes`.
constexpr std::array<std::string_view, 4> kTrueWords{"1", "true", "yes", "on"};
constexpr std::array<std::string_view, 4> kFalseWords{"0", "false", "no", "off"};

std::string lowercase(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for negative values other than EOF, so each byte goes through
  // unsigned char first.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// A flag's value from its environment variable when the command line did not
// give the flag: false when unset or empty; a word that is neither true nor
// false is refused as the parser refuses a bad value.
std::optional<cli::Exit> flag_fallback(const cli::Parser& parser, std::string_view option,
                                       std::string_view variable, const EnvLookup& env, bool& value) {
  // A flag given on the command line wins outright: its variable is not even read, so a bad word
  // there is not refused.
  if (parser.count(std::string(option)) > 0) return std::nullopt;
  const std::optional<std::string> text = env(variable);
  const std::string word = lowercase(text.value_or(""));
  // `ON` gives true, `off` and an unset variable give false, and `maybe` sets false but is refused
  // below.
  value = std::find(kTrueWords.begin(), kTrueWords.end(), word) != kTrueWords.end();
  if (word.empty() || value || std::find(kFalseWords.begin(), kFalseWords.end(), word) != kFalseWords.end())
    return std::nullopt;
  // A non-empty word proves that `text` holds a value. The refusal gets the variable's own
  // spelling, not the lowered copy.
  return parser.refuse_value(*text, std::string(variable));
}

// With a type this gives `TEXT (env: UPDATE_CHANNEL_URL)`; a flag takes no value and passes an
// empty type, which leaves `(env: DIRECT)` with no leading space.
std::string env_text(std::string_view type, std::string_view variable) {
  if (type.empty()) return fmt::format("(env: {})", variable);
  return fmt::format("{} (env: {})", type, variable);
}

// The option's value from the command line, else the environment, else the default already held.
void string_fallback(const cli::Command& app, std::string_view option, std::string_view variable,
                     const EnvLookup& env, std::string& value) {
  if (app.count(std::string(option)) > 0) return;
  // Only absence keeps the default: a variable that is set but empty replaces it with an empty
  // string, whereas flag_fallback takes empty as unset.
  if (std::optional<std::string> from_env = env(variable)) value = std::move(*from_env);
}

ArgsExit args_exit(cli::Exit exit) {
  return ArgsExit{exit.status, std::move(exit.text), exit.to_stderr};
}

ArgsExit unusable_file(std::string_view option, const std::filesystem::path& path, const Error& why) {
  return ArgsExit{cli::kExitUnusableFile,
                  fmt::format("{}: the {} file {} cannot be used: {}\n", kCommandName, option, path.string(),
                              why.message()),
                  true};
}

}  // namespace

std::string_view default_auth_url() {
  return FERROW_AUTH_URL;
}
std::string_view default_router_url() {
  return FERROW_ROUTER_URL;
}
std::string_view default_social_url() {
  return FERROW_SOCIAL_URL;
}

EnvLookup process_environment() {
  return [](std::string_view name) -> std::optional<std::string> {
    // getenv needs a null-terminated name, which a string_view does not promise. The value is
    // copied out because the storage it points to can change with later changes to the
    // environment.
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

ArgsOutcome try_parse_args(std::span<const std::string> argv, const EnvLookup& env) {
  Args args;
  // The defaults go in before parsing, so an option missing from both the command line and the
  // environment keeps them.
  args.auth_url = default_auth_url();
  args.router_url = default_router_url();
  args.social_url = default_social_url();

  cli::Parser app{std::string(kDescription), std::string(kCommandName)};
  app.add_option("--server-addr", args.server_addr, "Server address for direct connection mode")
      .type_text(env_text(fmt::format("TEXT={}", kDefaultServerAddr), "SERVER_ADDR"));
  app.add_option("--auth-url", args.auth_url, "Auth service URL")
      .type_text(env_text(fmt::format("TEXT={}", default_auth_url()), "AUTH_URL"));
  app.add_option("--router-url", args.router_url, "Instance router URL")
      .type_text(env_text(fmt::format("TEXT={}", default_router_url()), "ROUTER_URL"));
  app.add_option("--social-url", args.social_url, "Social server WebSocket URL")
      .type_text(env_text(fmt::format("TEXT={}", default_social_url()), "SOCIAL_URL"));
  app.add_flag("--direct", args.direct, "Use direct connection mode (bypass auth/matchmaker)")
      .type_text(env_text("", "DIRECT"));
  app.add_flag("--skip-update-check", args.skip_update_check, std::string(kSkipUpdateHelp))
      .type_text(env_text("", "SKIP_UPDATE_CHECK"));
  app.add_option("--update-channel-url", args.update_channel_url,
                 fmt::format("Override the compiled-in update manifest URL. `{}` by default",
                             update::default_manifest_url()))
      .type_text(env_text("TEXT", "UPDATE_CHANNEL_URL"));
  app.add_option("--dev-public-key", args.dev_public_key, std::string(kDevKeyHelp)).type_text("PATH");
  app.add_option("--trusted-ca", args.trusted_ca, std::string(kTrustedCaHelp)).type_text("PATH");

  std::vector<const char*> raw;
  raw.reserve(argv.size());
  for (const std::string& arg : argv) raw.push_back(arg.c_str());
  // A help request or a bad command line returns before the environment is consulted, so a bad
  // word in DIRECT cannot get in the way of --help.
  if (std::optional<cli::Exit> exit = app.parse(static_cast<int>(raw.size()), raw.data()))
    return args_exit(std::move(*exit));
  string_fallback(app, "--server-addr", "SERVER_ADDR", env, args.server_addr);
  string_fallback(app, "--auth-url", "AUTH_URL", env, args.auth_url);
  string_fallback(app, "--router-url", "ROUTER_URL", env, args.router_url);
  string_fallback(app, "--social-url", "SOCIAL_URL", env, args.social_url);
  // DIRECT is tried first, so when both flag variables hold bad words the refusal names this one.
  if (std::optional<cli::Exit> refused = flag_fallback(app, "--direct", "DIRECT", env, args.direct))
    return args_exit(std::move(*refused));
  if (std::optional<cli::Exit> refused =
          flag_fallback(app, "--skip-update-check", "SKIP_UPDATE_CHECK", env, args.skip_update_check))
    return args_exit(std::move(*refused));
  // This field needs no default: the lookup's result is stored as it is, and an unset variable
  // leaves it absent.
  if (app.count("--update-channel-url") == 0) args.update_channel_url = env("UPDATE_CHANNEL_URL");
  return args;
}

// The text read is thrown away; only whether reading succeeded counts here. The authorities' file
// comes first, so with two bad files the message names --trusted-ca.
std::optional<ArgsExit> check_named_files(const Args& args) {
  if (args.trusted_ca) {
    const Result<std::string> pem = platform::read_trusted_ca_file(*args.trusted_ca);
    if (!pem.ok()) return unusable_file("--trusted-ca", *args.trusted_ca, pem.error());
  }
  if (args.dev_public_key) {
    const Result<std::string> key = read_regular_file(*args.dev_public_key, update::kDevKeyFileMaxBytes);
    if (!key.ok()) return unusable_file("--dev-public-key", *args.dev_public_key, key.error());
  }
  return std::nullopt;
}

Args parse_args(std::span<const std::string> argv, const EnvLookup& env) {
  ArgsOutcome outcome = try_parse_args(argv, env);
  if (Args* args = std::get_if<Args>(&outcome)) {
    // Assigning the exit destroys the Args that `args` points to, so the variant is asked again
    // below instead of reusing this pointer.
    if (std::optional<ArgsExit> refused = check_named_files(*args)) outcome = std::move(*refused);
  }
  if (Args* args = std::get_if<Args>(&outcome)) return std::move(*args);
  const ArgsExit& exit = std::get<ArgsExit>(outcome);
  std::fputs(exit.text.c_str(), exit.to_stderr ? stderr : stdout);
  std::fflush(nullptr);
  std::exit(exit.status);
}

update::GateOptions gate_options(const Args& args) {
  return update::GateOptions{.skip_update_check = args.skip_update_check,
                             .direct = args.direct,
                             .update_channel_url = args.update_channel_url,
                             .dev_public_key = args.dev_public_key};
}

std::optional<std::string> dev_key_warning(const Args& args) {
  // The fields are already settled, so DIRECT=1 in the environment silences the warning just as
  // --direct does.
  if (!args.dev_public_key || args.skip_update_check || args.direct) return std::nullopt;
  return fmt::format("WARNING: update signing key replaced by {} for this run (--dev-public-key)",
                     args.dev_public_key->string());
}

}  // namespace ferrow::app
