#pragma once

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/types.hpp"

namespace ferrow::tools {

// HUD widget sample pages, drawn over a dark world-like fill at the logical size
// `size`.

// The chat open on a direct channel, with lines of every channel, a folded notice
// and the cursor shown.
void draw_chat_page(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point size);
// The chat open on the party channel with a line far longer than its box, one
// word of it wider than a row.
void draw_chat_long_input_page(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point size);
// The open chat holding a command list longer than the log shows, scrolled back
// to its first line: the scroll bar beside the rows.
void draw_chat_scrolled_back_page(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point size);

// Three settled notice cards of different kinds, one with a body.
void draw_toast_cards_page(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point size);

// The players panel with a party, other players (one selected, one dead) and
// pending invites.
void draw_players_panel_page(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point size);

// The party status list: a leader, the local player, members with health bars, one
// dead and one known by status only.
void draw_party_status_page(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point size);
// The party list of a guest, " (You)" after the guest's name, beside a leader
// and a member with a long callsign.
void draw_party_status_guest_page(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point size);

}  // namespace ferrow::tools
