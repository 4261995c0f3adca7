#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ferrow/renderer/world/minimap.hpp"
#include "ferrow/shared/vec2.hpp"
#include "ferrow/ui/screen.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/shared/explored_cells.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/ui/game_screen_api.hpp"

namespace ferrow::game {

// The full-screen map overlay: shows the explored map with the player and the
// other markers, zooms with the wheel and pans by dragging. M and Escape ask
// for it to be closed.
class MinimapScreen final : public ui::Screen {
 public:
  static constexpr float kMinZoom = 0.5f;
  static constexpr float kMaxZoom = 8.0f;
  static constexpr float kZoomInStep = 1.15f;
  static constexpr float kZoomOutStep = 0.87f;
  // The panel's side as a fraction of the screen's shorter side.
  static constexpr float kPanelFraction = 0.85f;

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::Minimap; }
  [[nodiscard]] bool is_overlay() const override { return true; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  void draw(ui::DrawContext& ctx) override;
  [[nodiscard]] bool captures_input() const override { return true; }
  [[nodiscard]] bool is_transparent() const override { return false; }

  [[nodiscard]] Vec2 pan() const { return pan_; }
  [[nodiscard]] float zoom() const { return zoom_; }
  [[nodiscard]] bool dragging() const { return dragging_; }
  [[nodiscard]] const std::optional<Vec2>& last_pointer() const { return last_pointer_; }

  // The key hint on its dark box, centred at the bottom of a window of `screen` size.
  static void draw_key_hint(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point screen);

 private:
  void draw_loading(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point screen) const;
  // The objective points and areas of the followed missions' open objectives, and
  // the table of their entity targets (id to flag; a clear flag wins).
  void gather_objectives(const session::SessionView& session);
  // The cells the image paints: the draw context's handle, else an empty set
  // of the map's size.
  const ui::ExploredCells* sync_explored(const ui::ExploredCells* cells, const MapData& map);

  render::MinimapCache cache_;
  Vec2 pan_{};  // in whole image sizes, each component within [-1, 1]
  float zoom_ = 1.0f;
  std::optional<Vec2> last_pointer_;
  bool dragging_ = false;
  float elapsed_ = 0.0f;  // seconds shown, for the markers' pulse
  // The explored cells without a game screen: none.
  ferrow::ExploredCells explored_;
  // The frame's marker lists, kept to reuse their storage.
  std::vector<render::MinimapPartyMarker> party_;
  std::vector<render::MinimapPointMarker> pings_;
  std::vector<render::MinimapPointMarker> events_;
  std::vector<render::MinimapObjective> objectives_;
  std::unordered_map<std::uint64_t, std::uint8_t> entity_targets_;
};

}  // namespace ferrow::game
