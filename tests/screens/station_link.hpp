#pragma once

// A station screen talking to the in-process test server: a session slot over
// a real loopback QUIC link, the screen harness on top, and helpers that carry
// the screens' requests to the server and the server's answers back.

#include <utility>

#include <chrono>
#include <cstddef>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/platform/quic/quic_connect.hpp"
#include "ferrow/platform/runtime.hpp"
#include "ferrow/session/client_event_bus.hpp"
#include "ferrow/session/session_slot.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/test_support/wait.hpp"
#include "ferrow/tools/test_server.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::test {

class StationLink : public ::testing::Test {
 protected:
  static constexpr auto kWait = std::chrono::milliseconds(20000);
  static constexpr std::chrono::seconds kWaitSeconds{20};

  void SetUp() override {
    auto started = tools::TestServer::start({});
    ASSERT_TRUE(started.ok()) << started.error().message();
    server_ = std::move(started).value();
    runtime_ = platform::Runtime::create();
    platform::QuicConnectOptions options;
    options.stop_flag = &runtime_->stop_flag();
    options.out = &connect_log_;
    options.err = &connect_log_;
    auto handle = runtime_->spawn(
        platform::quic_connect_task(server_->address(), "station-token", runtime_->executor(), options));
    ASSERT_TRUE(wait_ready(handle));
    auto link = std::move(*handle.take());
    ASSERT_TRUE(link.ok()) << link.error().message();
    link_ = link.value();
    bus_ = std::make_shared<session::ClientEventBus>();
    slot_ = std::make_unique<session::SessionSlot>(bus_);
    ASSERT_TRUE(slot_->connect(link_));
    session_ = server_->wait_session(kWait);
    ASSERT_NE(session_, nullptr);
    ASSERT_TRUE(session_->wait_authenticated(kWait));
    // The link's own first frame (its ping) is not the screens'.
    ASSERT_TRUE(session_->wait_control_frames(1, kWait));
    seen_frames_ = session_->control_frames().size();
  }

  void TearDown() override {
    slot_.reset();
    if (link_) link_->disconnect();
    link_.reset();
    runtime_.reset();
    session_.reset();
    server_.reset();
  }

  // One frame: the session's update, the events it raised offered to the
  // screens, the harness frame, and its game messages sent. Answers the
  // other actions.
  std::vector<ui::UiAction> frame(const FrameInput& input = {}, float dt = ScreenHarness::kFrameDt) {
    slot_->update();
    harness_.drain(*bus_);
    return ScreenHarness::forward(harness_.frame(input, dt), *slot_);
  }

  // The frames the screens sent since the last call, after waiting for
  // `count` of them. The session's own round-trip pings, sent once a second
  // on the real clock, are not the screens' and are left out.
  std::vector<tools::Bytes> new_frames(std::size_t count) {
    std::vector<tools::Bytes> frames;
    const bool arrived = wait_until(
        [&] {
          for (tools::Bytes& frame : session_->control_frames_since(seen_frames_)) {
            ++seen_frames_;
            if (!is_round_trip_ping(frame)) frames.push_back(std::move(frame));
          }
          return frames.size() >= count;
        },
        kWaitSeconds);
    EXPECT_TRUE(arrived) << frames.size() << " of " << count << " frames arrived";
    return frames;
  }

  static bool is_round_trip_ping(const tools::Bytes& frame) {
    const auto message = proto::decode_client_message(frame);
    return message.ok() && std::holds_alternative<proto::client_msg::Ping>(message.value());
  }

  // Sends `message` and runs frames until the screens consumed an event.
  void deliver(const proto::ServerMessage& message) {
    ASSERT_TRUE(session_->send_message(proto::encode_server_message(message)).ok());
    const bool consumed = wait_until(
        [&] {
          slot_->update();
          return harness_.drain(*bus_) > 0;
        },
        kWaitSeconds);
    ASSERT_TRUE(consumed) << "no screen took the server's message";
  }

  ScreenHarness harness_;
  std::ostringstream connect_log_;
  std::unique_ptr<tools::TestServer> server_;
  std::shared_ptr<platform::Runtime> runtime_;
  std::shared_ptr<platform::QuicTransport> link_;
  std::shared_ptr<session::ClientEventBus> bus_;
  std::unique_ptr<session::SessionSlot> slot_;
  std::shared_ptr<tools::TestSession> session_;
  std::size_t seen_frames_ = 0;
};

}  // namespace ferrow::test
