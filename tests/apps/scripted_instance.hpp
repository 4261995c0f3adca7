#pragma once

#include <memory>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/test_support/session_fixtures.hpp"
#include "ferrow/tools/join_scenario.hpp"

#include "client_rig.hpp"

// A scripted instance of one of the loopback test server's worlds for the
// client the rig drives.
namespace ferrow::app::test {

inline constexpr int kJoinFrameLimit = 300;

// The world `options` describe, as the instance the rig joins next: its
// opening messages are queued on the transport returned, on which the test
// scripts what the server says after. None, with the failure recorded, when
// the world gave no opening.
[[nodiscard]] std::shared_ptr<session::test::ScriptedTransport> script_next_instance(
    ClientRig& rig, const tools::JoinScenarioOptions& options);

// Frames until the game screen is on top, at most `limit`; false when it never was.
[[nodiscard]] bool frames_until_game_screen(ClientRig& rig, gfx::Canvas& canvas, int limit = kJoinFrameLimit);

}  // namespace ferrow::app::test
