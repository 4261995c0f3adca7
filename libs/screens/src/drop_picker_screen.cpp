#include "ferrow/screens/drop_picker_screen.hpp"
#include <utility>

#include <fmt/format.h>

#include "ferrow/session/display_text.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/shared/proto/station_view.hpp"
#include "ferrow/shared/wire/debug_text.hpp"
#include "ferrow/ui/text_fit.hpp"

namespace ferrow::screens {
namespace {

using gfx::Color;

constexpr std::string_view kTitle = "SELECT DROP ZONE";
constexpr std::uint8_t kBorderStyle = 4;

constexpr float kConfirmWidth = 180.0f;
constexpr float kBackWidth = 120.0f;
constexpr float kInitialButtonHeight = 32.0f;
constexpr float kButtonHeight = 40.0f;
constexpr float kConfirmRight = 200.0f;  // from the panel's right edge to CONFIRM's left
constexpr float kBackRight = 340.0f;
constexpr float kButtonsAbove = 60.0f;  // from the panel's bottom to the buttons' top

constexpr float kOptionInset = 20.0f;
constexpr float kOptionTop = 10.0f;
constexpr float kOptionHeight = 56.0f;
constexpr float kOptionPitch = 64.0f;
constexpr float kOutline = 2.0f;
constexpr float kLabelSize = 22.0f;
constexpr float kLabelX = 14.0f;
constexpr float kLabelBelowMiddle = 8.0f;

constexpr Color kChosenFill{0.078f, 0.157f, 0.216f, 0.8f};
constexpr Color kCyan{0.392f, 0.784f, 1.0f, 1.0f};
constexpr Color kIdleFill{0.102f, 0.102f, 0.180f, 0.6f};
constexpr Color kIdleOutline{0.235f, 0.353f, 0.627f, 1.0f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

ui::Button make_button(std::string_view label, float width, ui::ButtonStyle style) {
  ui::Button button;
  button.label = std::string(label);
  button.rect = {0.0f, 0.0f, width, kInitialButtonHeight};
  button.style = style;
  return button;
}

}  // namespace

DropPickerScreen::DropPickerScreen(MapTemplate map, std::vector<proto::DiscoveredRegionSummary> regions,
                                   std::string default_label, bool custom_loadout,
                                   std::uint32_t location_index, bool pending)
    : regions_(std::move(regions)),
      default_label_(std::move(default_label)),
      confirm_(make_button("CONFIRM", kConfirmWidth, ui::ButtonStyle::Green)),
      back_(make_button("BACK", kBackWidth, ui::ButtonStyle::Grey)),
      location_index_(location_index),
      custom_loadout_(custom_loadout),
      pending_(pending),
      map_template_(map) {}

ui::PanelSpec DropPickerScreen::panel_spec() {
  ui::PanelSpec spec = station_panel(kTitle, kDesignWidth, kDesignHeight, kBorderStyle);
  spec.close_button = false;
  return spec;
}

ui::PanelLayout DropPickerScreen::layout(gfx::Point screen) {
  return ui::layout_panel(panel_spec(), screen, {}, false);
}

std::vector<gfx::Rect> DropPickerScreen::option_rects(gfx::Point screen) const {
  const ui::PanelLayout panel = layout(screen);
  const gfx::Rect& content = panel.content;
  // Options stop above the buttons: a map with more regions than fit offers
  // the ones that do, so no option ever lies under CONFIRM or BACK.
  const float bottom = panel.rect.y + panel.rect.h - kButtonsAbove;
  std::vector<gfx::Rect> rects;
  for (std::size_t i = 0; i <= regions_.size(); ++i) {
    const gfx::Rect rect{content.x + kOptionInset, content.y + kOptionTop + kOptionPitch * static_cast<float>(i),
                         content.w - 2.0f * kOptionInset, kOptionHeight};
    if (i > 0 && rect.y + rect.h > bottom) break;
    rects.push_back(rect);
  }
  return rects;
}

void DropPickerScreen::launch(ui::ScreenContext& ctx) {
  // A click on CONFIRM and an accept in one frame send one request.
  if (launched_) return;
  proto::DropTarget target = proto::drop_target::MapDefault{};
  std::optional<std::uint64_t> region_id;
  if (selection_ && *selection_ < regions_.size()) {
    region_id = regions_[*selection_].region_id.value;
    target = proto::drop_target::Region{regions_[*selection_].region_id};
  }
  const bool party = ctx.social != nullptr && ctx.social->party.has_value();
  const std::size_t party_size = party ? ctx.social->party->members.size() : 1;
  if (log::enabled(log::Level::Info, kTelemetryTarget)) {
    std::vector<log::Field> fields{{"map_type", wire::debug_text(map_template_)},
                                   {"drop_target", region_id ? fmt::format("Region({})", *region_id)
                                                             : std::string("MapDefault")}};
    if (region_id) fields.emplace_back("region_id", *region_id);
    fields.emplace_back("party_size", party_size);
    fields.emplace_back("outcome", "requested");
    log::emit(log::Level::Info, kTelemetryTarget, "drop picker launch", std::move(fields));
  }
  ctx.actions.push_back(ui::ui_action::SendSessionCommand{proto::client_msg::InitiatePartyDrop{
      location_index_, map_template_, static_cast<std::uint8_t>(custom_loadout_ ? 0 : 1), target}});
  launched_ = true;
}

void DropPickerScreen::move(float vertical, gfx::Point screen) {
  const std::size_t count = option_rects(screen).size() - 1;
  if (vertical < -ListCursor::kAxisThreshold) {
    if (!selection_) {
      if (count > 0) selection_ = count - 1;
    } else if (*selection_ == 0) {
      selection_.reset();
    } else {
      --*selection_;
    }
  } else if (vertical > ListCursor::kAxisThreshold) {
    if (!selection_) {
      if (count > 0) selection_ = 0;
    } else if (*selection_ + 1 >= count) {
      selection_.reset();
    } else {
      ++*selection_;
    }
  }
}

ui::ScreenTransition DropPickerScreen::update(ui::ScreenContext& ctx, float /*dt*/) {
  if (launched_ || !pending_) return ui::screen_transition::Pop{};
  pointer_ = frame_pointer(ctx);
  const gfx::Point screen = frame_screen_size(ctx);
  const gfx::Rect panel = layout(screen).rect;
  confirm_.rect.h = kButtonHeight;
  back_.rect.h = kButtonHeight;
  const float buttons_y = panel.y + panel.h - kButtonsAbove;
  place_button(confirm_, {panel.x + panel.w - kConfirmRight, buttons_y}, pointer_);
  place_button(back_, {panel.x + panel.w - kBackRight, buttons_y}, pointer_);
  const gfx::TextInput& input = ctx.input();
  if (const auto vertical = arrow_vertical(input)) move(*vertical, screen);
  if (!input.left_pressed) return ui::screen_transition::None{};
  const std::vector<gfx::Rect> options = option_rects(screen);
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (!ui::rect_contains(options[i], pointer_)) continue;
    if (i == 0) {
      selection_.reset();
    } else {
      selection_ = i - 1;
    }
    return ui::screen_transition::None{};
  }
  if (button_clicked(confirm_, ctx)) {
    confirm_.selected = true;
    launch(ctx);
  } else if (button_clicked(back_, ctx)) {
    back_.selected = true;
    return ui::screen_transition::Pop{};
  }
  return ui::screen_transition::None{};
}

void DropPickerScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  if (action.kind == ui::InputActionKind::Move) {
    move(action.value.y, frame_screen_size(ctx));
  } else if (action.kind == ui::InputActionKind::KeySpace) {
    launch(ctx);
  }
}

void DropPickerScreen::draw(ui::DrawContext& ctx) {
  const gfx::Font font = draw_font(ctx);
  const gfx::Point screen = draw_screen_size(ctx);
  (void)ui::draw_panel(ctx.canvas, font, panel_spec(), screen, pointer_, false);
  const std::vector<gfx::Rect> options = option_rects(screen);
  for (std::size_t i = 0; i < options.size(); ++i) {
    const gfx::Rect& rect = options[i];
    const bool chosen = i == 0 ? !selection_ : selection_ == i - 1;
    ctx.canvas.draw_rect(rect, chosen ? kChosenFill : kIdleFill);
    ctx.canvas.draw_rect_outline(rect, kOutline, chosen ? kCyan : kIdleOutline);
    const std::string_view label =
        i == 0 ? (default_label_.empty() ? proto::kMapDefaultLabel : std::string_view(default_label_))
               : std::string_view(regions_[i - 1].name);
    const std::string fitted = ui::truncate_to_width(font, label, rect.w - 2.0f * kLabelX, kLabelSize);
    ctx.canvas.draw_text(fitted, {rect.x + kLabelX, rect.y + rect.h / 2.0f + kLabelBelowMiddle}, font,
                         ui::text_pixel_size(kLabelSize), chosen ? kCyan : kWhite);
  }
  ui::draw_button(ctx.canvas, font, confirm_);
  ui::draw_button(ctx.canvas, font, back_);
}

}  // namespace ferrow::screens
