#include "ferrow/ui/placeholder_screen.hpp"
#include "ferrow/ui/render_state.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/ui/ui_renderer.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/map_data.hpp"
#include <utility>

#include <algorithm>

#include <fmt/format.h>

namespace ferrow::ui {
namespace {

constexpr gfx::Color kRootFill{0.078f, 0.098f, 0.149f, 1.0f};
// Opaque, so the screen beneath does not show through the label.
constexpr gfx::Color kOverlayFill{0.118f, 0.137f, 0.196f, 1.0f};
constexpr gfx::Color kPanelEdge{0.392f, 0.784f, 1.0f, 1.0f};
constexpr gfx::Color kLabelColour{0.863f, 0.882f, 0.922f, 1.0f};
constexpr gfx::Color kKindColour{0.549f, 0.588f, 0.667f, 1.0f};
constexpr std::uint16_t kLabelSize = 28;
constexpr std::uint16_t kKindSize = 14;
constexpr float kPanelWidth = 480.0f;
constexpr float kPanelHeight = 140.0f;
constexpr float kPanelEdgeWidth = 2.0f;
constexpr float kKindGap = 28.0f;
constexpr std::uint16_t kLineSize = 16;
constexpr float kLineLeft = 24.0f;
constexpr float kLineTop = 40.0f;
constexpr float kLineStep = 24.0f;

}  // namespace

PlaceholderScreen::PlaceholderScreen(ScreenKind kind, std::string label)
    : kind_(kind), traits_(screen_traits(kind)), label_(std::move(label)) {}

// Asks for no transition at any time; leaving goes through the actions pushed by handle_input.
ScreenTransition PlaceholderScreen::update(ScreenContext& /*ctx*/, float /*dt*/) {
  return ui::screen_transition::None{};
}

// Escape never leaves the player stuck on a stand-in: an overlay closes, a
// root screen asks for the pause menu.
void PlaceholderScreen::handle_input(ScreenContext& ctx, const InputAction& action) {
  if (action.kind != InputActionKind::KeyEscape) return;
  if (traits_.is_overlay) {
    ctx.actions.push_back(ui_action::CloseTop{});
  } else {
    ctx.actions.push_back(ui_action::Escape{});
  }
}

void PlaceholderScreen::draw(DrawContext& ctx) {
  gfx::Canvas& canvas = ctx.canvas;
  const gfx::Point size = canvas.surface_size();
  const gfx::Point centre{size.x / 2.0f, size.y / 2.0f};
  // The look follows `is_transparent`, while Escape follows `is_overlay`; changing one trait does
  // not change the other behaviour.
  if (traits_.is_transparent) {
    // A window smaller than the panel limits it, so a 400 wide window gets a panel of 400 starting
    // at x 0.
    const float w = std::min(kPanelWidth, size.x);
    const float h = std::min(kPanelHeight, size.y);
    const gfx::Rect panel{centre.x - w / 2.0f, centre.y - h / 2.0f, w, h};
    canvas.begin_region({gfx::RegionKind::Panel, panel});
    canvas.draw_rect(panel, kOverlayFill);
    canvas.draw_rect_outline(panel, kPanelEdgeWidth, kPanelEdge);
  } else {
    // A root stand-in is a panel the size of the window that holds its labels.
    const gfx::Rect whole{0.0f, 0.0f, size.x, size.y};
    canvas.begin_region({gfx::RegionKind::Panel, whole});
    canvas.draw_rect(whole, kRootFill);
  }
  const gfx::Font font = ctx.ui != nullptr ? ctx.ui->font : gfx::Font::ui();
  const gfx::TextMetrics label = canvas.measure_text(label_, font, kLabelSize);
  // The window's middle is the label's baseline, so the label stands above it and the kind name's
  // baseline lies 28 below.
  canvas.draw_text(label_, {centre.x - label.width / 2.0f, centre.y}, font, kLabelSize, kLabelColour);
  const std::string_view kind_name = screen_kind_name(kind_);
  const gfx::TextMetrics kind = canvas.measure_text(kind_name, font, kKindSize);
  canvas.draw_text(kind_name, {centre.x - kind.width / 2.0f, centre.y + kKindGap}, font, kKindSize,
                   kKindColour);
}

PlaceholderGameScreen::PlaceholderGameScreen(std::string label)
    : PlaceholderScreen(ScreenKind::Game, std::move(label)) {}

// The counter rises on each call, even when there was nothing to clear.
void PlaceholderGameScreen::clear_instance_state() {
  ++instance_clears_;
  explored_.clear();
  pings_.clear();
}

void PlaceholderGameScreen::draw(DrawContext& ctx) {
  // The base goes first because its opaque background would cover the lines.
  PlaceholderScreen::draw(ctx);
  const gfx::Font font = ctx.ui != nullptr ? ctx.ui->font : gfx::Font::ui();
  float y = kLineTop;
  for (const std::string& line : game_placeholder_lines(ctx.render)) {
    ctx.canvas.draw_text(line, {kLineLeft, y}, font, kLineSize, kLabelColour);
    y += kLineStep;
  }
}

// Gives two lines without a snapshot and four with one. Snapshot and map are checked apart, as
// either can be null while the other is set.
std::vector<std::string> game_placeholder_lines(const RenderState& render) {
  std::vector<std::string> lines;
  if (render.snapshot == nullptr) {
    lines.emplace_back("No snapshot yet");
  } else {
    lines.push_back(fmt::format("Instance {}", render.snapshot->instance_id));
  }
  if (render.map != nullptr) {
    lines.push_back(
        fmt::format("Map {}x{}, seed {}", render.map->width, render.map->height, render.map->seed));
  } else {
    lines.emplace_back("No map yet");
  }
  if (render.snapshot != nullptr) {
    // A local render position, when set, is shown in place of the snapshot's.
    const Vec2 at = render.local_render_position.value_or(render.snapshot->local_player.position);
    lines.push_back(fmt::format("Player at ({:.2f}, {:.2f})", at.x, at.y));
    lines.push_back(fmt::format("{} other players, {} enemies", render.snapshot->players.size(),
                                render.snapshot->enemies.size()));
  }
  return lines;
}

// The Game kind must get its own class here; a plain PlaceholderScreen of that kind would lack the
// state lines.
std::unique_ptr<Screen> make_placeholder_screen(ScreenKind kind, std::string label) {
  if (kind == ScreenKind::Game) return std::make_unique<PlaceholderGameScreen>(std::move(label));
  return std::make_unique<PlaceholderScreen>(kind, std::move(label));
}

}  // namespace ferrow::ui
