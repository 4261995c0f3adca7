#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "ferrow/self_update/gate.hpp"

// The client's command line. Every option but the signing-key override falls
// back to an environment variable, then to its default; there is no
// configuration file.
namespace ferrow::app {

inline constexpr std::string_view kDefaultServerAddr = "127.0.0.1:7778";

struct Args {
  std::string server_addr{kDefaultServerAddr};
  std::string auth_url;
  std::string router_url;
  std::string social_url;
  bool direct = false;
  bool skip_update_check = false;
  std::optional<std::string> update_channel_url;
  // Command line only: an environment variable never replaces the key that
  // signs updates.
  std::optional<std::filesystem::path> dev_public_key;
  // Command line only, for the same reason: a PEM file of certificate
  // authorities trusted besides the system's for the account service, the
  // instance router and the social server (a private authority such as the
  // loopback world's).
  std::optional<std::filesystem::path> trusted_ca;

  friend bool operator==(const Args&, const Args&) = default;
};

// The built-in service addresses (set when the program is configured).
[[nodiscard]] std::string_view default_auth_url();
[[nodiscard]] std::string_view default_router_url();
[[nodiscard]] std::string_view default_social_url();

// An environment variable's value; absent when unset.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;
[[nodiscard]] EnvLookup process_environment();

// A help request or a command line the parser refused: what to print, where,
// and the process's exit status.
struct ArgsExit {
  int status = 0;
  std::string text;
  bool to_stderr = false;
};

using ArgsOutcome = std::variant<Args, ArgsExit>;

// Parses `argv` (argv[0] the program) with `env` for the fallbacks.
[[nodiscard]] ArgsOutcome try_parse_args(std::span<const std::string> argv, const EnvLookup& env);

// Checks the files the command line names, without waiting on any of them
// (a named pipe, a device): the trusted authorities' (a regular file of PEM
// certificates, each of which parses) and the update key's (a regular file
// small enough to be a key; the gate decodes it). The exit for the first that
// cannot serve: cli::kExitUnusableFile and one line for standard error that
// names the option, the file and why.
[[nodiscard]] std::optional<ArgsExit> check_named_files(const Args& args);

// The process's command line (argv[0] the program) and environment; a help
// request, an invalid command line or a named file that cannot serve prints
// and ends the process.
[[nodiscard]] Args parse_args(std::span<const std::string> argv, const EnvLookup& env);

// What the update gate reads of the command line.
[[nodiscard]] update::GateOptions gate_options(const Args& args);

// The line a person sees when the update signing key is replaced for this run
// and the gate will check; absent otherwise.
[[nodiscard]] std::optional<std::string> dev_key_warning(const Args& args);

}  // namespace ferrow::app
