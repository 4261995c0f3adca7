#pragma once

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/types.hpp"

namespace ferrow::tools {

// The in-game HUD over a dark world-like fill at the logical size `size`: a busy
// frame (armour with a recharging, blocked shield, bleeding, a worn, jammed and
// cycling weapon with sabot rounds, quick slots with a tooltip, the mission tracker,
// an action panel, the pad prompt, the crosshair and noise rings).
void draw_hud_page(gfx::Canvas& canvas, gfx::Point size);

// The scope view of an aimed scoped weapon over a downed player's HUD, with the
// unjam box and a hit vignette.
void draw_hud_scope_page(gfx::Canvas& canvas, gfx::Point size);

// The whole HUD stage of the game screen for a guest in the hideout: the HUD with
// hit wedges and noise rings, the network overlay, the guest badge, the chat log
// and the open players panel.
void draw_hud_stage_page(gfx::Canvas& canvas, gfx::Point size);

// The HUD stage in the hideout at a station: the "[E]" prompt over the open chat,
// whose log of wrapped lines and input of two rows stand taller than usual.
void draw_hud_station_chat_page(gfx::Canvas& canvas, gfx::Point size);

// The HUD stage in the hideout with the tracker of a mission of three
// objectives, the open players panel with a party, the party list and the
// network overlay, together at the top left.
void draw_hud_tracker_panel_page(gfx::Canvas& canvas, gfx::Point size);

// The same stage on the lit floor of a hideout room: the HUD's texts over a
// light ground.
void draw_hud_lit_floor_page(gfx::Canvas& canvas, gfx::Point size);

// The HUD stage in a raid with a jammed weapon at an extraction pad and the
// chat closed: the "[E]" prompt stands above the "[R] Unjam" box.
void draw_hud_jammed_pad_page(gfx::Canvas& canvas, gfx::Point size);

// The HUD stage during a vault hack: the "Unlocking" panel and the "[E]" prompt
// over the open chat.
void draw_hud_unlocking_chat_page(gfx::Canvas& canvas, gfx::Point size);

}  // namespace ferrow::tools
