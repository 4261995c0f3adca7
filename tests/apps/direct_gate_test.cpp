// Direct mode in the client's own frame loop: the real loading gate is the
// first screen, connects to the given address, shows its failure panel when
// the server cannot be reached, and retries on Enter or starts over on Escape.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/screens/loading_gate_screen.hpp"
#include "ferrow/shared/error.hpp"
#include "ferrow/test_support/session_fixtures.hpp"

#include "client_rig.hpp"
#include "ferrow/session/session_view.hpp"

namespace ferrow::app {
namespace {

using screens::LoadingGateScreen;
using screens::LoadingPhaseKind;
using test::ClientRig;

constexpr std::string_view kAddress = "127.0.0.1:9";
// What the QUIC link reports when nothing answers at the address.
constexpr std::string_view kRefused = "QUIC connection failed: connection refused";
// A frame long enough that a back-off wait ends within a few frames.
constexpr float kLongFrame = 0.25f;
constexpr int kFrameLimit = 200;

const LoadingGateScreen* gate_of(ClientRig& rig) {
  return dynamic_cast<const LoadingGateScreen*>(&rig.top());
}

std::vector<std::string> drawn_texts(const gfx::RecordingCanvas& canvas) {
  std::vector<std::string> texts;
  for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) texts.push_back(text.text);
  return texts;
}

bool drew(const gfx::RecordingCanvas& canvas, std::string_view wanted) {
  const std::vector<std::string> texts = drawn_texts(canvas);
  return std::ranges::any_of(texts, [&](const std::string& t) { return t.find(wanted) != std::string::npos; });
}

// Refuses every connect attempt until the gate gives up; true when it did.
bool refuse_until_the_panel(ClientRig& rig, gfx::Canvas& canvas) {
  std::size_t answered = 0;
  return rig.frames_until(
      canvas,
      [&] {
        while (answered < rig.platform().instance_connects.size()) {
          rig.platform().finish_instance(answered++, fail(std::string(kRefused)));
        }
        const LoadingGateScreen* gate = gate_of(rig);
        return gate != nullptr && gate->phase().kind == LoadingPhaseKind::Failed;
      },
      kFrameLimit, kLongFrame);
}

TEST(DirectGate, TheFirstScreenConnectsToTheGivenAddressAndShowsItsPhase) {
  ClientRig rig{std::string(kAddress)};
  gfx::RecordingCanvas canvas;
  ASSERT_TRUE(rig.frame(canvas));

  const LoadingGateScreen* gate = gate_of(rig);
  ASSERT_NE(gate, nullptr) << "the first screen is not the loading gate";
  EXPECT_EQ(gate->phase().kind, LoadingPhaseKind::Connecting);
  ASSERT_EQ(rig.platform().instance_connects.size(), 1u);
  EXPECT_EQ(rig.platform().instance_connects[0].address, kAddress);
  EXPECT_TRUE(drew(canvas, "Establishing connection"));
}

TEST(DirectGate, AnUnreachableServerEndsInTheFailurePanelAndEnterConnectsAgain) {
  ClientRig rig{std::string(kAddress)};
  gfx::RecordingCanvas canvas;
  ASSERT_TRUE(refuse_until_the_panel(rig, canvas));

  const LoadingGateScreen* gate = gate_of(rig);
  EXPECT_EQ(rig.platform().instance_connects.size(), 5u);
  EXPECT_TRUE(gate->phase().failure.retryable);
  EXPECT_NE(gate->phase().failure.message.find("Could not reach the server after 5 attempts."),
            std::string::npos)
      << gate->phase().failure.message;
  canvas.clear_commands();
  ASSERT_TRUE(rig.frame(canvas));
  EXPECT_TRUE(drew(canvas, "Connection Error"));
  EXPECT_TRUE(drew(canvas, "Press ENTER to retry"));
  EXPECT_TRUE(drew(canvas, "Press ESC to return to main menu"));

  // Enter: the same gate connects again, and this time the server answers.
  const std::uint64_t transition = gate->transition_id();
  ASSERT_TRUE(rig.frame(canvas, {gfx::Key::Return}));
  ASSERT_TRUE(rig.frames_until(canvas, [&] { return rig.platform().instance_connects.size() == 6; }, 10));
  EXPECT_EQ(gate_of(rig), gate);
  EXPECT_EQ(gate->transition_id(), transition);
  EXPECT_EQ(rig.platform().instance_connects.back().address, kAddress);

  auto transport = std::make_shared<session::test::ScriptedTransport>();
  rig.platform().finish_instance(5, session::TransportPtr(transport));
  ASSERT_TRUE(rig.frames_until(
      canvas, [&] { return gate->phase().kind == LoadingPhaseKind::LoadingWorld; }, 10));
  // The gate handed its link to the session, which now holds it.
  EXPECT_EQ(rig.state().session->connect_count(), 1u);
  EXPECT_TRUE(rig.state().session->is_connected());
  ASSERT_TRUE(rig.frame(canvas));
  EXPECT_TRUE(drew(canvas, "Loading map"));
}

TEST(DirectGate, EscapeOnTheFailurePanelStartsAFreshGateForTheSameServer) {
  ClientRig rig{std::string(kAddress)};
  gfx::RecordingCanvas canvas;
  ASSERT_TRUE(refuse_until_the_panel(rig, canvas));
  const std::uint64_t failed_transition = gate_of(rig)->transition_id();

  ASSERT_TRUE(rig.frame(canvas, {gfx::Key::Escape}));
  ASSERT_EQ(rig.state().client->screen_stack.size(), 1u);
  const LoadingGateScreen* fresh = gate_of(rig);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh->transition_id(), failed_transition);
  EXPECT_EQ(fresh->phase().kind, LoadingPhaseKind::Connecting);
  ASSERT_TRUE(rig.frame(canvas));
  EXPECT_EQ(rig.platform().instance_connects.size(), 6u);
  EXPECT_EQ(rig.platform().instance_connects.back().address, kAddress);
}

}  // namespace
}  // namespace ferrow::app
