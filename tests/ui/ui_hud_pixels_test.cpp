#include <utility>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/layout_check.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/gfx/window.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/proto/server_records.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/ui/players_panel.hpp"
#include "ferrow/ui/toast_cards.hpp"

#include "../gfx/drawing_fixture.hpp"

namespace ferrow::ui {
namespace {

using gfx::testing::rgb_near;

// HUD widgets drawn into a real 1280 x 720 GL window (runs under xvfb-run with
// Mesa's software GL).
class HudPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::testing::use_one_raster_thread();
    gfx::WindowConfig config;
    config.title = "ferrow hud test";
    config.resizable = false;
    config.swap_interval = 0;
    auto opened = gfx::Window::open(config);
    ASSERT_TRUE(opened.ok()) << opened.error().message() << " (run under xvfb-run)";
    window_ = std::move(opened).value();
    window_->begin_frame();
    window_->canvas().clear(gfx::kBlack);
  }

  gfx::Image snapshot() {
    auto image = window_->read_pixels();
    EXPECT_TRUE(image.ok());
    return image.ok() ? std::move(image).value() : gfx::Image{};
  }

  std::unique_ptr<gfx::Window> window_;
};

TEST_F(HudPixels, ToastCardsBorderOfAKind32Card) {
  ToastCards cards;
  cards.push(32, "Expedition ready");
  for (int i = 0; i < 60; ++i) cards.update(1.0f / 60.0f);
  cards.draw(window_->canvas(), gfx::Font::ui(), 1280);
  EXPECT_TRUE(rgb_near(snapshot(), 951, 60, 230, 200, 50));
}

TEST_F(HudPixels, PlayersPanelSelectedRowHighlight) {
  const std::vector<InstancePlayer> players = {{"Ann", 1, true}, {"Bo", 2, true}, {"Cy", 3, true}};
  PlayersPanel panel;
  panel.open = true;
  panel.draw(window_->canvas(), gfx::Font::ui(), 100, {players, nullptr, {}, 99, nullptr});
  EXPECT_TRUE(rgb_near(snapshot(), 250, 160, 28, 40, 79));
}

// sRGB relative luminance of an 8-bit pixel, and the contrast ratio of two.
float luminance(const gfx::testing::Rgba& p) {
  const auto linear = [](int v) {
    const double x = v / 255.0;
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return static_cast<float>(0.2126 * linear(p.r) + 0.7152 * linear(p.g) + 0.0722 * linear(p.b));
}

float contrast(const gfx::testing::Rgba& a, const gfx::testing::Rgba& b) {
  const float la = luminance(a);
  const float lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// On the lit floor of a hideout room, whose grey is close to the grey of
// "(You)", the party list's own row still reads: the text stands out from the
// plate under it as the layout check asks of a text over the world.
TEST_F(HudPixels, PartyListYouReadsOnALitFloor) {
  window_->canvas().clear({0.62f, 0.62f, 0.6f, 1.0f});
  proto::PartyState party;
  party.leader_id = 50;
  for (const auto& [id, name] : {std::pair<std::uint64_t, const char*>{50, "Mira"}, {7, "Guest-4821"}}) {
    proto::PartyMember member;
    member.user_id = id;
    member.display_name = name;
    party.members.push_back(member);
  }
  const PartyHealthMap health = {{50, {80, 100}}, {7, {60, 100}}};
  gfx::RecordingCanvas recorded({1280.0f, 720.0f});
  draw_party_status(recorded, gfx::Font::ui(), 1280, 100, party, 7, &health,
                    session::SocialStatus::Connected);
  const gfx::RecordingCanvas::Text* you = nullptr;
  const gfx::RecordingCanvas::Text* header = nullptr;
  const auto texts = recorded.all<gfx::RecordingCanvas::Text>();
  for (const auto& t : texts) {
    if (t.text == " (You)") you = &t;
    if (t.text == "PARTY (2)") header = &t;
  }
  ASSERT_NE(you, nullptr);
  ASSERT_NE(header, nullptr);

  draw_party_status(window_->canvas(), gfx::Font::ui(), 1280, 100, party, 7, &health,
                    session::SocialStatus::Connected);
  const gfx::Image image = snapshot();
  // What stands under the list: left of its header, inside the plate's padding.
  const gfx::testing::Rgba under =
      gfx::testing::at(image, static_cast<std::uint32_t>(header->baseline.x - 3.0f),
                       static_cast<std::uint32_t>(header->baseline.y - 3.0f));
  const gfx::TextMetrics ink = gfx::measure_text(you->text, gfx::Font::ui(), you->size);
  float best = 1.0f;
  for (float y = you->baseline.y - ink.offset_y; y < you->baseline.y - ink.offset_y + ink.height; y += 1.0f) {
    for (float x = you->baseline.x; x < you->baseline.x + ink.width; x += 1.0f) {
      best = std::max(best, contrast(gfx::testing::at(image, static_cast<std::uint32_t>(x),
                                                      static_cast<std::uint32_t>(y)),
                                     under));
    }
  }
  EXPECT_GE(best, gfx::kWorldTextContrast);
}

}  // namespace
}  // namespace ferrow::ui
