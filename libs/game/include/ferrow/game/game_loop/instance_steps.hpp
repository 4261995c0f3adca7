#pragma once

#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/session/session_control.hpp"
#include "ferrow/ui/screen_factory.hpp"

// The steps of an instance's life that sign-in, sign-out and the UI actions
// take: each runs the instance state machine and carries out its effects
// (fsm_effects.cpp), without the caller reading the records of the effects.
namespace ferrow::game {

// Puts the instance state machine back in its initial state (Disconnected,
// no recaps, no maps), whatever it was left in: a sign-out, a sign-in, a new
// link and a new instance move each begin a life of their own, so an error
// or a stale transition of an earlier one never swallows the next join.
void restart_instance_fsm(ClientState& state);

// The recap screen's "continue": the state machine dismisses the recap and
// its effects run.
void dismiss_recap(ClientState& state, session::SessionControl& session, ui::ScreenFactory& factory);

// The start of an instance move asked for by a UI action: the state machine
// learns that a move started (to no expected instance), its effects run, and
// a loading gate for `gate` becomes the only screen, with or without effects.
void begin_transition(ClientState& state, ui::LoadingGateRequest gate, session::SessionControl& session,
                      ui::ScreenFactory& factory);

}  // namespace ferrow::game
