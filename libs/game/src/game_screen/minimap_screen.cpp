/*
 * Runs the minimap screen: input becomes a pan and a zoom, and each draw gathers the world's
 * markers into one `MinimapInput` for the renderer. `handle_input` starts and ends a drag and
 * steps the zoom, `update` moves the pan while the drag lasts, and `draw` reads both. The marker
 * lists are members that `draw` empties and refills each frame. Until a snapshot, a map and the
 * world entities are all present, only a loading text is drawn.
 */
#include "ferrow/game/game_screen/minimap_screen.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <variant>

#include "ferrow/session/mission_records.hpp"
#include "ferrow/session/region_banner.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/shared/explored_cells.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/game_screen_api.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/ui/ui_renderer.hpp"

namespace ferrow::game {
namespace {

constexpr gfx::Color kLoadingDim{0.0f, 0.0f, 0.0f, 0.7f};
constexpr gfx::Color kHintBox{0.0f, 0.0f, 0.0f, 0.7f};
constexpr gfx::Color kEventColour{1.0f, 0.8f, 0.2f, 1.0f};
constexpr std::uint16_t kMinimapLoadingTextSize = 24;
constexpr std::uint16_t kHintTextSize = 16;
// Distance from the screen's bottom edge to the y the hint text is drawn at.
constexpr float kHintBottom = 20.0f;
constexpr float kHintPadX = 10.0f;
constexpr float kHintPadY = 5.0f;
constexpr std::string_view kMinimapLoadingText = "Minimap loading...";
constexpr std::string_view kKeyHint = "[M/ESC] Close  [Scroll] Zoom  [Drag] Pan";
// Pan is counted in image sizes, not pixels.
constexpr float kMaxPan = 1.0f;
// Tags for the first field of an `objectives_` entry. A point is stored with an extent of 0, an
// area with its own.
constexpr std::uint8_t kPointObjective = 0;
constexpr std::uint8_t kAreaObjective = 1;

// A context without UI state still gets a font, so the loading text can be drawn that early.
gfx::Font font_of(const ui::DrawContext& ctx) {
  return ctx.ui != nullptr ? ctx.ui->font : gfx::Font::ui();
}

}  // namespace

// Advances the clock and follows a drag. A zero, negative or non-finite `dt` is skipped, so the
// time given to the renderer never runs backwards. It asks for no screen change itself: closing
// goes through the `ToggleMinimap` action.
ui::ScreenTransition MinimapScreen::update(ui::ScreenContext& ctx, float dt) {
  if (std::isfinite(dt) && dt > 0.0f) elapsed_ += dt;
  if (!dragging_) return ui::screen_transition::None{};
  const gfx::TextInput& input = ctx.input();
  const Vec2 p{input.pointer_x, input.pointer_y};
  if (last_pointer_) {
    // The image's side on screen in pixels, by which pointer movement is divided to get pan. At a
    // side of 800, moving 80 pixels right lowers `pan_.x` by 0.1; at twice the zoom the same
    // movement pans half as far, so the map keeps pace with the pointer.
    const float s = std::min(input.screen_w, input.screen_h) * kPanelFraction * zoom_;
    // A screen with no area would make this a division by zero.
    if (std::isfinite(s) && s > 0.0f) {
      // The pan stays within one image size either way: the view is clamped to the
      // image there, and any excess would have to be dragged back first.
      pan_.x = std::clamp(pan_.x - (p.x - last_pointer_->x) / s, -kMaxPan, kMaxPan);
      pan_.y = std::clamp(pan_.y - (p.y - last_pointer_->y) / s, -kMaxPan, kMaxPan);
    }
  }
  // Stored even when the pan was clamped or left alone, so the next update measures only its own
  // movement and a drag back from the limit takes effect at once.
  last_pointer_ = p;
  return ui::screen_transition::None{};
}

void MinimapScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  switch (action.kind) {
    case ui::InputActionKind::LeftPress: {
      const gfx::TextInput& input = ctx.input();
      dragging_ = true;
      // The first update after the press measures from here, so the map does not jump to the
      // pointer.
      last_pointer_ = Vec2{input.pointer_x, input.pointer_y};
      break;
    }
    case ui::InputActionKind::LeftRelease:
      dragging_ = false;
      last_pointer_.reset();
      break;
    case ui::InputActionKind::Wheel:
      // One step per action, whatever the size of `value.x`. The clamp keeps repeated steps within
      // `kMinZoom` and `kMaxZoom`.
      zoom_ =
          std::clamp(action.value.x > 0.0f ? zoom_ * kZoomInStep : zoom_ * kZoomOutStep, kMinZoom, kMaxZoom);
      break;
    case ui::InputActionKind::KeyM:
    // The screen does not close itself; it queues the request for whoever handles the UI actions.
    case ui::InputActionKind::KeyEscape: ctx.actions.push_back(ui::ui_action::ToggleMinimap{}); break;
    default: break;
  }
}

void MinimapScreen::draw_loading(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point screen) const {
  canvas.draw_rect({0.0f, 0.0f, screen.x, screen.y}, kLoadingDim);
  const gfx::TextMetrics size = canvas.measure_text(kMinimapLoadingText, font, kMinimapLoadingTextSize);
  canvas.draw_text(kMinimapLoadingText, {(screen.x - size.width) / 2.0f, screen.y / 2.0f}, font,
                   kMinimapLoadingTextSize, gfx::kWhite);
}

void MinimapScreen::draw_key_hint(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point screen) {
  const gfx::TextMetrics size = canvas.measure_text(kKeyHint, font, kHintTextSize);
  const float x = (screen.x - size.width) / 2.0f;
  const float y = screen.y - kHintBottom;
  const gfx::Rect box{x - kHintPadX, y - size.height - kHintPadY, size.width + 2.0f * kHintPadX,
                      size.height + 2.0f * kHintPadY};
  // The hint floats over the map: a box that holds its line.
  const gfx::RegionScope region(canvas, {gfx::RegionKind::Tooltip, box});
  canvas.draw_rect(box, kHintBox);
  canvas.draw_text(kKeyHint, {x, y}, font, kHintTextSize, gfx::kWhite);
}

// Collects the markers of unfinished objectives from the first of the two mission lists. It only
// adds, so the caller must empty `objectives_` and `entity_targets_` first, as `draw` does.
void MinimapScreen::gather_objectives(const session::SessionView& session) {
  const auto lists = session.mission_lists();
  for (const session::TrackedMission& mission : lists.first) {
    for (const proto::ObjectiveSnapshot& objective : mission.objectives) {
      if (objective.completed) continue;
      for (const proto::ObjectiveMarker& marker : objective.markers) {
        if (const auto* point = std::get_if<proto::marker::Point>(&marker)) {
          objectives_.push_back(
              {kPointObjective, static_cast<std::uint8_t>(point->style.value()), point->x, point->y, 0.0f});
        } else if (const auto* area = std::get_if<proto::marker::Area>(&marker)) {
          objectives_.push_back({kAreaObjective, static_cast<std::uint8_t>(area->style.value()), area->x,
                                 area->y, area->extent});
        } else if (const auto* entity = std::get_if<proto::marker::Entity>(&marker)) {
          // An entity marker brings an id instead of a position, so it goes into the map keyed by
          // entity, not into `objectives_`.
          const auto flag = static_cast<std::uint8_t>(entity->style.value());
          // When several objectives mark one entity, the lowest style value wins in whatever order
          // they come: 2 and then 1 leaves 1, and so does 1 and then 2.
          const auto [it, added] = entity_targets_.try_emplace(entity->entity_id, flag);
          if (!added) it->second = std::min(it->second, flag);
        }
      }
    }
  }
}

// Never returns null: the caller's cells are used when given, else the screen's own grid, brought
// to the map's size first. It is reset only when the size differs, not on each frame.
const ui::ExploredCells* MinimapScreen::sync_explored(const ui::ExploredCells* cells, const MapData& map) {
  if (cells != nullptr) return cells;
  if (explored_.width() != map.width || explored_.height() != map.height) explored_.reset(map.width, map.height);
  return &explored_;
}

void MinimapScreen::draw(ui::DrawContext& ctx) {
  gfx::Canvas& canvas = ctx.canvas;
  const gfx::Point screen = canvas.surface_size();
  const gfx::Font font = font_of(ctx);
  // These three are read without further checks below. The session view and the explored cells may
  // be missing and are handled where they are used.
  if (ctx.snapshot == nullptr || ctx.map == nullptr || ctx.world_entities == nullptr) {
    draw_loading(canvas, font, screen);
    return;
  }
  const proto::WorldSnapshot& snapshot = *ctx.snapshot;

  events_.clear();
  for (const proto::EventSnapshot& event : snapshot.tail.events) {
    events_.push_back({kEventColour, {event.x, event.y}});
  }
  party_.clear();
  for (const ui::PartyMarker& m : ctx.party_markers) party_.push_back({m.colour, m.position, m.facing});
  pings_.clear();
  for (const ui::PingMarker& m : ctx.ping_markers) pings_.push_back({m.colour, m.position});

  std::optional<session::RegionBannerView> banner;
  // Emptied even without a session view, so that the last session's objectives do not stay on the
  // map.
  objectives_.clear();
  entity_targets_.clear();
  if (ctx.session_view != nullptr) {
    banner = ctx.session_view->region_banner();
    gather_objectives(*ctx.session_view);
  }

  render::MinimapInput input;
  input.map = ctx.map;
  input.explored = sync_explored(ctx.explored_cells, *ctx.map);
  input.map_revision = ctx.map_revision;
  // The marker stands where the game screen's sight stands, the eye that
  // explores the cells the image shows: the predicted position while the
  // session predicts one, else the snapshot's.
  std::optional<Vec2> eye;
  if (ctx.session_view != nullptr) eye = ctx.session_view->local_predicted_position();
  input.player_position = eye.value_or(snapshot.local_player.position);
  // The facing comes from the snapshot even when the position is a predicted one.
  input.player_facing = snapshot.local_player.rotation;
  input.zoom = zoom_;
  input.pan = pan_;
  // A plain pointer that owns nothing: the world entities keep the data, and `input` is gone when
  // this draw ends.
  input.extraction_points = ctx.world_entities->extraction_points.get();
  input.party_markers = party_;
  input.ping_markers = pings_;
  input.event_markers = events_;
  input.regions = ctx.world_entities->entries.get();
  // Points at the member filled above, so it must not change before `draw_minimap` has run.
  input.mission_regions = &entity_targets_;
  input.objectives = objectives_;
  // Progress is scaled by the banner's full length to give seconds: 0.5 is half of
  // `kRegionBannerSeconds`.
  if (banner)
    input.banner = render::MinimapBanner{banner->name, banner->progress * session::kRegionBannerSeconds};
  input.time_seconds = elapsed_;
  // `cache_` outlives the frame, unlike `input`, so the renderer can keep work from one draw to
  // the next.
  render::draw_minimap(canvas, cache_, input);
  // Drawn last so that it lies over the map.
  draw_key_hint(canvas, font, screen);
}

}  // namespace ferrow::game
