#pragma once

#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/session/session_control.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/render_state.hpp"

// What one frame's drawing reads, made once per frame after the world view
// and before the draw walk, so that the screens read neither the client state
// nor the session while they draw.
namespace ferrow::game {

// The flags the draw walk derives from the state machine, the snapshot, the
// world view and the screens. Map views read them as: overview map while a
// transition is active, recap view while the recap shows, the local player
// hidden while the view is scripted.
struct RenderFlags {
  bool transition_active = false;  // Transitioning, InOutro, ShowingRecap or AwaitingInstance
  bool showing_recap = false;
  bool scripted_view = false;   // the world view's last output moves the view itself
  bool hideout_idle = false;    // a hideout snapshot whose local player is not in an outro
  bool input_captured = false;  // a screen takes gameplay input away
  friend bool operator==(const RenderFlags&, const RenderFlags&) = default;
};

[[nodiscard]] RenderFlags derive_render_flags(const session::InstanceState& state,
                                              const proto::WorldSnapshot* snapshot, bool scripted_view,
                                              bool input_captured);

// Builds the frame's render state. The game screen's explored cells are lent,
// not copied: the handle is valid until the screens change, so the render
// state is made after the tick and dropped before the next one.
[[nodiscard]] ui::RenderState prepare_render_state(const ClientState& state,
                                                   const session::SessionControl& session);

}  // namespace ferrow::game
