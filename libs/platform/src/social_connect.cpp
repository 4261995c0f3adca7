/*
 * Opens an authenticated social link over a WebSocket. connect_social_link() parses the address,
 * then moves to a fresh strand, where the connection is opened, the token is sent and one reply is
 * read. Opening and waiting for the reply each run under their own LimitedPhase, whose expiry
 * shuts the connection and so releases the pending await. Only an Authenticated reply leads to a
 * SocialTransport, which receives that message along with the connection; the other outcomes
 * become a failure text.
 */
#include "ferrow/platform/social_connect.hpp"

#include <boost/asio/steady_timer.hpp>
#include <fmt/format.h>

#include "ferrow/platform/runtime.hpp"
#include "ferrow/platform/social_transport.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/quoted_server_text.hpp"
#include "ferrow/shared/utf8_text.hpp"
#include "ferrow/shared/wire/debug_text.hpp"

namespace ferrow::platform {
namespace {

class SteadyDeadline final : public Deadline {
 public:
  SteadyDeadline(const Strand& strand, std::chrono::milliseconds limit, std::function<void()> expired)
      : timer_(strand, limit) {
    timer_.async_wait([expired = std::move(expired)](boost::system::error_code ec) {
      if (!ec) expired();
    });
  }
  // Cancelling makes a pending wait complete with an error, so expired is not called. A completion
  // already queued as successful can still run afterwards, which is why LimitedPhase keeps its own
  // settled flag.
  ~SteadyDeadline() override { timer_.cancel(); }
  SteadyDeadline(const SteadyDeadline&) = delete;
  SteadyDeadline& operator=(const SteadyDeadline&) = delete;

 private:
  asio::steady_timer timer_;
};

// One opening phase under a time limit: when the limit passes first, the
// connection is shut, which ends whatever the phase awaits.
class LimitedPhase {
 public:
  LimitedPhase(const SocialLinkOptions& options, const Strand& strand, const WebSocketPtr& connection,
               std::chrono::milliseconds limit)
      : flags_(std::make_shared<Flags>()) {
    // The callback shares ownership of the flags because it may run after the phase object is
    // gone. It holds the connection weakly, so a pending deadline does not keep it alive.
    std::function<void()> on_expiry = [strand, flags = flags_,
                                       weak = std::weak_ptr<WebSocketConnection>(connection)] {
      asio::post(strand, [flags, weak] {
        // An expiry that reaches the strand after settle() is ignored. Without this, a late
        // connect deadline could shut a connection that is already waiting for its auth reply.
        if (flags->settled) return;
        flags->expired = true;
        if (const WebSocketPtr open = weak.lock()) open->shut();
      });
    };
    deadline_ = options.start_deadline(strand, limit, std::move(on_expiry));
  }

  // Ends the phase (on the strand); true when the limit had passed first.
  bool settle() {
    // Must be called once the awaited step has returned. Whichever runs first on the strand
    // decides: an expiry handled before this point counts as a timeout, even if the step itself
    // succeeded.
    deadline_.reset();
    flags_->settled = true;
    return flags_->expired;
  }

 private:
  struct Flags {  // strand only
    bool settled = false;
    bool expired = false;
  };
  std::shared_ptr<Flags> flags_;
  std::unique_ptr<Deadline> deadline_;
};

// The server's texts a failure text quotes (a text frame, a refusal's reason)
// go through quoted_server_text: the failure is logged on every
// attempt. An unexpected message's rendering, whose texts are quoted already,
// is cut to as many characters.
std::string bounded_rendering(std::string_view text) {
  // The cut falls between whole characters, so no UTF-8 sequence is split, and the ellipsis marks
  // only a real cut. If the limit were 3, "abcd" would give "abc…" and "abc" would stay as it is.
  const std::string_view kept = utf8::first_scalars(text, kQuotedServerTextScalars);
  std::string out(kept);
  if (kept.size() < text.size()) out += "…";
  return out;
}

// A message that is not binary, as the failure text shows it.
std::string describe_frame(const WebSocketInbound& inbound) {
  std::string out;
  if (inbound.kind == WebSocketInbound::Kind::Closed) {
    if (!inbound.close_frame) return "Close(None)";
    // Doubled braces are fmt's escape for one brace; the closing part is appended as plain text
    // and needs none. Code 1000 gives "Close(Some(CloseFrame { code: 1000, reason: ", then the
    // quoted reason and " }))".
    out = fmt::format("Close(Some(CloseFrame {{ code: {}, reason: ", inbound.close_frame->code);
    append_quoted_server_text(out, inbound.close_frame->reason);
    out += " }))";
    return out;
  }
  const std::string_view text(reinterpret_cast<const char*>(inbound.payload.data()), inbound.payload.size());
  out = "Text(";
  append_quoted_server_text(out, text);
  out += ')';
  return out;
}

// Only a binary frame leaves the switch and is decoded; each other kind returns its own failure.
// On success the whole decoded message is returned, because the transport queues it as its first
// inbound message.
Result<proto::SocialServerMessage> judge_auth_reply(const WebSocketInbound& reply) {
  switch (reply.kind) {
    case WebSocketInbound::Kind::Ended: return fail(std::string(kClosedDuringAuth));
    case WebSocketInbound::Kind::Failed: return fail(reply.error);
    case WebSocketInbound::Kind::Text:
    case WebSocketInbound::Kind::Closed:
      return fail(fmt::format("Expected binary auth response, got: {}", describe_frame(reply)));
    case WebSocketInbound::Kind::Binary: break;
  }
  Result<proto::SocialServerMessage, wire::WireError> decoded = proto::decode_social_message(reply.payload);
  if (!decoded.ok()) return fail(decoded.error().text());
  if (const auto* refused = std::get_if<proto::social_server::AuthFailed>(&*decoded)) {
    return fail(fmt::format("Social auth failed: {}", quoted_server_text(refused->value)));
  }
  if (!std::holds_alternative<proto::social_server::Authenticated>(*decoded)) {
    return fail(
        fmt::format("Unexpected auth response: {}", bounded_rendering(proto::debug_text(*decoded))));
  }
  return std::move(*decoded);
}

// GCC 12 takes the coroutine frame's recycling allocator (global new, class
// delete) for a mismatched new/delete pair in this function.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
asio::awaitable<Result<session::SocialLinkPtr>> connect_on_strand(Strand strand, WebSocketUrl url,
                                                                  std::string token,
                                                                  SocialLinkOptions options) {
  Result<WebSocketPtr> made = make_websocket(strand, std::move(url), std::move(options.websocket));
  if (!made.ok()) co_return fail(made.error());
  const WebSocketPtr connection = std::move(*made);

  LimitedPhase opening(options, strand, connection, options.connect_limit);
  const Status opened = co_await connection->open();
  // The timeout is tested before the result of open(). Expiry shuts the connection, so open() may
  // then report an error that is merely a consequence, and the caller should see the timeout
  // instead. The auth phase below keeps the same order.
  if (opening.settle()) co_return fail(std::string(kConnectTimeout));
  if (!opened.ok()) co_return fail(opened.error());

  std::vector<std::uint8_t> authenticate =
      proto::encode_social_message(proto::social_client::Authenticate{std::move(token)});
  if (const Status sent = co_await connection->write_binary(std::move(authenticate)); !sent.ok()) {
    co_return fail(sent.error());
  }
  // The reply's time limit starts here, after the write has completed, so time spent sending does
  // not count against it.
  LimitedPhase answering(options, strand, connection, options.auth_limit);
  const WebSocketInbound reply = co_await connection->read();
  if (answering.settle()) co_return fail(std::string(kAuthTimeout));

  Result<proto::SocialServerMessage> authenticated = judge_auth_reply(reply);
  if (!authenticated.ok()) co_return fail(authenticated.error());
  co_return session::SocialLinkPtr(SocialTransport::start(connection, std::move(*authenticated)));
}
#pragma GCC diagnostic pop

}  // namespace

DeadlineStarter steady_deadlines() {
  return [](const Strand& strand, std::chrono::milliseconds limit,
            std::function<void()> expired) -> std::unique_ptr<Deadline> {
    return std::make_unique<SteadyDeadline>(strand, limit, std::move(expired));
  };
}

// The body does not start until the awaitable is awaited, so runtime must still be alive then. The
// strings are taken by value and live in the coroutine frame.
asio::awaitable<Result<session::SocialLinkPtr>> connect_social_link(std::string url, std::string token,
                                                                    Runtime& runtime,
                                                                    SocialLinkOptions options) {
  Result<WebSocketUrl> parsed = parse_websocket_url(url);
  if (!parsed.ok()) co_return fail(parsed.error());
  if (!options.start_deadline) options.start_deadline = steady_deadlines();
  const Strand strand = asio::make_strand(runtime.executor());
  co_return co_await run_on(
      strand, connect_on_strand(strand, std::move(*parsed), std::move(token), std::move(options)));
}

SocialConnector make_social_connector(SocialLinkOptions options) {
  return [options = std::move(options)](std::string url, std::string token, Runtime& runtime) {
    // The stored options are copied for each call, so one connector can be used for repeated
    // attempts.
    return connect_social_link(std::move(url), std::move(token), runtime, options);
  };
}

}  // namespace ferrow::platform
