/*
 * Connects to one fixed address and shows a plain text screen while that goes on. update starts an
 * attempt, collects its result and hands the transport over in an AdoptConnection action; once the
 * session has a map and a snapshot is there, it asks for EnterGame. A failure leaves its text for
 * draw and sets a wait before the next attempt.
 */
#include "ferrow/game/game_loop/stand_in_screens.hpp"
#include <utility>

#include <fmt/format.h>

#include "ferrow/session/display_text.hpp"

namespace ferrow::game {
namespace {

constexpr gfx::Color kFill{0.047f, 0.055f, 0.086f, 1.0f};
constexpr gfx::Color kTextColour{0.863f, 0.882f, 0.922f, 1.0f};
constexpr gfx::Color kErrorColour{1.0f, 0.47f, 0.43f, 1.0f};
constexpr std::uint16_t kTitleSize = 24;
constexpr std::uint16_t kErrorSize = 16;
constexpr float kErrorGap = 36.0f;
constexpr std::size_t kErrorScalars = 120;

// Centres across the width only; y is used as given. Text 200 wide on a surface 800 wide starts at
// x 300.
void draw_centred(gfx::Canvas& canvas, const gfx::Font& font, std::string_view text, float y,
                  std::uint16_t size, gfx::Color colour) {
  const gfx::TextMetrics metrics = canvas.measure_text(text, font, size);
  canvas.draw_text(text, {(canvas.surface_size().x - metrics.width) / 2.0f, y}, font, size, colour);
}

}  // namespace

DirectGateStandIn::DirectGateStandIn(std::string address, std::string token)
    : address_(std::move(address)), token_(std::move(token)) {}

void DirectGateStandIn::start_connect(ui::ScreenContext& ctx) {
  // Without a platform pending_ stays empty and the wait stays run out, so update tries again on
  // its next call.
  if (ctx.platform == nullptr) return;
  pending_ = ctx.platform->connect_instance(address_, token_);
}

ui::ScreenTransition DirectGateStandIn::update(ui::ScreenContext& ctx, float dt) {
  if (!adopted_) {
    // The wait runs only while no attempt is pending, so attempts do not overlap.
    if (!pending_) {
      retry_in_ -= dt;
      if (retry_in_ <= 0.0f) start_connect(ctx);
    }
    if (pending_) {
      if (std::optional<Result<session::TransportPtr>> result = pending_->take()) {
        // The result is already held locally. Clearing pending_ on either outcome is what lets a
        // retry start after a failure.
        pending_.reset();
        if (result->ok()) {
          ctx.actions.push_back(ui::UiAction{ui::ui_action::AdoptConnection{std::move(*result).value()}});
          adopted_ = true;
          error_.reset();
        } else {
          // This text stays up during the next attempt, until a success clears it or another
          // failure replaces it.
          error_ = session::bounded_display_text(result->error().message(), kErrorScalars);
          retry_in_ = kRetrySeconds;
        }
      }
    }
    return ui::screen_transition::None{};
  }
  const bool ready = ctx.session != nullptr && ctx.session->map_data() != nullptr;
  // entered_ limits EnterGame to one request, though the conditions stay true on later frames.
  if (!entered_ && ready && ctx.snapshot != nullptr) {
    ctx.actions.push_back(ui::UiAction{ui::ui_action::EnterGame{}});
    entered_ = true;
  }
  return ui::screen_transition::None{};
}

void DirectGateStandIn::handle_input(ui::ScreenContext& /*ctx*/, const ui::InputAction& /*action*/) {}

void DirectGateStandIn::draw(ui::DrawContext& ctx) {
  gfx::Canvas& canvas = ctx.canvas;
  const gfx::Point size = canvas.surface_size();
  canvas.draw_rect({0.0f, 0.0f, size.x, size.y}, kFill);
  const gfx::Font font = ctx.ui != nullptr ? ctx.ui->font : gfx::Font::ui();
  const float middle = size.y / 2.0f;
  const std::string title =
      adopted_ ? fmt::format("Joining {}", address_) : fmt::format("Connecting to {}", address_);
  draw_centred(canvas, font, title, middle, kTitleSize, kTextColour);
  if (error_) draw_centred(canvas, font, *error_, middle + kErrorGap, kErrorSize, kErrorColour);
}

}  // namespace ferrow::game
