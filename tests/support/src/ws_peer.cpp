/*
 * Runs a scripted WebSocket peer as a Python process and turns the journal it writes into typed
 * events. The start step hands the script and the journal's path to the process and keeps that
 * path, the port and whether TLS is on. Each query then reads the whole journal again, so a later
 * call can see more events than an earlier one; events filters that list, and binary_frames
 * filters it further.
 */
#include "ferrow/test_support/ws_peer.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include <fmt/format.h>

#include "ferrow/test_support/paths.hpp"
#include "ferrow/test_support/peer_process.hpp"

namespace ferrow::test {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes two digits to a byte and stops at the first pair that is not hex; a last single digit is
// dropped. "0aFf" gives 10 and 255, "0af" gives just 10, and "0axx41" also gives just 10.
std::vector<std::uint8_t> from_hex(std::string_view hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int high = hex_digit(hex[i]);
    const int low = hex_digit(hex[i + 1]);
    if (high < 0 || low < 0) break;
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return bytes;
}

// Absent keys take defaults, with -1 for an absent connection or step. The defaults cover absence
// only: value() throws if a key is present with a type that does not convert.
WsPeerEvent parse_event(const nlohmann::json& entry) {
  WsPeerEvent event;
  event.event = entry.value("event", "");
  event.connection = entry.value("connection", -1);
  event.kind = entry.value("kind", "");
  event.bytes = from_hex(entry.value("hex", ""));
  event.text = entry.value("text", "");
  event.path = entry.value("path", "");
  for (const auto& header : entry.value("headers", nlohmann::json::array())) {
    event.headers.emplace_back(header.at(0).get<std::string>(), header.at(1).get<std::string>());
  }
  // Unlike the fields above, name and code are checked by type first, so a JSON null leaves them
  // unset instead of throwing.
  if (const auto name = entry.find("name"); name != entry.end() && name->is_string()) {
    event.name = name->get<std::string>();
  }
  if (const auto code = entry.find("code"); code != entry.end() && code->is_number_integer()) {
    event.code = code->get<int>();
  }
  event.step = entry.value("step", -1);
  return event;
}

}  // namespace

std::vector<std::string> WsPeerEvent::header_values(std::string_view header) const {
  return test::header_values(headers, header);
}

// The file names in dir are fixed, so peers that run at the same time need separate directories,
// or they would share a script and a journal. Passing certificates both adds the key arguments and
// makes url() use wss.
Result<WsPeer> WsPeer::start(const std::filesystem::path& dir, const nlohmann::json& script,
                             const std::optional<TestCertificates>& certificates, std::string_view host) {
  const std::filesystem::path script_path = dir / "ws-peer-script.json";
  const std::filesystem::path journal_path = dir / "ws-peer-journal.jsonl";
  std::vector<std::string> argv = {python(),    (support_dir() / "ws_peer.py").string(),
                                   "--script",  script_path.string(),
                                   "--journal", journal_path.string(),
                                   "--host",    std::string(host)};
  if (certificates) {
    argv.insert(argv.end(),
                {"--cert", certificates->server_cert.string(), "--key", certificates->server_key.string()});
  }
  FERROW_TRY_ASSIGN(StartedPeer started, start_peer_process(script_path, script, argv));
  return WsPeer(std::move(started.process), journal_path, started.port, certificates.has_value());
}

// The host given to start is not kept; a caller that needs a particular name in the address passes
// it here.
std::string WsPeer::url(std::string_view path, std::string_view host) const {
  return fmt::format("{}://{}:{}{}", tls_ ? "wss" : "ws", host, port_, path);
}

// A journal that does not exist yet gives an empty list, the same as one without events.
std::vector<WsPeerEvent> WsPeer::journal() const {
  std::vector<WsPeerEvent> events;
  std::ifstream in(journal_);
  std::string line;
  while (std::getline(in, line)) {
    const auto entry = nlohmann::json::parse(line, nullptr, false);
    if (entry.is_discarded()) continue;  // a line still being written
    events.push_back(parse_event(entry));
  }
  return events;
}

// A negative connection matches all connections; 0 and above select one.
std::vector<WsPeerEvent> WsPeer::events(std::string_view event, int connection) const {
  std::vector<WsPeerEvent> all = journal();
  std::erase_if(all, [&](const WsPeerEvent& e) {
    return e.event != event || (connection >= 0 && e.connection != connection);
  });
  return all;
}

std::vector<std::vector<std::uint8_t>> WsPeer::binary_frames(int connection) const {
  std::vector<std::vector<std::uint8_t>> frames;
  // The events are a fresh copy made for this call, so their bytes can be moved out without
  // affecting later queries.
  for (WsPeerEvent& e : events("frame", connection)) {
    if (e.kind == "binary") frames.push_back(std::move(e.bytes));
  }
  return frames;
}

}  // namespace ferrow::test
