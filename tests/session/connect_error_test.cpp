/*
 * Pins how connection failures reported as plain text become a ConnectError, and what that error
 * then tells the program and the player. The first table feeds texts to ConnectError::classify and
 * fixes which rule wins when several match. The second builds errors directly and checks their
 * label, their sentence and whether they count as transient. The last covers is_auth_error and
 * is_refused_sign_in, which work on the raw text and need no ConnectError.
 */
#include "ferrow/session/connect_error.hpp"

#include <string>

#include <gtest/gtest.h>

namespace ferrow::session {
namespace {

struct ClassifyCase {
  const char* name;
  std::string text;
  // Only Forbidden and Other are built with a text here. The remaining kinds are fully told by
  // their kind, so the wording that led to them is not expected back.
  ConnectError expected;
};

// The rows together fix an order of precedence. The marker "Connection rejected:" is looked for
// first, anywhere in the text and with exact case. The reason after it is matched without regard
// to case: consumed, then expired, then version or auth, else Forbidden with the trimmed reason.
// Without the marker, version and auth wordings give a rejection, and then come timeout, network
// and closed. What is left becomes Other with its whole text.
TEST(ConnectErrorTest, ClassifiesErrorTexts) {
  using TK = TransientKind;
  using RK = RejectKind;
  // Rows with two matching words guard the order of the checks. "version token expired" must give
  // TokenExpired although it contains "version", and "timeout: connection closed" must give
  // Timeout, not ServerClosed. Moving a check in classify shows up in these rows first.
  const ClassifyCase cases[] = {
      {"rejection: already used", "Connection rejected: token already used",
       ConnectError::rejected(RK::TokenConsumed)},
      {"rejection: token consumed", "Connection rejected: Token Consumed",
       ConnectError::rejected(RK::TokenConsumed)},
      {"rejection: expired", "Connection rejected: token EXPIRED", ConnectError::rejected(RK::TokenExpired)},
      {"rejection: stale token", "Connection rejected: stale token",
       ConnectError::rejected(RK::TokenExpired)},
      {"rejection: version", "Connection rejected: client version 0.3 too old",
       ConnectError::rejected(RK::Version)},
      {"rejection: auth", "Connection rejected: Auth service said no", ConnectError::rejected(RK::Auth)},
      {"rejection: unauthorized", "Connection rejected: unauthorized", ConnectError::rejected(RK::Auth)},
      {"rejection: other reason, blanks trimmed", "Connection rejected:   server full \t\n",
       ConnectError::rejected(RK::Forbidden, "server full")},
      {"rejection: case kept", "Connection rejected: Banned Until Friday",
       ConnectError::rejected(RK::Forbidden, "Banned Until Friday")},
      {"rejection: empty reason", "Connection rejected: ", ConnectError::rejected(RK::Forbidden, "")},
      {"rejection: expired beats version", "Connection rejected: version token expired",
       ConnectError::rejected(RK::TokenExpired)},
      {"rejection: consumed beats expired", "Connection rejected: already used and expired",
       ConnectError::rejected(RK::TokenConsumed)},
      {"marker inside the text", "QUIC connection failed: Connection rejected: kicked",
       ConnectError::rejected(RK::Forbidden, "kicked")},
      {"marker wins over timeout words", "timeout? Connection rejected: version",
       ConnectError::rejected(RK::Version)},
      {"marker is case sensitive", "connection rejected: kicked",
       ConnectError::transient(TK::Other, "connection rejected: kicked")},
      {"version mismatch", "QUIC connection failed: Version Mismatch", ConnectError::rejected(RK::Version)},
      {"updaterequired any case", "server says UPDATEREQUIRED", ConnectError::rejected(RK::Version)},
      {"HTTP 401 is auth", "HTTP 401: bad token", ConnectError::rejected(RK::Auth)},
      {"not authenticated", "Not Authenticated", ConnectError::rejected(RK::Auth)},
      {"auth beats timeout", "forbidden after timeout", ConnectError::rejected(RK::Auth)},
      {"timed out", "QUIC connection failed: Timed out", ConnectError::transient(TK::Timeout)},
      {"timeout", "handshake timeout", ConnectError::transient(TK::Timeout)},
      {"timeout beats closed", "timeout: connection closed", ConnectError::transient(TK::Timeout)},
      {"refused", "Connection refused", ConnectError::transient(TK::Network)},
      {"dns", "DNS lookup failed", ConnectError::transient(TK::Network)},
      {"no route", "No route to host", ConnectError::transient(TK::Network)},
      {"unreachable", "Network is unreachable", ConnectError::transient(TK::Network)},
      {"network beats closed", "refused, then closed", ConnectError::transient(TK::Network)},
      {"reset", "connection reset by peer", ConnectError::transient(TK::ServerClosed)},
      {"closed", "Stream CLOSED", ConnectError::transient(TK::ServerClosed)},
      {"401 glued to text", "error401 x", ConnectError::transient(TK::Other, "error401 x")},
      {"anything else keeps its text", "QUIC connection failed: odd failure",
       ConnectError::transient(TK::Other, "QUIC connection failed: odd failure")},
      {"empty text", "", ConnectError::transient(TK::Other, "")},
  };
  for (const auto& c : cases) {
    // Names the row in a failure message, since the texts of several rows look much alike.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ConnectError::classify(c.text), c.expected);
  }
}

// An error made by hand with the wording it must produce, so these checks do not depend on
// classify.
struct WordingCase {
  ConnectError error;
  const char* label;
  // Forbidden and protocol errors end their sentence with the text they carry, as in "Connection
  // rejected: server full". The Other row carries "secret detail" and expects a general sentence
  // without it, so that text must not reach the player.
  const char* sentence;
  // True for the rows made by ConnectError::transient and false for both rejections and protocol
  // errors.
  bool transient;
};

TEST(ConnectErrorTest, LabelsAndSentences) {
  using TK = TransientKind;
  using RK = RejectKind;
  const WordingCase cases[] = {
      {ConnectError::transient(TK::Timeout), "transient_timeout", "The server did not respond in time.",
       true},
      {ConnectError::transient(TK::Network), "transient_network",
       "Could not reach the server. Check your internet connection.", true},
      {ConnectError::transient(TK::ServerClosed), "transient_server_closed",
       "The server closed the connection unexpectedly.", true},
      {ConnectError::transient(TK::Other, "secret detail"), "transient_unknown",
       "The server connection failed unexpectedly.", true},
      {ConnectError::rejected(RK::TokenConsumed), "reject_token_consumed",
       "Your session token was already used. Return to the main menu to sign in again.", false},
      {ConnectError::rejected(RK::TokenExpired), "reject_token_expired",
       "Your session token expired before the connection completed. Return to the main menu to sign in "
       "again.",
       false},
      {ConnectError::rejected(RK::Auth), "reject_auth",
       "Authentication failed. Return to the main menu to sign in again.", false},
      {ConnectError::rejected(RK::Version), "reject_version",
       "The game client is out of date. Please update to continue.", false},
      {ConnectError::rejected(RK::Forbidden, "server full"), "reject_forbidden",
       "Connection rejected: server full", false},
      {ConnectError::protocol("bad frame"), "protocol_fatal", "Protocol error: bad frame", false},
  };
  for (const auto& c : cases) {
    // The label differs in each row, so it also serves as the row's name in a failure message.
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.error.label(), c.label);
    EXPECT_EQ(c.error.user_message(), c.sentence);
    EXPECT_EQ(c.error.is_transient(), c.transient);
  }
}

// An authentication error stops a request loop; only a refused sign-in
// needs a new one: a refused request (403, forbidden) leaves it good.
TEST(ConnectErrorTest, AuthErrorTexts) {
  // A row with sign_in_refused set also has auth set: a refused sign-in is the narrower of the two
  // answers.
  struct Case {
    const char* text;
    bool auth;
    bool sign_in_refused;
  };
  // A bare 401 or 403 counts only with a blank on both sides. "got 403 " matches through its
  // trailing blank, while "ends with 401" and "code=401;" do not. After "http " no closing blank
  // is needed, and letter case does not matter.
  const Case cases[] = {
      {"HTTP 401: token expired", true, true},
      {"http 403", true, false},
      {"HTTP 403: not in that player's party", true, false},
      {"request failed with 401 status", true, true},
      {"got 403 ", true, false},
      {"Unauthorized", true, true},
      {"FORBIDDEN zone", true, false},
      {"user not authenticated", true, true},
      {"401 at the start", false, false},
      {"ends with 401", false, false},
      {"code=401;", false, false},
      {"HTTP 4011", true, true},  // "http 401" is a plain substring test
      {"HTTP 500: boom", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    // The text itself is the row's name; for the empty text the trace shows nothing but its
    // location.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(is_auth_error(c.text), c.auth);
    EXPECT_EQ(is_refused_sign_in(c.text), c.sign_in_refused);
  }
}

}  // namespace
}  // namespace ferrow::session
