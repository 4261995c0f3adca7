#pragma once

#include <optional>
#include <vector>

#include "ferrow/game/game_loop/world_view.hpp"
#include "ferrow/gfx/frame_input.hpp"
#include "ferrow/shared/vec2.hpp"

namespace ferrow::session {
class SessionControl;
}  // namespace ferrow::session

namespace ferrow::game {

struct ClientState;

// What the world view keeps between frames beside its camera: the anchors of
// the death and extraction views, and the frame's source lists (kept so that
// a steady frame does not allocate).
struct WorldViewScratch {
  // Where the player stood on the first frame the death or extraction data
  // was held; kept while the data stays.
  std::optional<Vec2> death_anchor;
  std::optional<Vec2> extraction_anchor;
  std::vector<ShakeSource> landing_pods;
  std::vector<ShakeSource> opened_extractions;
  // This frame's open extraction points while they are gathered; then it
  // trades places with the client state's list of the previous frame.
  std::vector<std::uint64_t> open_extractions_now;
};

// The frame's world view step: gathers the input from the snapshot, the
// session, the state machine and the screens, steps the camera and writes it
// into the client state's camera. While the player is downed, in an outro or
// without a snapshot, aiming is switched off.
void update_world_view(ClientState& state, const gfx::InputSnapshot& input, session::SessionControl& session,
                       float dt);

}  // namespace ferrow::game
