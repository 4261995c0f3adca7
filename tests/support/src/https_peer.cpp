/*
 * Starts a scripted HTTP or HTTPS server as a separate Python process and reads back what it saw.
 * HttpsPeer::start hands the script and a journal path to that process and keeps the port it
 * reports. The process writes one JSON object per line to the journal, and journal and requests
 * turn those lines into PeerEvent values. Certificates for the TLS case come from
 * make_test_certificates, which has to run first.
 */
#include "ferrow/test_support/https_peer.hpp"

#include <algorithm>
#include <fstream>

#include <fmt/format.h>

#include "ferrow/test_support/paths.hpp"
#include "ferrow/test_support/peer_process.hpp"

namespace ferrow::test {
namespace {

std::string decode_base64(std::string_view text) {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    const auto index = kAlphabet.find(c);
    if (index == std::string_view::npos) continue;  // padding
    bits = (bits << 6U) | static_cast<std::uint32_t>(index);
    count += 6;
    // A byte leaves as soon as 8 bits are waiting. "TWE=" brings 6, then 12 bits, giving 'M' with
    // 4 left, then 10, giving 'a' with 2 left; those last bits are dropped. Older bits shift out
    // of the top of `bits`, and the mask hides the rest.
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<char>((bits >> static_cast<std::uint32_t>(count)) & 0xFFU));
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> PeerEvent::header_values(std::string_view name) const {
  // The qualifier is needed: inside the class the plain name finds this method, which hides the
  // free function.
  return test::header_values(headers, name);
}

Result<TestCertificates> make_test_certificates(const std::filesystem::path& dir,
                                                const std::optional<std::string>& server_subject) {
  std::vector<std::string> argv = {python(), (support_dir() / "test_ca.py").string(), dir.string()};
  // Without a subject the argument is left out altogether, so the script falls back on its own
  // choice.
  if (server_subject) argv.push_back(*server_subject);
  FERROW_TRY_ASSIGN(const int status, run_program(argv));
  if (status != 0) return fail(fmt::format("test_ca.py exited with {}", status));
  return TestCertificates{dir / "ca.pem", dir / "server.pem", dir / "server.key"};
}

Result<HttpsPeer> HttpsPeer::start(const std::filesystem::path& dir, const nlohmann::json& script,
                                   const std::optional<TestCertificates>& certificates) {
  const std::filesystem::path script_path = dir / "peer-script.json";
  const std::filesystem::path journal_path = dir / "peer-journal.jsonl";
  std::vector<std::string> argv = {python(),    (support_dir() / "https_peer.py").string(),
                                   "--script",  script_path.string(),
                                   "--journal", journal_path.string()};
  if (certificates) {
    argv.insert(argv.end(),
                {"--cert", certificates->server_cert.string(), "--key", certificates->server_key.string()});
  }
  FERROW_TRY_ASSIGN(StartedPeer started, start_peer_process(script_path, script, argv));
  // The port is known only once the process has started. Whether certificates were given decides
  // the scheme that url writes.
  return HttpsPeer(std::move(started.process), journal_path, started.port, certificates.has_value());
}

std::string HttpsPeer::url(std::string_view path, std::string_view host) const {
  // Nothing is put between port and path, so `path` has to bring its own leading slash.
  return fmt::format("{}://{}:{}{}", tls_ ? "https" : "http", host, port_, path);
}

std::vector<PeerEvent> HttpsPeer::journal() const {
  std::vector<PeerEvent> events;
  // The file is read from its start on each call, so later calls also see newer events. A journal
  // that does not exist yet gives an empty list.
  std::ifstream in(journal_);
  std::string line;
  while (std::getline(in, line)) {
    const auto entry = nlohmann::json::parse(line, nullptr, false);
    if (entry.is_discarded()) continue;  // a line still being written
    PeerEvent event;
    // Absent fields fall back to empty values, as not every kind of event needs to carry a method,
    // a path or a body.
    event.event = entry.value("event", "");
    event.method = entry.value("method", "");
    event.path = entry.value("path", "");
    event.t = entry.value("t", 0.0);
    // Headers come as pairs in an array instead of an object, which keeps their order and repeated
    // names.
    for (const auto& header : entry.value("headers", nlohmann::json::array())) {
      event.headers.emplace_back(header.at(0).get<std::string>(), header.at(1).get<std::string>());
    }
    event.body = decode_base64(entry.value("body_base64", ""));
    events.push_back(std::move(event));
  }
  return events;
}

std::vector<PeerEvent> HttpsPeer::requests() const {
  std::vector<PeerEvent> all = journal();
  std::erase_if(all, [](const PeerEvent& e) { return e.event != "request"; });
  return all;
}

}  // namespace ferrow::test
