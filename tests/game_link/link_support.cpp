/*
 * Backs the link tests with a tick handshake between the test and server threads, a blocking
 * connect, and a fixture that holds both ends of a link. The fixture's start brings up the server,
 * then a runtime, then connects and waits until the server's session is authenticated. TearDown
 * disconnects the link before it drops the runtime and, last, the server.
 */
#include "link_support.hpp"
#include "ferrow/shared/proto/server_message.hpp"

// The connect helper and the fixture drive the link's coroutines: they are
// compiled once here rather than in every test unit.
namespace ferrow::platform::link_test {

void TickGate::take() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return granted_ > taken_ || open_; });
  ++taken_;
  // One condition variable serves both sides, the server waiting in take and the test waiting in
  // step, so waking a single waiter might pick the wrong one.
  changed_.notify_all();
}

bool TickGate::step() {
  std::unique_lock lock(mutex_);
  ++granted_;
  changed_.notify_all();
  // A time-out does not withdraw the grant: with granted_ at 1 and taken_ still 0, the next step
  // raises granted_ to 2 and then needs two takes.
  return changed_.wait_for(lock, kWait, [&] { return taken_ >= granted_ || open_; });
}

void TickGate::open() {
  {
    const std::lock_guard lock(mutex_);
    open_ = true;
  }
  changed_.notify_all();
}

// Runs quic_connect_task on `runtime` and waits for it (at most 30 s).
Attempt connect(Runtime& runtime, const std::string& address, const std::string& token,
                QuicConnectOptions options) {
  auto out = std::make_shared<std::ostringstream>();
  auto err = std::make_shared<std::ostringstream>();
  options.out = out.get();
  options.err = err.get();
  options.stop_flag = &runtime.stop_flag();
  const auto started = std::chrono::steady_clock::now();
  auto handle = runtime.spawn(quic_connect_task(address, token, runtime.link_executor(), options));
  Attempt attempt;
  if (!test::wait_ready(handle)) {
    attempt.result = fail("connect attempt did not finish");
    return attempt;
  }
  attempt.took = std::chrono::steady_clock::now() - started;
  auto taken = handle.take();
  attempt.result = std::move(*taken);
  attempt.out = out->str();
  attempt.err = err->str();
  return attempt;
}

std::string error_of(const Attempt& attempt) {
  return attempt.result.ok() ? std::string("<connected>") : attempt.result.error().message();
}

// A server message's frame body: compression byte 0 and the message.
Bytes plain_body(const proto::ServerMessage& message) {
  return tools::make_body(proto::encode_server_message(message), tools::Compression::None);
}

// Takes messages from the link until `count` arrived or the wait ran out.
std::vector<proto::ServerMessage> receive(QuicTransport& link, std::size_t count,
                                          std::chrono::seconds limit) {
  // May end up longer than `count`, since each poll drains all that is queued, or shorter when the
  // limit passes, so callers check the size.
  std::vector<proto::ServerMessage> out;
  (void)test::wait_until(
      [&] {
        while (auto message = link.try_recv()) out.push_back(std::move(*message));
        return out.size() >= count;
      },
      limit);
  return out;
}

proto::ServerMessage ping(std::uint64_t value) {
  return proto::server_msg::Ping{value};
}
proto::ServerMessage text(std::string value) {
  return proto::server_msg::ServerText{std::move(value)};
}

void LinkFixture::start(tools::TestServerOptions options, QuicConnectOptions connect_options) {
  auto started = tools::TestServer::start(std::move(options));
  // A failed ASSERT returns from start only, not from the test that called it; TearDown copes with
  // members still null.
  ASSERT_TRUE(started.ok()) << started.error().message();
  server_ = std::move(started).value();
  runtime_ = Runtime::create();
  Attempt attempt = connect(*runtime_, server_->address(), "token-1", connect_options);
  ASSERT_TRUE(attempt.result.ok()) << error_of(attempt) << "\n" << attempt.out << attempt.err;
  link_ = attempt.result.value();
  session_ = server_->wait_session(kWait);
  ASSERT_NE(session_, nullptr);
  ASSERT_TRUE(session_->wait_authenticated(kWait));
}

void LinkFixture::TearDown() {
  if (link_) link_->disconnect();
  link_.reset();
  runtime_.reset();
  session_.reset();
  server_.reset();
}

}  // namespace ferrow::platform::link_test
