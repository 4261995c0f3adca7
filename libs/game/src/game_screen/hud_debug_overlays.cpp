/*
 * Builds and draws two text overlays for debugging, one for the network state and one for how
 * entities are being moved. Each has a function that turns plain data into positioned lines, and
 * draw_debug_lines puts such lines on the canvas. The line builders need no canvas, so the layout
 * can be worked out apart from the drawing. The two overlays take the same left edge as a
 * parameter and use different heights.
 */
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ferrow/game/game_screen/hud_composition.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/hud_plate.hpp"

namespace ferrow::game {

namespace {

constexpr std::uint16_t kTitleSize = 20;
constexpr std::uint16_t kOverlayLineSize = 18;
constexpr std::uint16_t kHintSize = 16;
constexpr gfx::Color kHintColor{0.51f, 0.51f, 0.51f, 1.0f};

// Network overlay rows.
constexpr float kNetworkTitleY = 120.0f;
constexpr float kServerTickY = 150.0f;
constexpr float kPredictedTickY = 170.0f;
constexpr float kNetworkRowStep = 20.0f;
// Measured from the RTT row, not from the last one. The last row lies 60 below the RTT row, so the
// hint follows 30 after it.
constexpr float kNetworkHintGap = 90.0f;

// Entity overlay rows.
constexpr float kEntityTitleY = 300.0f;
constexpr gfx::Color kEntityTitleColor{1.0f, 1.0f, 1.0f, 0.86f};
constexpr float kInterpolatingY = 327.0f;
constexpr float kExtrapolatingY = 345.0f;
constexpr float kCorrectingY = 363.0f;
constexpr gfx::Color kInterpolatingColor{0.0f, 0.89f, 0.19f, 1.0f};
constexpr gfx::Color kExtrapolatingColor{0.99f, 0.98f, 0.0f, 1.0f};
constexpr gfx::Color kCorrectingColor{1.0f, 0.63f, 0.0f, 1.0f};
constexpr float kFirstEntityY = 390.0f;
constexpr float kEntityStep = 14.4f;
constexpr std::uint16_t kEntitySize = 14;
// The note in entity_debug_lines spells this number out as text, so the two have to change
// together.
constexpr std::size_t kShownEntities = 10;
constexpr float kEntityHintGap = 9.0f;

// The colours the session labels its entities with.
constexpr session::EntityDebugLabel::Colour kInterpolatingLabel{0, 255, 0};
constexpr session::EntityDebugLabel::Colour kExtrapolatingLabel{255, 0, 0};

}  // namespace

// Copies the figures the overlay shows. Without a session the client tick and input sequence stay
// unset, which makes network_debug_lines leave out their row.
NetworkDebugView network_debug_view(const proto::WorldSnapshot& snapshot, const session::SessionView* session,
                                    std::optional<float> rtt_ms) {
  NetworkDebugView view;
  view.server_tick = snapshot.tick;
  if (session != nullptr) {
    view.client_tick = session->client_tick();
    view.input_sequence = session->input_sequence();
  }
  view.average_rtt_ms = rtt_ms;
  view.player_position = snapshot.local_player.position;
  view.enemies = snapshot.enemies.size();
  view.players = snapshot.players.size();
  view.projectiles = snapshot.projectiles.size();
  // The number shown as impacts is the count of area effects in the snapshot.
  view.impacts = snapshot.tail.area_effects.size();
  return view;
}

// Goes over the lines twice because the plate must know the extent of all the text before it is
// drawn, and must be drawn before the text or it would cover it.
void draw_debug_lines(gfx::Canvas& canvas, const gfx::Font& font, std::span<const OverlayLine> lines,
                      float left) {
  ui::HudPlate plate;
  for (const OverlayLine& line : lines) plate.hold_text(canvas, font, line.text, {left, line.y}, line.size);
  plate.draw(canvas);
  for (const OverlayLine& line : lines)
    canvas.draw_text(line.text, {left, line.y}, font, line.size, line.color);
}

// Rows below the server tick are placed relative to y, so they close up when the predicted row is
// missing: RTT is at 190 with that row and at 170 without it.
std::vector<OverlayLine> network_debug_lines(const NetworkDebugView& view) {
  std::vector<OverlayLine> lines;
  const auto line = [&](std::string text, float y, std::uint16_t size, gfx::Color color) {
    lines.push_back({std::move(text), y, size, color});
  };
  line("=== Network Debug (F3) ===", kNetworkTitleY, kTitleSize, gfx::kWhite);
  line(fmt::format("Server Tick: {}", view.server_tick), kServerTickY, kOverlayLineSize, gfx::kWhite);
  float y = kPredictedTickY;
  // Both values are needed, as they share one row.
  if (view.client_tick && view.input_sequence) {
    line(fmt::format("Predicted Tick: {} | Seq: {}", *view.client_tick, *view.input_sequence),
         kPredictedTickY, kOverlayLineSize, gfx::kWhite);
    y += kNetworkRowStep;
  }
  line(view.average_rtt_ms ? fmt::format("RTT: {:.1f}ms", *view.average_rtt_ms) : std::string("RTT: No data"),
       y, kOverlayLineSize, gfx::kWhite);
  line(fmt::format("Player Pos: ({:.1f}, {:.1f})", view.player_position.x, view.player_position.y),
       y + kNetworkRowStep, kOverlayLineSize, gfx::kWhite);
  line(fmt::format("Entities: {} enemies, {} players", view.enemies, view.players),
       y + 2.0f * kNetworkRowStep, kOverlayLineSize, gfx::kWhite);
  line(fmt::format("Active: {} projectiles, {} impacts", view.projectiles, view.impacts),
       y + 3.0f * kNetworkRowStep, kOverlayLineSize, gfx::kWhite);
  // At its lowest the hint is at 190 + 90 = 280, which keeps it above the entity overlay's title
  // at 300.
  line("Press F3 to toggle", y + kNetworkHintGap, kHintSize, kHintColor);
  return lines;
}

void draw_network_debug(gfx::Canvas& canvas, const gfx::Font& font, const NetworkDebugView& view,
                        float left) {
  draw_debug_lines(canvas, font, network_debug_lines(view), left);
}

// The state is read from the label's colour, not its text. The match is exact, so any colour other
// than the two known ones is counted as correcting, and a new shade in the session's labels would
// move entities into that count.
EntityStateCounts count_entity_states(std::span<const session::EntityDebugLabel> labels) {
  EntityStateCounts counts;
  for (const session::EntityDebugLabel& label : labels) {
    if (label.color == kInterpolatingLabel) {
      ++counts.interpolating;
    } else if (label.color == kExtrapolatingLabel) {
      ++counts.extrapolating;
    } else {
      ++counts.correcting;
    }
  }
  return counts;
}

// The three counts cover all the labels, while the rows under them list ten at most. With three
// labels the rows are at 390, 404.4 and 418.8, and the hint is at 433.2 + 9 = 442.2.
std::vector<OverlayLine> entity_debug_lines(std::span<const session::EntityDebugLabel> labels) {
  std::vector<OverlayLine> lines;
  lines.push_back({"=== Entity State Debug (F4) ===", kEntityTitleY, kTitleSize, kEntityTitleColor});
  const EntityStateCounts counts = count_entity_states(labels);
  lines.push_back({fmt::format("Interpolating: {}", counts.interpolating), kInterpolatingY, kHintSize,
                   kInterpolatingColor});
  lines.push_back({fmt::format("Extrapolating: {}", counts.extrapolating), kExtrapolatingY, kHintSize,
                   kExtrapolatingColor});
  lines.push_back(
      {fmt::format("Correcting: {}", counts.correcting), kCorrectingY, kHintSize, kCorrectingColor});
  float y = kFirstEntityY;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // Tested before a row is added, so exactly ten labels give ten rows and no note. The note
    // takes the place of the eleventh.
    if (i == kShownEntities) {
      lines.push_back({"(showing first 10 entities...)", y, kEntitySize, kHintColor});
      break;
    }
    const session::EntityDebugLabel& label = labels[i];
    // A row keeps the colour the session gave its entity, which differs from the overlay's own
    // colours for the counts above.
    const gfx::Color color = gfx::Color::from_rgba8(label.color.r, label.color.g, label.color.b);
    lines.push_back({fmt::format("E{}: {} @ ({:.1f}, {:.1f})", label.entity_id, label.label, label.position.x,
                                 label.position.y),
                     y, kEntitySize, color});
    y += kEntityStep;
  }
  lines.push_back({"Press F4 to toggle", y + kEntityHintGap, kHintSize, kHintColor});
  return lines;
}

void draw_entity_debug(gfx::Canvas& canvas, const gfx::Font& font,
                       std::span<const session::EntityDebugLabel> labels, float left) {
  draw_debug_lines(canvas, font, entity_debug_lines(labels), left);
}

}  // namespace ferrow::game
