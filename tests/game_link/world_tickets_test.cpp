// The loopback world's tickets: the game server admits a ticket the router
// signed once, before it expires, and refuses everything else with a reason;
// the router's signer (Python) and the server's checker agree.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/test_support/child_process.hpp"
#include "ferrow/test_support/paths.hpp"
#include "ferrow/tools/world/tickets.hpp"

namespace ferrow::tools::world {
namespace {

// Tests signing, checking and one-time admission of world tickets. A fixed ticket is signed into a
// token, then either checked by verify_ticket, which is given just the token and a key, or passed
// to a TicketBook, which also weighs the time and the nonces it has seen. Times are passed in as
// arguments, so expiry is tested without waiting. The last test takes its tokens from a Python
// child process and so uses the real clock.
const std::vector<std::uint8_t> kKey(32, 0x5a);
const std::vector<std::uint8_t> kOtherKey(32, 0x5b);
constexpr std::uint64_t kNow = 1'900'000'000;

// Each call gives the same nonce, "n1", and the same expiry, so a test that wants one book to
// admit two tickets must change the nonce first. The host fields are left unset, which the visitor
// test relies on.
Ticket raid_ticket() {
  Ticket ticket;
  ticket.player_id = 1001;
  ticket.display_name = "Guest-1001";
  ticket.instance = InstanceKind::Raid;
  ticket.starter_loadout = false;
  ticket.map = "abandoned_settlement";
  ticket.region = 12;
  ticket.expires = kNow + 60;
  ticket.nonce = "n1";
  return ticket;
}

TEST(WorldTickets, AGoodTicketCarriesItsPlayerAndInstance) {
  const Result<Ticket> ticket = verify_ticket(sign_ticket(raid_ticket(), kKey), kKey);
  ASSERT_TRUE(ticket.ok()) << ticket.error().message();
  EXPECT_EQ(ticket->player_id, 1001u);
  EXPECT_EQ(ticket->display_name, "Guest-1001");
  EXPECT_EQ(ticket->instance, InstanceKind::Raid);
  EXPECT_FALSE(ticket->starter_loadout);
  EXPECT_EQ(ticket->map, "abandoned_settlement");
  EXPECT_EQ(ticket->region, 12u);
}

TEST(WorldTickets, ForgedOrBrokenTicketsAreRefused) {
  const std::string good = sign_ticket(raid_ticket(), kKey);
  std::string tampered = good;
  // The token is "v1.", the payload in hex, a dot, then the signature, so index 5 is the third
  // payload digit. Choosing between '0' and '1' by the present digit ensures that the token really
  // changes.
  tampered[5] = tampered[5] == '0' ? '1' : '0';  // one hex digit of the payload
  struct Case {
    std::string name;
    std::string token;
    std::string reason;
  };
  // The reasons also pin the order of the checks. "zz" is refused for its signature, not its hex,
  // so the signature is checked before the payload is decoded; the overlong token has no dots
  // either, yet its length is what gets reported.
  const std::vector<Case> cases{
      {"another key", sign_ticket(raid_ticket(), kOtherKey), "ticket signature does not match"},
      {"a changed payload", tampered, "ticket signature does not match"},
      {"no dots", "v1abc", "malformed ticket"},
      {"another version", "v2" + good.substr(2), "malformed ticket"},
      {"not hex", "v1.zz." + std::string(64, '0'), "ticket signature does not match"},
      {"empty", "", "malformed ticket"},
      {"too long", std::string(kMaxTicketBytes + 1, 'a'), "ticket too long"},
  };
  for (const Case& c : cases) {
    const Result<Ticket> ticket = verify_ticket(c.token, kKey);
    ASSERT_FALSE(ticket.ok()) << c.name;
    EXPECT_EQ(ticket.error().message(), c.reason) << c.name;
  }
  // Without a key no signature can be made or checked: nothing passes.
  EXPECT_EQ(sign_ticket(raid_ticket(), {}), "");
  // The token is validly signed, so the refusal comes from the missing key alone, and its message
  // differs from that of a mismatch.
  const Result<Ticket> keyless = verify_ticket(good, {});
  ASSERT_FALSE(keyless.ok());
  EXPECT_EQ(keyless.error().message(), "cannot check the ticket's signature");
}

TEST(WorldTickets, TheBookAdmitsATicketOnceAndNotAfterItExpires) {
  TicketBook book(kKey);
  const std::string token = sign_ticket(raid_ticket(), kKey);
  ASSERT_TRUE(book.admit(token, kNow).ok());
  const Result<Ticket> again = book.admit(token, kNow);
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().message(), "ticket already used");
  // The admitted ticket is handed to the connection once.
  EXPECT_TRUE(book.take_admitted(token).has_value());
  EXPECT_FALSE(book.take_admitted(token).has_value());

  // A fresh nonce keeps the earlier admission out of this case. The ticket expires at kNow + 60
  // and is shown at kNow + 61.
  Ticket late = raid_ticket();
  late.nonce = "n2";
  const Result<Ticket> expired = book.admit(sign_ticket(late, kKey), late.expires + 1);
  ASSERT_FALSE(expired.ok());
  EXPECT_EQ(expired.error().message(), "ticket expired");
}

// A used ticket's nonce is kept while the ticket could still be shown, and
// forgotten once it has expired: the book does not grow with every ticket the
// world has ever admitted, and no forgotten ticket is admitted again.
TEST(WorldTickets, TheBookForgetsANonceOnceItsTicketHasExpired) {
  const auto ticket_with = [](const char* nonce, std::uint64_t expires) {
    Ticket ticket = raid_ticket();
    ticket.nonce = nonce;
    ticket.expires = expires;
    return sign_ticket(ticket, kKey);
  };
  const std::string first = ticket_with("n1", kNow + 60);
  const std::string second = ticket_with("n2", kNow + 120);
  TicketBook book(kKey);
  ASSERT_TRUE(book.admit(first, kNow).ok());
  ASSERT_TRUE(book.admit(second, kNow + 10).ok());
  struct Step {
    const char* name;
    std::string token;
    std::uint64_t now;
    const char* refusal;  // nullptr: admitted
    std::size_t remembered;
  };
  // The steps share one book and must run in order. A ticket is still valid in the second it
  // expires, at +60. Refusals leave the count alone; an admission drops expired nonces and adds
  // its own: at +61 n1 goes and n3 comes, leaving n2 and n3; at +121 n2 gives way to n4; at +401
  // n3 and n4 both go, leaving n5. With the clock set back to kNow, the forgotten first ticket
  // must still count as expired, or it would be admitted twice.
  const Step steps[] = {
      {"the first again, in its last second", first, kNow + 60, "ticket already used", 2},
      {"the first again, once expired", first, kNow + 61, "ticket expired", 2},
      {"a third, after the first expired", ticket_with("n3", kNow + 300), kNow + 61, nullptr, 2},
      {"the first again, with the clock set back", first, kNow, "ticket expired", 2},
      {"a fourth, after the second expired", ticket_with("n4", kNow + 400), kNow + 121, nullptr, 2},
      {"a fifth, after the third and fourth expired", ticket_with("n5", kNow + 900), kNow + 401, nullptr, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const Result<Ticket> admitted = book.admit(step.token, step.now);
    if (step.refusal == nullptr) {
      EXPECT_TRUE(admitted.ok()) << admitted.error().message();
    } else {
      // Stops the test at a wrong admission, since that would change the book the later steps
      // count on.
      ASSERT_FALSE(admitted.ok());
      EXPECT_EQ(admitted.error().message(), step.refusal);
    }
    EXPECT_EQ(book.remembered_nonces(), step.remembered);
  }
}

TEST(WorldTickets, AVisitorsTicketNamesTheHost) {
  Ticket visit = raid_ticket();
  visit.instance = InstanceKind::Hideout;
  visit.host_id = 9001;
  visit.host_name = "Vex";
  const Result<Ticket> ticket = verify_ticket(sign_ticket(visit, kKey), kKey);
  ASSERT_TRUE(ticket.ok()) << ticket.error().message();
  EXPECT_EQ(ticket->host_id, std::optional<std::uint64_t>(9001));
  EXPECT_EQ(ticket->host_name, "Vex");
  // A ticket signed without a host must come back with no host_id at all, not with a zero.
  EXPECT_FALSE(verify_ticket(sign_ticket(raid_ticket(), kKey), kKey)->host_id.has_value());
}

// The router's signer, run as the launcher runs it: a ticket into the
// player's own hideout and one into a party leader's.
TEST(WorldTickets, TheRoutersTicketsPassTheServersCheck) {
  // The key bytes must equal kKey. The second call leaves out the loadout, map and region
  // arguments, so the checks below also cover the signer's defaults.
  const std::string script =
      "import sys; sys.path.insert(0, sys.argv[1]); from loopback import tickets; "
      "print(tickets.sign(bytes([0x5a]) * 32, 1001, 'Guest-1001', 'hideout', 'starter', 'hideout', 0)); "
      "print(tickets.sign(bytes([0x5a]) * 32, 1001, 'Guest-1001', 'hideout', host=(9001, 'Vex')))";
  auto child = test::ChildProcess::start(
      {test::python(), "-B", "-c", script, (test::support_dir() / ".." / ".." / "tools" / "loopback").string()});
  ASSERT_TRUE(child.ok()) << child.error().message();
  TicketBook book(kKey);
  // The hosts follow the order of the script's two prints, one token to a line. Both tokens go to
  // the same book, so the signer must give each its own nonce or the second would be refused as
  // used.
  for (const std::optional<std::uint64_t> host : {std::optional<std::uint64_t>(), std::optional<std::uint64_t>(9001)}) {
    const Result<std::string> token = child.value().read_line(std::chrono::seconds(20));
    ASSERT_TRUE(token.ok()) << token.error().message();
    // The script passes the signer no time, so the expiry has to be judged by the real clock
    // rather than kNow.
    const Result<Ticket> ticket = book.admit(token.value(), unix_now());
    ASSERT_TRUE(ticket.ok()) << ticket.error().message();
    EXPECT_EQ(ticket->player_id, 1001u);
    EXPECT_EQ(ticket->instance, InstanceKind::Hideout);
    EXPECT_TRUE(ticket->starter_loadout);
    EXPECT_EQ(ticket->host_id, host);
  }
}

}  // namespace
}  // namespace ferrow::tools::world
