#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>

#include "ferrow/session/background_processor.hpp"
#include "ferrow/session/client_event_bus.hpp"
#include "ferrow/session/game_session.hpp"
#include "ferrow/session/session_shared.hpp"

#include "link_support.hpp"

namespace ferrow::platform::link_test {

// A game session over the loopback link whose intake the test steps on its
// own thread, so that what a flood costs is measured where it is spent.
class IntakeFixture : public LinkFixture {
 protected:
  void SetUp() override {
    start();
    game = std::make_unique<session::GameSession>(link_, link_->player_id(),
                                                  std::make_shared<session::ClientEventBus>());
    processor.emplace(session::BackgroundMessageProcessor::for_session(
        stop, link_, game->shared(), session::steady_monotonic_clock(), [](std::string_view) {}));
  }
  void TearDown() override {
    processor.reset();
    game.reset();
    LinkFixture::TearDown();
  }

  // Steps the intake until it has taken `count` messages in all; false when
  // it ran out of `limit` waiting for them.
  bool take_in(std::uint64_t count, std::chrono::steady_clock::duration limit) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (processor->processed() < count) {
      if (processor->step() == session::BackgroundMessageProcessor::Step::Idle) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    return true;
  }

  std::shared_ptr<session::BackgroundProcessorStop> stop = std::make_shared<session::BackgroundProcessorStop>();
  std::unique_ptr<session::GameSession> game;
  std::optional<session::BackgroundMessageProcessor> processor;
};

}  // namespace ferrow::platform::link_test
