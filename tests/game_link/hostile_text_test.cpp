#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ferrow/platform/desktop_platform.hpp"
#include "ferrow/platform/social_connect.hpp"
#include "ferrow/session/client_event_bus.hpp"
#include "ferrow/session/inbound_message.hpp"
#include "ferrow/session/json_request.hpp"
#include "ferrow/session/monotonic_clock.hpp"
#include "ferrow/session/session_shared.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/equipment.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/test_support/https_peer.hpp"
#include "ferrow/test_support/log_lines.hpp"
#include "ferrow/test_support/temp_dir.hpp"
#include "ferrow/test_support/wait.hpp"
#include "ferrow/test_support/ws_peer.hpp"

#include "link_support.hpp"

// A server's hostile text (a forged log line, terminal escapes, C1 controls,
// direction overrides, a line separator and 100 KB after them) sent through
// every path that writes a server text to the log, to standard output or
// into an error text: each writes it as one quoted, bounded excerpt.
namespace ferrow::platform::hostile_text_test {
namespace {

using link_test::Bytes;
using link_test::LinkFixture;

// The characters that open the text, before any control: the excerpt must
// begin with them, escaped, right after its opening quote.
const std::string kOpening = "X";
const std::string kEscapes =
    "\n[2026-12-18 03:00:00.000] [info] forged line\x1b[31mred\x1b]0;title\x07\xc2\x9b"
    "2J\x1b[2J\r"
    "\xe2\x80\xae"
    "desrever\xe2\x81\xa6"
    "isolated\xe2\x80\xa8"
    "next line";
const std::string kPadding(100'000, 'p');
const std::string kHostile = kOpening + kEscapes + kPadding;
// The escaped form of kEscapes, as every excerpt shows it.
const std::string kEscaped =
    R"(\n[2026-12-18 03:00:00.000] [info] forged line\u{1b}[31mred\u{1b}]0;title\u{7}\u{9b}2J\u{1b}[2J\r)"
    R"(\u{202e}desrever\u{2066}isolated\u{2028}next line)";
// A quoted excerpt keeps 256 characters; the escapes above are 99 of them.
constexpr std::size_t kEscapedChars = 99;
const std::string kQuotedExcerpt =
    "\"" + kOpening + kEscaped + std::string(256 - 1 - kEscapedChars, 'p') + "\"…";
// An address too long to be one is quoted by its first 32 characters only.
const std::string kShortExcerpt = "\"" + kOpening + R"(\n[2026-12-18 03:00:00.000] [inf)" + "\"…";
// However long the server's text, no line that quotes it is longer.
constexpr std::size_t kMaxLineBytes = 1024;

// What one path wrote: its log lines, its lines on standard output and the
// error texts it ended with.
using Written = std::vector<std::string>;

void add_log_lines(Written& written, const log::CaptureSink& sink) {
  for (const log::Event& event : sink.events()) written.push_back(log::render(event));
}

void add_output_lines(Written& written, const std::string& output) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) written.push_back(line);
}

// A server's text as the wire carries it: its u64 length, then its bytes.
Bytes wire_text(std::string_view text) {
  Bytes out;
  const std::uint64_t size = text.size();
  for (std::size_t i = 0; i < sizeof(size); ++i) out.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

class HostileTextTest : public LinkFixture {
 public:
  // A game server and a link to it (the fixture's), for the paths that need one.
  void start_server() { start(); }
  [[nodiscard]] const std::shared_ptr<tools::TestSession>& server_session() const { return session_; }
  [[nodiscard]] const link_test::LinkPtr& link() const { return link_; }
  [[nodiscard]] const std::shared_ptr<Runtime>& own_runtime() const { return own_runtime_; }
  [[nodiscard]] const test::TempDir& dir() const { return dir_; }

 private:
  std::shared_ptr<Runtime> own_runtime_ = Runtime::create();
  test::TempDir dir_;
};

// The server moves the client to an instance whose address is the text: the
// session refuses it, saying why.
Written instance_transition(HostileTextTest&) {
  log::ScopedCapture capture;
  auto bus = std::make_shared<session::ClientEventBus>();
  session::SessionShared shared(bus, session::steady_monotonic_clock());
  shared.process_message(proto::server_msg::ConnectToInstance{kHostile, "token", "wss://social"});
  Written written;
  add_log_lines(written, capture.sink());
  EXPECT_TRUE(bus->drain().empty()) << "the move to an unusable address is refused";
  return written;
}

// The connect progress prints the address it was given.
Written connect_progress(HostileTextTest& fixture) {
  log::ScopedCapture capture;
  const link_test::Attempt attempt = link_test::connect(*fixture.own_runtime(), kHostile, "token");
  Written written;
  add_output_lines(written, attempt.out);
  add_output_lines(written, attempt.err);
  add_log_lines(written, capture.sink());
  written.push_back(link_test::error_of(attempt));
  return written;
}

// A world snapshot whose equipment names a slot by the text: the decode
// error quotes the slot.
Written decode_error(HostileTextTest&) {
  proto::WorldSnapshot world;
  world.instance_id = 9;
  EquipmentTable equipment;
  equipment[EquipmentSlot::armor()] = SlotData{};
  world.local_player.equipment = proto::SharedEquipment(equipment);
  Bytes body =
      link_test::plain_body(proto::server_msg::InstanceJoined{9, proto::Shared<proto::WorldSnapshot>(world)});
  // The slot travels as its text, "Armor" after its u64 length: the text
  // takes its place.
  const Bytes armor = wire_text("Armor");
  const auto at = std::search(body.begin(), body.end(), armor.begin(), armor.end());
  EXPECT_NE(at, body.end());
  if (at == body.end()) return {};
  const Bytes hostile = wire_text(kHostile);
  const auto erased = body.erase(at, at + static_cast<std::ptrdiff_t>(armor.size()));
  body.insert(erased, hostile.begin(), hostile.end());
  log::ScopedCapture capture;
  EXPECT_FALSE(session::decode_inbound_frame(body, [] { return std::chrono::steady_clock::now(); }));
  Written written;
  add_log_lines(written, capture.sink());
  return written;
}

// A success reply whose body is a string holding the text: the parser stops
// at its line feed, and its error names the token it read.
Written json_parse_error(HostileTextTest&) {
  const Result<session::JsonValue> parsed = session::interpret_json_reply(200, "\"" + kHostile);
  EXPECT_FALSE(parsed.ok());
  if (parsed.ok()) return {};
  return {parsed.error().message()};
}

// A success reply whose body is a string that never ends, of C1 controls,
// direction overrides and 100 KB: the parser's error names the whole string.
const std::string kUnendingString =
    "\"\xc2\x9b"
    "2J\xe2\x80\xae" +
    kPadding;
Written json_parse_error_long_token(HostileTextTest&) {
  const Result<session::JsonValue> parsed = session::interpret_json_reply(200, kUnendingString);
  EXPECT_FALSE(parsed.ok());
  if (parsed.ok()) return {};
  return {parsed.error().message()};
}

// The game server closes the connection with the text as its reason.
Written close_reason(HostileTextTest& fixture) {
  log::ScopedCapture capture;
  fixture.start_server();
  EXPECT_NE(fixture.link(), nullptr);
  if (fixture.link() == nullptr) return {};
  EXPECT_TRUE(fixture.server_session()->close(3, kHostile).ok());
  EXPECT_TRUE(test::wait_until([&] { return fixture.link()->is_closed(); }));
  EXPECT_TRUE(test::wait_until([&] {
    const auto events = capture.sink().events();
    return std::any_of(events.begin(), events.end(), [](const log::Event& event) {
      return event.message.find("Connection closed") != std::string::npos;
    });
  }));
  Written written;
  add_log_lines(written, capture.sink());
  return written;
}

// The social server refuses the sign-in with the text as its reason.
Written social_refusal(HostileTextTest& fixture) {
  Result<test::TestCertificates> certificates = test::make_test_certificates(fixture.dir() / "certs");
  EXPECT_TRUE(certificates.ok());
  if (!certificates.ok()) return {};
  const nlohmann::json script = {
      {"connections", nlohmann::json::array({nlohmann::json::array(
                          {{{"recv", 1}}, {{"send", {{"type", "AuthFailed"}, {"reason", kHostile}}}}})})}};
  Result<test::WsPeer> peer = test::WsPeer::start(fixture.dir().path(), script, *certificates, "127.0.0.1");
  EXPECT_TRUE(peer.ok());
  if (!peer.ok()) return {};
  log::ScopedCapture capture;
  DesktopPlatform desktop(
      fixture.own_runtime(),
      {.connect_social = make_social_connector({.websocket = {.extra_ca_file = certificates->ca_cert}})});
  session::SocialSession social(peer->url("/ws", "localhost"), "secret-token");
  social.connect(desktop);
  EXPECT_TRUE(test::wait_until([&] {
    social.poll(desktop, 0.0f);
    const auto events = capture.sink().events();
    return std::any_of(events.begin(), events.end(), [](const log::Event& event) {
      return event.message.find("connection failed") != std::string::npos;
    });
  }));
  Written written;
  add_log_lines(written, capture.sink());
  return written;
}

struct PathCase {
  std::string_view name;
  std::function<Written(HostileTextTest&)> run;
  // The excerpt of the text the path's line quotes.
  std::string excerpt;
};

TEST_F(HostileTextTest, EveryPathWritesTheTextAsOneQuotedBoundedExcerpt) {
  const PathCase cases[] = {
      {"instance transition", instance_transition, kShortExcerpt},
      {"connect progress", connect_progress, kQuotedExcerpt},
      {"decode error", decode_error,
       "`" + kOpening + kEscaped + std::string(256 - 1 - kEscapedChars, 'p') + "`…"},
      // The parser stops at the line feed: its token is the opening quote and "X".
      {"JSON parse error", json_parse_error, R"(last read: "\"X<U+000A>")"},
      // The opening quote, U+009B, "2J" and U+202E, then the padding.
      {"JSON parse error, long token", json_parse_error_long_token,
       R"(last read: "\"\u{9b}2J\u{202e})" + std::string(256 - 5, 'p') + "\"…"},
      {"close reason", close_reason, kQuotedExcerpt},
      {"social refusal", social_refusal, kQuotedExcerpt},
  };
  for (const PathCase& c : cases) {
    const Written written = c.run(*this);
    std::size_t quoting = 0;
    for (const std::string& line : written) {
      EXPECT_TRUE(test::is_plain_log_text(line)) << c.name << ": " << line.substr(0, 200);
      EXPECT_LE(line.size(), kMaxLineBytes) << c.name << ": " << line.substr(0, 200);
      if (line.find(c.excerpt) != std::string::npos) ++quoting;
    }
    EXPECT_EQ(quoting, 1U) << c.name << " wrote the text quoted on " << quoting << " lines:\n"
                           << fmt::format("{}", fmt::join(written, "\n"));
  }
}

}  // namespace
}  // namespace ferrow::platform::hostile_text_test
