#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/game/hud/hud_overlays.hpp"
#include "ferrow/gfx/canvas.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/session/mission_records.hpp"
#include "ferrow/session/session_records.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/shared/proto/server_records.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/chat_display.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/damage_indicators.hpp"
#include "ferrow/ui/noise_indicator.hpp"
#include "ferrow/ui/players_panel.hpp"
#include "ferrow/ui/ui_renderer.hpp"

// The pieces of the in-game screen's last drawing stage, the screen-space layer over
// the world: the action panel's labels, the crosshair spread, the debug overlays and
// the prompts the game screen composes around the HUD.
namespace ferrow::game {

// The action panel's label and colour of a channelled-action kind.
struct ActionLabel {
  std::string_view label;
  gfx::Color color;
};
// The kinds 0 to 16; kind 17 (and anything past it) means no action.
[[nodiscard]] std::optional<ActionLabel> action_label(std::uint8_t kind);

// How much of the bloom aiming keeps, by spread class 0 to 3.
inline constexpr std::array<float, 4> kSpreadClassFactors = {0.35f, 0.2f, 0.1f, 1.0f};

// The bloom and sway multipliers of a worn weapon (both 1 without a condition).
struct ConditionMultipliers {
  float bloom = 1.0f;
  float sway = 1.0f;
  friend constexpr bool operator==(const ConditionMultipliers&, const ConditionMultipliers&) = default;
};
[[nodiscard]] ConditionMultipliers condition_multipliers(std::optional<float> weapon_condition);

// The largest spread the crosshair shows.
inline constexpr float kSpreadCeiling = 0.5f;
// The crosshair spread of the local player, 0 to 0.5: from the spread profile the
// server sent, else from the held weapon's base stats (0 without a weapon record).
// A broken weapon (condition 0 or less) and any spread that is not a number show
// the ceiling.
[[nodiscard]] float crosshair_spread(const proto::PlayerSnapshot& player);

// Whether the scope view shows: the player aims a weapon with a scope (optic 1 or 2).
[[nodiscard]] bool shows_focus_band(const proto::PlayerSnapshot& player);

// The network overlay (F3): ticks, round trip, position and counts of the snapshot.
struct NetworkDebugView {
  std::uint32_t server_tick = 0;
  std::optional<std::uint32_t> client_tick;     // with a session
  std::optional<std::uint32_t> input_sequence;  // with a session
  std::optional<float> average_rtt_ms;
  Vec2 player_position;
  std::size_t enemies = 0;
  std::size_t players = 0;
  std::size_t projectiles = 0;
  std::size_t impacts = 0;
};
[[nodiscard]] NetworkDebugView network_debug_view(const proto::WorldSnapshot& snapshot,
                                                  const session::SessionView* session,
                                                  std::optional<float> rtt_ms);
// The debug overlays' left edge; with the mission tracker or the players panel
// at the left they start right of them.
inline constexpr float kDebugOverlayLeft = 20.0f;

// One line of a debug overlay, at its baseline.
struct OverlayLine {
  std::string text;
  float y = 0.0f;
  std::uint16_t size = 0;
  gfx::Color color;
};
// The lines of the network overlay.
[[nodiscard]] std::vector<OverlayLine> network_debug_lines(const NetworkDebugView& view);
// Overlay lines at `left`, standing on one plate that keeps them readable over
// the world whatever lies under them (a lit floor, a label of the world).
void draw_debug_lines(gfx::Canvas& canvas, const gfx::Font& font, std::span<const OverlayLine> lines,
                      float left = kDebugOverlayLeft);
void draw_network_debug(gfx::Canvas& canvas, const gfx::Font& font, const NetworkDebugView& view,
                        float left = kDebugOverlayLeft);

// How many remote entities are drawn interpolating, running on, or easing back.
struct EntityStateCounts {
  std::size_t interpolating = 0;
  std::size_t extrapolating = 0;
  std::size_t correcting = 0;
  friend constexpr bool operator==(const EntityStateCounts&, const EntityStateCounts&) = default;
};
// Counted by the colours the session gives its labels.
[[nodiscard]] EntityStateCounts count_entity_states(std::span<const session::EntityDebugLabel> labels);
// The entity overlay (F4): the counts and the first ten labels.
[[nodiscard]] std::vector<OverlayLine> entity_debug_lines(std::span<const session::EntityDebugLabel> labels);
void draw_entity_debug(gfx::Canvas& canvas, const gfx::Font& font,
                       std::span<const session::EntityDebugLabel> labels, float left = kDebugOverlayLeft);

// Black over the whole screen as the end-of-raid outro fades out.
void draw_outro_fade(gfx::Canvas& canvas, const ui::UiRenderer& ui, const proto::PlayerSnapshot& player);

// "[k] Self-Revive" or "[k] Stabilize" for a downed player with a healing quick
// slot, above the pad status line whose bottom is `base`.
void draw_medical_prompt(gfx::Canvas& canvas, const ui::UiRenderer& ui, const proto::PlayerSnapshot& player,
                         float base);

// Red wedges around the screen centre pointing where hits came from.
void draw_damage_indicators(gfx::Canvas& canvas, const ui::UiRenderer& ui,
                            const ui::DamageIndicators& indicators);

// The noise rings on screen, one per heard noise.
[[nodiscard]] std::vector<PulseRing> noise_pulse_rings(const ui::NoiseIndicators& noises,
                                                       const render::WorldCamera& camera);

// The tracked mission kind that means "none": the tracker shows the first mission.
inline constexpr std::uint8_t kNoTrackedMission = 13;

// What the HUD stage reads from the game screen in a frame.
struct GameHudState {
  const ui::DamageIndicators* damage_indicators = nullptr;
  const ui::NoiseIndicators* noise_indicators = nullptr;
  const ui::ChatDisplay* chat = nullptr;
  bool chat_visible = false;
  std::span<const ui::InstancePlayer> roster;
  const ui::PlayersPanel* players_panel = nullptr;  // drawn while open
  bool show_network_debug = false;
  bool show_entity_debug = false;
  std::optional<float> average_rtt_ms;
  float focus_alpha = 0.0f;
  float elapsed = 0.0f;          // seconds since the screen was made
  float low_health_time = 0.0f;  // seconds; above 0 while health is low
  float health_hit_flash = 0.0f;
  float shield_hit_flash = 0.0f;
  float armor_hit_flash = 0.0f;
  float shield_recharge_flash = 0.0f;
  float jam_flash = 0.0f;
  std::uint8_t tracked_mission_kind = kNoTrackedMission;
};

// The frame's flags and the guest badge's button.
struct GameHudFlags {
  bool map_overview = false;       // the instance is in an outro, recap or move
  bool hide_local_player = false;  // the local character is not drawn
  bool show_cursor = false;        // a screen above captures input
  bool covered = false;            // a screen (a station's panel, a menu) stands above the game
  bool is_guest = false;
  std::optional<std::string_view> display_name;
  // Where the guest badge's "[ Create Account ]" button lies: the rectangle the
  // game screen also hit-tests.
  gfx::Rect guest_button{};
};

// Where the HUD stage put what the game screen hit-tests.
struct HudLayout {
  float players_panel_top = ui::kPlayersPanelTop;  // below the mission tracker when one shows
};

// The last stage of the game screen's drawing, over the world: fade, vignettes, the
// HUD with its overlays and prompts, the crosshair, hit wedges and noise rings, the
// F3 and F4 overlays, then the mission tracker, guest badge, chat, party status and
// players panel. Needs the draw context's UiRenderer; draws nothing without it.
HudLayout draw_game_hud(const ui::DrawContext& ctx, const GameHudState& state, const GameHudFlags& flags,
                   const proto::WorldSnapshot& snapshot, const render::WorldCamera& camera,
                   const ui::HudInput& input);

}  // namespace ferrow::game
