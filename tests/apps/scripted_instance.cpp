/*
 * Loads a scripted transport with a scenario world's opening messages, queues it as an instance
 * result of the rig's platform, and runs frames until a game screen is on top. The transport has
 * to be queued before the frames that join it.
 */
#include "scripted_instance.hpp"

#include <utility>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/game_screen.hpp"

namespace ferrow::app::test {

std::shared_ptr<session::test::ScriptedTransport> script_next_instance(ClientRig& rig,
                                                                       const tools::JoinScenarioOptions& options) {
  tools::ScenarioWorld world(options);
  auto opening = tools::opening_server_messages(world);
  if (!opening.ok()) {
    ADD_FAILURE() << "the world gave no opening: " << opening.error().message();
    return nullptr;
  }
  auto transport = std::make_shared<session::test::ScriptedTransport>(options.player_id);
  transport->script(std::move(opening).value());
  // The queue and the caller share this transport, so what the test scripts later arrives on the
  // same link.
  rig.platform().instance_results.emplace_back(session::TransportPtr(transport));
  return transport;
}

bool frames_until_game_screen(ClientRig& rig, gfx::Canvas& canvas, int limit) {
  return rig.frames_until(
      canvas, [&] { return dynamic_cast<const game::GameScreen*>(&rig.top()) != nullptr; }, limit);
}

}  // namespace ferrow::app::test
