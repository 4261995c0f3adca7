#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ferrow/screens/answer_settle.hpp"
#include "ferrow/screens/station_common.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/proto/common.hpp"
#include "ferrow/shared/proto/station_menus.hpp"
#include "ferrow/ui/clipped_list.hpp"
#include "ferrow/ui/panel.hpp"

namespace ferrow::screens {

// The drop-zone picker: where on the chosen map the pod lands, at the map's
// default drop point or in one of its discovered regions. The options are a
// list that scrolls (wheel, arrow keys) and shows a scroll bar when it holds
// more than fit above the buttons. CONFIRM sends the party drop request once
// and closes; BACK and Escape go back, without a word, to the screen the
// picker was opened from (the loadout choice), or close it when there is none.
// Opened by a loadout's late answer, it takes the keys pressed for that wait
// as the answer's settle says.
class DropPickerScreen final : public OverlayScreen {
 public:
  static constexpr float kDesignWidth = 720.0f;
  static constexpr float kDesignHeight = 540.0f;
  static constexpr std::string_view kTelemetryTarget = "drop_telemetry";

  DropPickerScreen(MapTemplate map, std::vector<proto::DiscoveredRegionSummary> regions,
                   std::string default_label, bool custom_loadout, std::uint32_t location_index, bool pending,
                   std::unique_ptr<ui::Screen> back_to = nullptr, AnswerSettle settle = {});

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::DropPicker; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  void handle_clicks(ui::ScreenContext& ctx) override;
  void draw(ui::DrawContext& ctx) override;
  // It launched, or Escape asked for the screen it came from; the next
  // update leaves.
  [[nodiscard]] bool closing() const override { return launched_ || back_requested_; }

  // The options' list for a window of `screen` size at the current scroll:
  // the map default is entry 0, region k entry k + 1.
  [[nodiscard]] ui::ClippedList option_list(gfx::Point screen) const;
  // One rectangle per option shown, in order from the first shown.
  [[nodiscard]] std::vector<gfx::Rect> option_rects(gfx::Point screen) const;
  // Sends the party drop request for the selection; nothing once it was sent.
  void launch(ui::ScreenContext& ctx);

  // None while the map default is selected, else the region's index.
  [[nodiscard]] std::optional<std::size_t> selection() const { return selection_; }
  // The first option shown.
  [[nodiscard]] std::size_t first_shown() const { return first_; }
  [[nodiscard]] bool launched() const { return launched_; }
  [[nodiscard]] const ui::Button& confirm_button() const { return confirm_; }
  [[nodiscard]] const ui::Button& back_button() const { return back_; }

 private:
  [[nodiscard]] static ui::PanelSpec panel_spec();
  [[nodiscard]] static ui::PanelLayout layout(gfx::Point screen);
  void move(float vertical, gfx::Point screen);
  // The way back: the screen the picker came from in its place, else closing.
  [[nodiscard]] ui::ScreenTransition go_back();
  // Scrolls the options by a wheel movement, three rows a unit.
  void scroll(float wheel, gfx::Point screen);
  // The selection's entry in the option list.
  [[nodiscard]] std::size_t selected_entry() const { return selection_ ? *selection_ + 1 : 0; }
  // Option `entry` (0 the map's default) in `rect`: its fill, border and name.
  void draw_option(gfx::Canvas& canvas, const gfx::Font& font, std::size_t entry,
                   const gfx::Rect& rect) const;

  std::optional<std::size_t> selection_;
  AxisPress nav_press_;
  std::vector<proto::DiscoveredRegionSummary> regions_;
  std::string default_label_;
  ui::Button confirm_;
  ui::Button back_;
  std::uint32_t location_index_ = 0;
  bool custom_loadout_ = false;
  bool pending_ = false;
  bool launched_ = false;
  bool back_requested_ = false;
  std::unique_ptr<ui::Screen> back_to_;
  AnswerSettle settle_;
  MapTemplate map_template_ = MapTemplate::Hideout;
  std::size_t first_ = 0;
  gfx::Point pointer_{};
};

}  // namespace ferrow::screens
