#include "ferrow/test_support/ws_peer.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include <fmt/format.h>

#include "ferrow/test_support/paths.hpp"

namespace ferrow::test {
namespace {

constexpr std::chrono::seconds kStartTimeout{20};

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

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
  std::vector<std::string> values;
  const std::string wanted = ascii_lower(header);
  for (const auto& [key, value] : headers) {
    if (ascii_lower(key) == wanted) values.push_back(value);
  }
  return values;
}

Result<WsPeer> WsPeer::start(const std::filesystem::path& dir, const nlohmann::json& script,
                             const std::optional<TestCertificates>& certificates, std::string_view host) {
  const std::filesystem::path script_path = dir / "ws-peer-script.json";
  const std::filesystem::path journal_path = dir / "ws-peer-journal.jsonl";
  {
    std::ofstream out(script_path);
    out << script.dump();
    if (!out) return fail("could not write the peer's script");
  }
  std::vector<std::string> argv = {python(),    (support_dir() / "ws_peer.py").string(),
                                   "--script",  script_path.string(),
                                   "--journal", journal_path.string(),
                                   "--host",    std::string(host)};
  if (certificates) {
    argv.insert(argv.end(),
                {"--cert", certificates->server_cert.string(), "--key", certificates->server_key.string()});
  }
  FERROW_TRY_ASSIGN(ChildProcess process, ChildProcess::start(argv));
  FERROW_TRY_ASSIGN(const std::string line, process.read_line(kStartTimeout));
  unsigned port = 0;
  if (std::sscanf(line.c_str(), "PORT %u", &port) != 1 || port == 0 || port > 65535) {
    return fail(fmt::format("unexpected first line from the peer: {}", line));
  }
  return WsPeer(std::move(process), journal_path, static_cast<std::uint16_t>(port), certificates.has_value());
}

std::string WsPeer::url(std::string_view path, std::string_view host) const {
  return fmt::format("{}://{}:{}{}", tls_ ? "wss" : "ws", host, port_, path);
}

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

std::vector<WsPeerEvent> WsPeer::events(std::string_view event, int connection) const {
  std::vector<WsPeerEvent> all = journal();
  std::erase_if(all, [&](const WsPeerEvent& e) {
    return e.event != event || (connection >= 0 && e.connection != connection);
  });
  return all;
}

std::vector<std::vector<std::uint8_t>> WsPeer::binary_frames(int connection) const {
  std::vector<std::vector<std::uint8_t>> frames;
  for (WsPeerEvent& e : events("frame", connection)) {
    if (e.kind == "binary") frames.push_back(std::move(e.bytes));
  }
  return frames;
}

}  // namespace ferrow::test
