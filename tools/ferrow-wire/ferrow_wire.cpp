// ferrow-wire: the codec from the command line, for people who read traffic
// and for tests that talk to the codec from outside.
//
//   ferrow-wire decode server|social-server|client|social-client < body > json
//   ferrow-wire encode server|client|social-client|social-server < json > body
//
// A body that does not decode prints its decode error on standard error; JSON
// that does not describe a message prints what is wrong and where. Both exit 1.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "ferrow/cli/command_line.hpp"
#include "ferrow/shared/result.hpp"
#include "ferrow/shared/wire/json.hpp"

#include "message_kind.hpp"

namespace ferrow::tools {
namespace {

constexpr int kExitFailure = 1;
constexpr int kIndent = 2;

std::vector<MessageKind> message_kinds() {
  return {server_message_kind(), social_server_message_kind(), client_message_kind(),
          social_client_message_kind()};
}

Body read_stdin() {
  Body bytes;
  std::array<std::uint8_t, 65536> chunk{};
  std::size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), stdin)) > 0)
    bytes.insert(bytes.end(), chunk.data(), chunk.data() + got);
  return bytes;
}

int report(std::string_view message) {
  fmt::print(stderr, "{}\n", message);
  return kExitFailure;
}

int run_decode(const MessageKind& kind, bool compact) {
  const Body body = read_stdin();
  const auto document = kind.decode(body);
  if (!document.ok()) return report(document.error().message());
  fmt::print("{}\n", wire::dump_json(document.value(), compact ? -1 : kIndent));
  return 0;
}

int run_encode(const MessageKind& kind) {
  if (!kind.encode) return report(fmt::format("Encoding {} messages is not offered", kind.name));
  const Body input = read_stdin();
  const auto document =
      wire::parse_json(std::string_view(reinterpret_cast<const char*>(input.data()), input.size()));
  if (!document.ok()) return report(document.error().message());
  const auto body = kind.encode(document.value());
  if (!body.ok()) return report(body.error().message());
  std::fwrite(body->data(), 1, body->size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : kExitFailure;
}

int run(int argc, char** argv) {
  const std::vector<MessageKind> kinds = message_kinds();
  std::vector<std::string> names;
  for (const auto& kind : kinds) names.emplace_back(kind.name);

  cli::Parser app("Decodes message bodies to JSON and encodes JSON to message bodies", "ferrow-wire");
  app.require_subcommand(1);
  std::string kind_name;
  bool compact = false;
  cli::Command decode = app.add_subcommand("decode", "Read one body from standard input, print it as JSON");
  decode.add_option("kind", kind_name, "The message type").required().one_of(names);
  decode.add_flag("--compact", compact, "Print the JSON on one line");
  cli::Command encode =
      app.add_subcommand("encode", "Read one JSON value from standard input, write its body");
  encode.add_option("kind", kind_name, "The message type").required().one_of(names);
  if (const std::optional<int> status = app.parse_or_report(argc, argv)) return *status;
  const auto& kind =
      *std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.name == kind_name; });
  return decode.parsed() ? run_decode(kind, compact) : run_encode(kind);
}

}  // namespace
}  // namespace ferrow::tools

int main(int argc, char** argv) {
  return ferrow::tools::run(argc, argv);
}
