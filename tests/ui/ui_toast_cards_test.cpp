#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/ui/toast_cards.hpp"

namespace ferrow::ui {
namespace {

float ag_height(std::uint16_t size) {
  return gfx::measure_text("Ag", gfx::Font::ui(), size).height;
}

TEST(ToastCards, KeepsTheSixNewestWithBoundedTexts) {
  ToastCards cards;
  for (int i = 0; i < 10; ++i) cards.push(0, "card " + std::to_string(i));
  ASSERT_EQ(cards.cards().size(), kToastCardCap);
  EXPECT_EQ(cards.cards().front().title, "card 4");
  EXPECT_EQ(cards.cards().back().title, "card 9");
  cards.push(34, std::string(5000, 't'), std::string(5000, 'b'));
  const ToastCard& last = cards.cards().back();
  EXPECT_EQ(last.title, std::string(199, 't') + "\u2026");
  EXPECT_EQ(last.body, std::string(199, 'b') + "\u2026");
  EXPECT_FLOAT_EQ(last.remaining, 3.0f);
  EXPECT_EQ(last.y, 0.0f);
  EXPECT_EQ(last.kind, 34);
}

TEST(ToastCards, AlphaTable) {
  const struct {
    float remaining;
    float alpha;
  } cases[] = {{3.0f, 0.0f}, {2.9f, 0.5f}, {2.8f, 1.0f}, {1.0f, 1.0f}, {0.3f, 1.0f}, {0.15f, 0.5f}, {0.0f, 0.0f}};
  for (const auto& c : cases) EXPECT_NEAR(toast_card_alpha(c.remaining), c.alpha, 1e-5f) << c.remaining;
}

TEST(ToastCards, HeightsAndStacking) {
  const float h18 = ag_height(18);
  const float h14 = ag_height(14);
  ToastCard plain;
  plain.title = "Saved";
  EXPECT_FLOAT_EQ(toast_card_height(plain), h18 + 26);
  ToastCard empty;
  EXPECT_FLOAT_EQ(toast_card_height(empty), h18 + 26);
  ToastCard with_body;
  with_body.title = "Party";
  with_body.body = "Ann joined";
  EXPECT_FLOAT_EQ(toast_card_height(with_body), h18 + 26 + h14 + 2 + 6);

  ToastCards cards;
  cards.push(0, "first");
  cards.push(32, "second", std::string("Ann joined"));
  cards.push(33, "third");
  cards.update(0.0f);
  ASSERT_EQ(cards.cards().size(), 3u);
  EXPECT_FLOAT_EQ(cards.cards()[0].target_y, 50.0f);
  EXPECT_FLOAT_EQ(cards.cards()[1].target_y, 50.0f + h18 + 26 + 8);
  EXPECT_FLOAT_EQ(cards.cards()[2].target_y, 50.0f + 2 * (h18 + 26 + 8) + h14 + 8);
  cards.update(0.05f);
  EXPECT_FLOAT_EQ(cards.cards()[0].y, 25.0f);  // half way at k = 0.5
}

TEST(ToastCards, SlideUpWhenTheTopCardExpires) {
  ToastCards cards;
  cards.push(0, "old");
  for (int i = 0; i < 10; ++i) cards.update(0.1f);
  cards.push(0, "new");
  for (int i = 0; i < 10; ++i) cards.update(0.1f);
  ASSERT_EQ(cards.cards().size(), 2u);
  const float old_place = cards.cards()[1].y;
  cards.update(1.05f);  // "old" expires: "new" heads for the top at k = 1
  ASSERT_EQ(cards.cards().size(), 1u);
  EXPECT_FLOAT_EQ(cards.cards()[0].y, old_place);
  EXPECT_FLOAT_EQ(cards.cards()[0].target_y, 50.0f);
  cards.update(0.02f);
  EXPECT_FLOAT_EQ(cards.cards()[0].y, old_place + (50.0f - old_place) * 0.2f);
}

// Something else holding the top right (the party list) moves the whole stack
// down, its texts with it; a stack top above the usual one changes nothing.
TEST(ToastCards, AStackTopMovesTheCardsDownNeverUp) {
  ToastCards cards;
  cards.push(32, "Loot secured", std::string("Stored in the hideout"));
  cards.push(7, "Second");
  for (int i = 0; i < 10; ++i) cards.update(0.1f);  // settled, full opacity
  const struct {
    float stack_top;
    float shift;
  } rows[] = {{kToastStackTop, 0.0f}, {150.0f, 100.0f}, {10.0f, 0.0f}};
  gfx::RecordingCanvas usual;
  cards.draw(usual, gfx::Font::ui(), 1280);
  for (const auto& row : rows) {
    gfx::RecordingCanvas moved;
    cards.draw(moved, gfx::Font::ui(), 1280, row.stack_top);
    const auto before = usual.all<gfx::RecordingCanvas::FillRect>();
    const auto after = moved.all<gfx::RecordingCanvas::FillRect>();
    ASSERT_EQ(after.size(), 2u) << row.stack_top;
    for (std::size_t i = 0; i < after.size(); ++i) {
      EXPECT_FLOAT_EQ(after[i].rect.y, before[i].rect.y + row.shift) << row.stack_top;
    }
    const auto texts_before = usual.all<gfx::RecordingCanvas::Text>();
    const auto texts_after = moved.all<gfx::RecordingCanvas::Text>();
    ASSERT_EQ(texts_after.size(), texts_before.size()) << row.stack_top;
    for (std::size_t i = 0; i < texts_after.size(); ++i) {
      EXPECT_FLOAT_EQ(texts_after[i].baseline.y, texts_before[i].baseline.y + row.shift) << row.stack_top;
    }
  }
  EXPECT_FLOAT_EQ(usual.all<gfx::RecordingCanvas::FillRect>().front().rect.y, kToastStackTop);
}

TEST(ToastCards, DrawGeometry) {
  const float h18 = ag_height(18);
  ToastCards cards;
  cards.push(32, "Loot secured", std::string("Stored in the hideout"));
  for (int i = 0; i < 10; ++i) cards.update(0.1f);  // settled, full opacity
  const ToastCard& card = cards.cards().front();
  gfx::RecordingCanvas canvas;
  cards.draw(canvas, gfx::Font::ui(), 1280);
  const auto fills = canvas.all<gfx::RecordingCanvas::FillRect>();
  const auto outlines = canvas.all<gfx::RecordingCanvas::RectOutline>();
  const auto texts = canvas.all<gfx::RecordingCanvas::Text>();
  ASSERT_EQ(fills.size(), 1u);
  ASSERT_EQ(outlines.size(), 1u);
  ASSERT_EQ(texts.size(), 2u);
  const gfx::Rect rect{950, card.y, 320, toast_card_height(card)};
  EXPECT_EQ(fills[0].rect, rect);
  EXPECT_NEAR(fills[0].color.a, 1.0f, 1e-6f);  // opaque: nothing beneath shows through
  EXPECT_EQ(outlines[0].rect, rect);
  EXPECT_FLOAT_EQ(outlines[0].thickness, 2.0f);
  EXPECT_EQ(outlines[0].color, toast_border_colour(32));
  EXPECT_EQ(texts[0].text, "Loot secured");
  EXPECT_EQ(texts[0].size, 18);
  EXPECT_EQ(texts[0].baseline, (gfx::Point{962, card.y + 12 + h18 / 2}));
  EXPECT_EQ(texts[1].text, "Stored in the hideout");
  EXPECT_EQ(texts[1].size, 14);
  EXPECT_EQ(texts[1].baseline, (gfx::Point{962, card.y + 18 + (h18 + 2)}));
  EXPECT_NEAR(texts[1].color.a, 0.9f, 1e-6f);

  // A card in its first frame is fully transparent and not drawn.
  ToastCards fresh;
  fresh.push(0, "hello");
  canvas.clear_commands();
  fresh.draw(canvas, gfx::Font::ui(), 1280);
  EXPECT_TRUE(canvas.commands().empty());
}

TEST(ToastCards, ANoticeWrapsWithinTheCardBeforeItIsCut) {
  const gfx::Font font = gfx::Font::ui();
  struct Case {
    const char* name;
    std::string title;
    bool whole;  // every word of it is drawn
  };
  const std::vector<Case> cases = {
      {"a mission's whole name", "Mission complete: Salvage Drill", true},
      {"a long sentence", "Mission complete: Salvage Drill of the Abandoned Settlement's east quarter", true},
      {"one word longer than a line", std::string(60, 'W'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToastCards cards;
    cards.push(1, c.title);
    for (int i = 0; i < 10; ++i) cards.update(0.1f);
    gfx::RecordingCanvas canvas;
    cards.draw(canvas, font, 1024);
    const gfx::Rect card = canvas.all<gfx::RecordingCanvas::FillRect>().at(0).rect;
    std::string drawn;
    for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
      const float right = text.baseline.x + gfx::measure_text(text.text, font, text.size).width;
      EXPECT_LE(right, card.x + card.w) << text.text;
      EXPECT_LE(right, 1024.0f) << text.text;
      if (!drawn.empty()) drawn += ' ';
      drawn += text.text;
    }
    if (c.whole) {
      EXPECT_EQ(drawn, c.title);
    } else {
      EXPECT_TRUE(drawn.ends_with(kTruncationMark)) << drawn;
    }
  }
}

// Drawn over every screen, the cards step down out of the way of what the
// player clicks (a dialog's close box, a row's button), the cards below them
// keeping their distance; with no room left in the right column they stand
// further left.
TEST(ToastCards, KeepClearOfControls) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<gfx::Rect> controls;
    float first_left;
    float first_top;
    std::size_t drawn;
  };
  const float h18 = ag_height(18);
  const float first_bottom = kToastStackTop + h18 + 26;
  const std::vector<Case> cases = {
      {"nothing to keep clear of", {}, 950, kToastStackTop, 2},
      {"a control left of the cards", {{100, 40, 800, 40}}, 950, kToastStackTop, 2},
      {"a close box under the first card", {{1230, 60, 24, 24}}, 950, 84 + 4, 2},
      {"a button just under the first card", {{960, first_bottom + 2, 100, 30}}, 950, first_bottom + 2 + 30 + 4, 2},
      {"a rectangle that is not a number", {{nan, nan, nan, nan}}, 950, kToastStackTop, 2},
      {"rows down the whole right side", {{900, 0, 380, 720}}, 290, kToastStackTop, 2},
  };
  ToastCards cards;
  cards.push(0, "Blueprint scanned");
  cards.push(32, "Cargo launched");
  for (int i = 0; i < 10; ++i) cards.update(0.1f);  // settled, full opacity
  gfx::RecordingCanvas plain;
  cards.draw(plain, gfx::Font::ui(), 1280);
  const auto usual = plain.all<gfx::RecordingCanvas::FillRect>();
  ASSERT_EQ(usual.size(), 2u);
  const float distance = usual[1].rect.y - usual[0].rect.y;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gfx::RecordingCanvas canvas({1280, 720});
    cards.draw(canvas, gfx::Font::ui(), 1280, kToastStackTop, c.controls);
    const auto fills = canvas.all<gfx::RecordingCanvas::FillRect>();
    ASSERT_EQ(fills.size(), c.drawn);
    for (const auto& fill : fills) {
      for (const gfx::Rect& control : c.controls) {
        const bool meets = fill.rect.x < control.x + control.w && control.x < fill.rect.x + fill.rect.w &&
                           fill.rect.y < control.y + control.h && control.y < fill.rect.y + fill.rect.h;
        EXPECT_FALSE(meets);
      }
      EXPECT_LE(fill.rect.y + fill.rect.h, 720.0f);
    }
    EXPECT_FLOAT_EQ(fills[0].rect.x, c.first_left);
    EXPECT_FLOAT_EQ(fills[0].rect.y, c.first_top);
    EXPECT_FLOAT_EQ(fills[1].rect.y - fills[0].rect.y, distance);
    // The texts move with their card.
    const auto texts = canvas.all<gfx::RecordingCanvas::Text>();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_FLOAT_EQ(texts[0].baseline.y, c.first_top + 12 + h18 / 2);
  }
}

// Where settled cards stand: together down one column in their order, past the
// controls; in the next column to the left when the right one has no room for
// them, as far as a column fits in the window; the most cards, oldest first,
// that one place holds, and none for the later ones.
TEST(ToastCards, PlacementsTable) {
  const float h = ag_height(18) + 26;  // a card with a one-line title
  const float step = h + 8;
  using Place = std::optional<gfx::Point>;
  struct Case {
    const char* what;
    float sw;
    float sh;
    std::vector<gfx::Rect> controls;
    std::vector<Place> places;  // the top left of each of three cards
  };
  const std::vector<Case> cases = {
      {"an empty window",
       1280,
       720,
       {},
       {gfx::Point{950, 50}, gfx::Point{950, 50 + step}, gfx::Point{950, 50 + 2 * step}}},
      {"a close box in a low window: two stand together in the next column, the third waits",
       1280,
       160,
       {{1000, 40, 50, 50}},
       {gfx::Point{620, 50}, gfx::Point{620, 50 + step}, std::nullopt}},
      {"rows down the right half at 1024 by 600",
       1024,
       600,
       {{360, 0, 664, 600}},
       {gfx::Point{34, 50}, gfx::Point{34, 50 + step}, gfx::Point{34, 50 + 2 * step}}},
      {"a panel of buttons down the right side at 1920 by 1080",
       1920,
       1080,
       {{1500, 60, 400, 1000}},
       {gfx::Point{930, 50}, gfx::Point{930, 50 + step}, gfx::Point{930, 50 + 2 * step}}},
      {"room for two in the right column only",
       1280,
       50 + 2 * h + 8 + 1,
       {{0, 0, 940, 200}},
       {gfx::Point{950, 50}, gfx::Point{950, 50 + step}, std::nullopt}},
      {"controls over the whole window",
       1024,
       600,
       {{0, 0, 1024, 600}},
       {std::nullopt, std::nullopt, std::nullopt}},
  };
  ToastCards cards;
  cards.push(0, "first");
  cards.push(0, "second");
  cards.push(0, "third");
  for (int i = 0; i < 10; ++i) cards.update(0.1f);  // settled
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::optional<gfx::Rect>> places = cards.placements(c.sw, c.sh, kToastStackTop, c.controls);
    ASSERT_EQ(places.size(), c.places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
      ASSERT_EQ(places[i].has_value(), c.places[i].has_value()) << i;
      if (!places[i]) continue;
      EXPECT_FLOAT_EQ(places[i]->x, c.places[i]->x) << i;
      EXPECT_FLOAT_EQ(places[i]->y, c.places[i]->y) << i;
      EXPECT_GE(places[i]->x, 0.0f) << i;
      EXPECT_LE(places[i]->y + places[i]->h, c.sh) << i;
    }
  }
}

// Over a station at every window size the cards stand together in one place,
// in the order they came, each the same gap below the one before, clear of the
// controls: a button under the first card's usual place, or a close box in
// the right column with room for one card beside a panel's rows, moves the
// whole stack rather than splitting it.
TEST(ToastCards, TheCardsStandTogetherInOnePlaceInTheirOrder) {
  const float h = ag_height(18) + 26;        // a card with a one-line title
  const float tall = h + ag_height(14) + 8;  // one with a line of body too
  const gfx::Point sizes[] = {{1024, 600}, {1280, 720}, {1920, 1080}};
  struct Layout {
    const char* what;
    std::vector<gfx::Rect> (*controls)(gfx::Point window, float h);
  };
  const Layout layouts[] = {
      {"a button under the first card's usual place",
       [](gfx::Point w, float first) {
         return std::vector<gfx::Rect>{{w.x - 300, 50 + first + 6, 120, 30}};
       }},
      {"room for one card at the right above the install button, rows to its left",
       [](gfx::Point w, float first) {
         return std::vector<gfx::Rect>{{w.x - 330, 50 + first + 10, 320, w.y - 50 - first - 10},
                                       {w.x - 700, 0, 360, w.y - 220}};
       }},
  };
  ToastCards cards;
  cards.push(0, "Blueprint scanned", std::string("Viper frame added"));
  cards.push(32, "Cargo launched");
  cards.push(35, "Vex is online");
  for (int i = 0; i < 10; ++i) cards.update(0.1f);  // settled
  const float heights[] = {tall, h, h};
  for (const gfx::Point size : sizes) {
    for (const Layout& layout : layouts) {
      SCOPED_TRACE(::testing::Message() << layout.what << " at " << size.x << "x" << size.y);
      const std::vector<gfx::Rect> controls = layout.controls(size, tall);
      const auto places = cards.placements(size.x, size.y, kToastStackTop, controls);
      ASSERT_EQ(places.size(), 3u);
      for (std::size_t i = 0; i < places.size(); ++i) {
        ASSERT_TRUE(places[i].has_value()) << i;
        EXPECT_FLOAT_EQ(places[i]->h, heights[i]) << i;
        EXPECT_FLOAT_EQ(places[i]->x, places[0]->x) << i;
        if (i > 0) {
          EXPECT_FLOAT_EQ(places[i]->y, places[i - 1]->y + places[i - 1]->h + 8) << i;
        }
        EXPECT_GE(places[i]->x, 0.0f) << i;
        EXPECT_LE(places[i]->y + places[i]->h, size.y) << i;
        for (const gfx::Rect& control : controls) {
          const gfx::Rect& card = *places[i];
          const bool meets = card.x < control.x + control.w && control.x < card.x + card.w &&
                             card.y < control.y + control.h && control.y < card.y + card.h;
          EXPECT_FALSE(meets) << i;
        }
      }
    }
  }
}

// When the texts on screen leave no place for the stack, it stands where it
// covers the least of them, still clear of every control, rather than wait.
TEST(ToastCards, WithNoRoomClearOfTextsTheStackCoversTheLeast) {
  const float h = ag_height(18) + 26;
  const gfx::Rect everywhere{0, 0, 1024, 600};
  const gfx::Rect heading{700, 40, 300, 110};  // more text at the top right
  struct Case {
    const char* what;
    std::vector<gfx::Rect> controls;
    std::vector<gfx::Rect> texts;
    gfx::Point first;
  };
  const std::vector<Case> cases = {
      {"text all over the window", {}, {everywhere}, {694, 50}},
      {"more of it at the top right: below it", {}, {everywhere, heading}, {694, 154}},
      {"and buttons down the right", {{690, 0, 334, 600}}, {everywhere, heading}, {364, 50}},
  };
  ToastCards cards;
  cards.push(0, "first");
  cards.push(0, "second");
  cards.push(0, "third");
  for (int i = 0; i < 10; ++i) cards.update(0.1f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto places = cards.placements(1024, 600, kToastStackTop, c.controls, c.texts);
    ASSERT_EQ(places.size(), 3u);
    for (std::size_t i = 0; i < places.size(); ++i) {
      ASSERT_TRUE(places[i].has_value()) << i;
      EXPECT_FLOAT_EQ(places[i]->x, c.first.x) << i;
      EXPECT_FLOAT_EQ(places[i]->y, c.first.y + static_cast<float>(i) * (h + 8)) << i;
    }
  }
}

// A card shorter than the room left would fit, but the taller one before it
// does not: it waits behind it rather than show out of order.
TEST(ToastCards, ACardAfterOneThatWaitsWaitsToo) {
  ToastCards cards;
  cards.push(0, "Party invite", std::string("Ann invites you to her party, which is heading out now"));
  cards.push(0, "Saved");
  for (int i = 0; i < 10; ++i) cards.update(0.1f);
  const float tall = toast_card_height(cards.cards()[0]);
  const float short_one = toast_card_height(cards.cards()[1]);
  ASSERT_GT(tall, short_one);
  const float sh = kToastStackTop + (tall + short_one) / 2.0f;
  const auto places = cards.placements(1280, sh, kToastStackTop, {});
  ASSERT_EQ(places.size(), 2u);
  EXPECT_FALSE(places[0].has_value());
  EXPECT_FALSE(places[1].has_value());
}

// A card with no room waits: it keeps its time and its order while the
// controls fill the window, and once room appears it shows for its full three
// seconds.
TEST(ToastCards, ACardWithNoRoomWaitsWithItsFullTime) {
  const std::vector<gfx::Rect> full_window{{0, 0, 1280, 720}};
  ToastCards cards;
  cards.push(0, "Friend request", std::string("Ann wants to be friends"));
  cards.push(33, "Party invite");
  for (int frame = 0; frame < 100; ++frame) {  // five seconds under a full screen of buttons
    gfx::RecordingCanvas canvas({1280, 720});
    cards.draw(canvas, gfx::Font::ui(), 1280, kToastStackTop, full_window);
    EXPECT_TRUE(canvas.all<gfx::RecordingCanvas::FillRect>().empty());
    cards.update(0.05f);
  }
  ASSERT_EQ(cards.cards().size(), 2u);
  EXPECT_EQ(cards.cards()[0].title, "Friend request");
  EXPECT_EQ(cards.cards()[1].title, "Party invite");
  EXPECT_FLOAT_EQ(cards.cards()[0].remaining, kToastSeconds);
  EXPECT_FLOAT_EQ(cards.cards()[1].remaining, kToastSeconds);

  // The screen closes: both show, in their order, for three seconds and no longer.
  float shown_for = 0.0f;
  for (int frame = 0; frame < 100 && !cards.cards().empty(); ++frame) {
    gfx::RecordingCanvas canvas({1280, 720});
    cards.draw(canvas, gfx::Font::ui(), 1280);
    const auto fills = canvas.all<gfx::RecordingCanvas::FillRect>();
    if (frame > 0) {
      ASSERT_EQ(fills.size(), 2u) << frame;
      EXPECT_LT(fills[0].rect.y, fills[1].rect.y);
    }
    cards.update(0.05f);
    shown_for += 0.05f;
  }
  EXPECT_TRUE(cards.cards().empty());
  EXPECT_NEAR(shown_for, kToastSeconds, 0.051f);
}

// Frame by frame on its way in, a new card keeps clear of what its place keeps
// clear of: the party list above a lowered stack, and the controls.
TEST(ToastCards, TheSlideInKeepsClearOfWhatThePlaceDoes) {
  struct Case {
    const char* what;
    float stack_top;
    std::vector<gfx::Rect> controls;
    float slide_top;  // no card top above this on its way
  };
  const std::vector<Case> cases = {
      {"from the top of an empty window", kToastStackTop, {}, 0.0f},
      {"below the party list", 150.0f, {}, 150.0f},
      {"below the party list and a button", 150.0f, {{960, 170, 300, 30}}, 204.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToastCards cards;
    cards.push(0, "Loot secured");
    cards.update(1.0f / 60.0f);
    float first_top = -1.0f;
    float last_top = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
      const auto places = cards.placements(1280, 720, c.stack_top, c.controls);
      ASSERT_TRUE(places.at(0).has_value());
      const gfx::Rect card = *places[0];
      if (first_top < 0.0f) first_top = card.y;
      last_top = card.y;
      EXPECT_GE(card.y, c.slide_top) << frame;
      for (const gfx::Rect& control : c.controls) {
        EXPECT_TRUE(card.y + card.h <= control.y || card.y >= control.y + control.h) << frame;
      }
      cards.update(1.0f / 60.0f);
    }
    EXPECT_FLOAT_EQ(first_top, c.slide_top);  // it starts from the top of its room
    EXPECT_NEAR(last_top, std::max(c.stack_top, c.slide_top), 0.01f);
  }
}

TEST(ToastCards, BorderColourTable) {
  const gfx::Color blue{0.235f, 0.353f, 0.627f, 1.0f};
  EXPECT_EQ(toast_border_colour(0), blue);
  EXPECT_EQ(toast_border_colour(11), blue);
  EXPECT_EQ(toast_border_colour(32), (gfx::Color{0.902f, 0.784f, 0.196f, 1.0f}));
  EXPECT_EQ(toast_border_colour(33), (gfx::Color{0.69f, 0.392f, 1.0f, 1.0f}));
  EXPECT_EQ(toast_border_colour(34), (gfx::Color{0.784f, 0.314f, 0.314f, 1.0f}));
  EXPECT_EQ(toast_border_colour(35), (gfx::Color{0.392f, 0.784f, 1.0f, 1.0f}));
}

}  // namespace
}  // namespace ferrow::ui
