// The chat display drawn: its columns, backdrop, input box and feedback, the
// scrolled log and its bar, and what stays readable.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/layout_check.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/ui/chat_display.hpp"
#include "ferrow/ui/hud_plate.hpp"


#include "chat_display_fixtures.hpp"

namespace ferrow::ui {
namespace {

using namespace chat_test;  // NOLINT(google-build-using-namespace)

// Ten pixels per byte at any size: layout reads as byte counts.
class TenPerByte final : public TextMeasure {
 public:
  float width(std::string_view text, std::uint16_t /*size*/) const override {
    ++calls;
    return 10.0f * static_cast<float>(text.size());
  }
  mutable int calls = 0;
};

TEST(ChatDisplayDraw, ColumnShadowsAndInputBox) {
  ChatDisplay chat;
  chat.push_line(say("Bo", "hey"));  // tag "[SAY]" 50, prefix " Bo: " 50
  chat.push_system_line(0, "Saved");
  chat.open = true;
  type(chat, "ok");
  gfx::RecordingCanvas canvas;
  const TenPerByte measure;
  chat.draw(canvas, gfx::Font::ui(), measure, 1280, 720);

  const float x0 = 440, bottom = 710;
  const float top = bottom - 36 - 32;  // two rows of 16 and the input's room
  const auto rects = canvas.all<gfx::RecordingCanvas::FillRect>();
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].rect, (gfx::Rect{x0 - 4, top - 4, 408, 40}));
  EXPECT_FLOAT_EQ(rects[0].color.a, kHudPlate.a);  // the log stands on the HUD's plate
  EXPECT_EQ(rects[1].rect, (gfx::Rect{x0, bottom - 28, 400, 28}));
  EXPECT_EQ(rects[1].color, (gfx::Color{0.059f, 0.059f, 0.098f, 0.863f}));
  const auto outline = canvas.all<gfx::RecordingCanvas::RectOutline>();
  ASSERT_EQ(outline.size(), 1u);
  EXPECT_EQ(outline[0].rect, rects[1].rect);
  EXPECT_EQ(outline[0].color, chat_channel_colour(ChatChannel::Say));

  const auto drawn = canvas.all<Text>();
  // Log: each text twice, shadow first; input: prefix, row and cursor without shadows.
  const std::vector<std::pair<std::string, gfx::Point>> expected = {
      {"[SAY]", {x0, top + 12}},       {" Bo: ", {x0 + 52, top + 12}},
      {"hey", {x0 + 102, top + 12}},   {"Saved", {x0 + 2, top + 28}},
  };
  ASSERT_EQ(drawn.size(), 2 * expected.size() + 3);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Text& shadow = drawn[2 * i];
    const Text& text = drawn[2 * i + 1];
    EXPECT_EQ(text.text, expected[i].first);
    EXPECT_EQ(text.baseline, expected[i].second) << text.text;
    EXPECT_EQ(shadow.text, text.text);
    EXPECT_EQ(shadow.baseline, (gfx::Point{text.baseline.x + 1, text.baseline.y + 1}));
    EXPECT_NEAR(shadow.color.a, 0.8f * text.color.a, 1e-6f);
  }
  const float box_top = bottom - 28;
  EXPECT_EQ(drawn[8].text, "[SAY]");
  EXPECT_EQ(drawn[8].baseline, (gfx::Point{x0 + 4, box_top + 19}));
  EXPECT_EQ(drawn[9].text, "ok");
  EXPECT_EQ(drawn[9].baseline, (gfx::Point{x0 + 10 + 50, box_top + 19}));
  EXPECT_EQ(drawn[10].text, "|");
  EXPECT_EQ(drawn[10].baseline, (gfx::Point{x0 + 10 + 50 + 20, box_top + 19}));
}

ChatLine table_row(std::string text, std::size_t column) {
  ChatLine line;
  line.text = std::move(text);
  line.channel = ChatChannel::System;
  line.column = column;
  return line;
}

// A table row draws its first column indented and its second at a column that
// rows share, however many spaces the text puts between them; a first column too
// wide pushes only its own row's second column right; the second column wraps
// under itself. Plain lines still read with one space between words.
TEST(ChatDisplayDraw, TableRowsLineUpTheirSecondColumn) {
  ChatDisplay chat;
  chat.push_line(table_row("  /who    Show all", 10));
  chat.push_line(table_row("  /invite <name> Invite x", 17));
  chat.push_line(table_row("  /t   aaaa bbbb cccc dddd eeee ffff gggg", 7));
  chat.push_line(table_row("a  b", 0));
  chat.push_line(table_row("short", 50));  // a column past the text: a plain line
  gfx::RecordingCanvas canvas;
  const TenPerByte measure;
  chat.draw(canvas, gfx::Font::ui(), measure, 1280, 720);

  // At size 13: the first column at 2 + 0.6 x 13, the second at 2 + 10 x 13, or
  // half a size past a wider first column (9.8 + 140 + 6.5).
  const float x0 = 440, top = 710 - 6 * 16;
  const auto rects = canvas.all<gfx::RecordingCanvas::FillRect>();
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].rect, (gfx::Rect{x0 - 4, top - 4, 408, 6 * 16 + 8}));
  struct Drawn {
    std::string text;
    float x;
    float y;
  };
  const std::vector<Drawn> expected = {
      {"/who", x0 + 9.8f, top + 12},
      {"Show all", x0 + 132, top + 12},
      {"/invite <name>", x0 + 9.8f, top + 28},
      {"Invite x", x0 + 156.3f, top + 28},
      {"/t", x0 + 9.8f, top + 44},
      {"aaaa bbbb cccc dddd eeee", x0 + 132, top + 44},
      {"ffff gggg", x0 + 132, top + 60},
      {"a b", x0 + 2, top + 76},
      {"short", x0 + 2, top + 92},
  };
  const auto drawn = canvas.all<Text>();
  ASSERT_EQ(drawn.size(), 2 * expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Text& text = drawn[2 * i + 1];
    EXPECT_EQ(text.text, expected[i].text);
    EXPECT_NEAR(text.baseline.x, expected[i].x, 1e-3f) << expected[i].text;
    EXPECT_EQ(text.baseline.y, expected[i].y) << expected[i].text;
  }
}

// The help read from its first line, and the newest lines under it: the log's
// backdrop makes room for the rows it draws and no more, so no empty rows stand
// under the last one.
TEST(ChatDisplayDraw, BackdropEndsUnderTheLastDrawnRow) {
  constexpr std::size_t kHelpColumn = 17;
  const std::vector<std::string> help = {
      "--- Commands ---", "  /, /who        Show current instance players", "  /all, /who all Show all online players",
      "  /invite <name> Invite player to party", "  /kick <name>   Kick player from party",
      "  /quit, /q      Quit the game", "  /admin <cmd>   Admin commands (/admin help)",
      "  /help          Show this help", "--- Chat Channels ---", "  /p, /g, /group Switch to party chat",
      "  /gl, /global   Switch to global chat", "  /say           Switch to proximity chat",
      "  /t <name>      Switch to DM"};
  struct Case {
    std::string name;
    std::size_t back;  // lines scrolled back
  };
  const Case cases[] = {{"the newest lines", 0}, {"scrolled back to the first", kChatDrawnLines}};
  const gfx::Font font = gfx::Font::ui();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChatDisplay chat;
    chat.push_line(say("Rook", "how do I invite someone?"));
    for (const std::string& line : help) chat.push_line(table_row(line, line.starts_with("  ") ? kHelpColumn : 0));
    chat.open = true;
    chat.scroll_back(static_cast<std::ptrdiff_t>(c.back));
    gfx::RecordingCanvas canvas;
    chat.draw(canvas, font, 1280, 720);
    const auto rects = canvas.all<gfx::RecordingCanvas::FillRect>();
    ASSERT_FALSE(rects.empty());
    const gfx::Rect backdrop = rects[0].rect;
    float last_baseline = backdrop.y;
    for (const Text& text : canvas.all<Text>()) {
      if (text.baseline.y < backdrop.y + backdrop.h) last_baseline = std::max(last_baseline, text.baseline.y);
    }
    // The last row's baseline stands 12 below its top, the row is 16 high and
    // the backdrop reaches 4 past it: less than a row of room under it.
    EXPECT_LT(backdrop.y + backdrop.h - last_baseline, 16.0f);
  }
}

TEST(ChatDisplayDraw, InputGrowsWithWrappedRowsAndShowsFeedback) {
  ChatDisplay chat;
  chat.open = true;
  type(chat, "/t Al ");
  type(chat, "/zz");
  chat.submit();  // unknown command: feedback, the chat stays open
  chat.advance(0.3f);  // cursor hidden
  gfx::RecordingCanvas canvas;
  const TenPerByte measure;
  chat.draw(canvas, gfx::Font::ui(), measure, 1280, 720);
  const auto drawn = canvas.all<Text>();
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].text, "[DM: Al]");
  EXPECT_EQ(drawn[0].color, chat_channel_colour(ChatChannel::Direct));
  EXPECT_EQ(drawn[1].text, "/zz");
  EXPECT_EQ(drawn[2].text, "Command not recognized. Type /help to see all commands");
  EXPECT_EQ(drawn[2].baseline, (gfx::Point{440, 710 - 28 - 14}));

  ChatDisplay two_rows;
  two_rows.open = true;
  type(two_rows, std::string(20, 'a') + " " + std::string(30, 'b'));  // prefix 50: 336 px per row
  canvas.clear_commands();
  two_rows.draw(canvas, gfx::Font::ui(), measure, 1280, 720);
  const auto rects = canvas.all<gfx::RecordingCanvas::FillRect>();
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].rect, (gfx::Rect{440, 710 - 46, 400, 46}));
}

// A feedback shown while the log is open stands on a strip of its own between
// the log and the input box, over neither the log's rows nor the game.
TEST(ChatDisplayDraw, TheFeedbackStandsOnItsOwnStripBetweenTheLogAndTheInput) {
  const TenPerByte measure;
  ChatDisplay chat;
  for (int i = 0; i < 3; ++i) chat.push_line(say("Bo", "hey"));
  chat.open = true;
  type(chat, std::string(kChatMessageBytes + 1, 'a'));  // the last one refused, with the feedback
  ASSERT_TRUE(chat.feedback().has_value());
  gfx::RecordingCanvas canvas;
  chat.draw(canvas, gfx::Font::ui(), measure, 1280, 720);
  const auto rects = canvas.all<gfx::RecordingCanvas::FillRect>();
  ASSERT_EQ(rects.size(), 3u);
  const gfx::Rect& backdrop = rects[0].rect;
  const gfx::Rect& box = rects[1].rect;
  const gfx::Rect& strip = rects[2].rect;
  EXPECT_LE(backdrop.y + backdrop.h, strip.y);
  EXPECT_LE(strip.y + strip.h, box.y);
  for (const Text& text : canvas.all<Text>()) {
    if (text.text == *chat.feedback()) {
      const float top = text.baseline.y - static_cast<float>(text.size);
      EXPECT_GE(top, strip.y);
      EXPECT_LE(text.baseline.y, strip.y + strip.h);
      EXPECT_LE(text.baseline.x + measure.width(text.text, text.size), strip.x + strip.w);
    } else if (text.baseline.y < box.y) {
      EXPECT_LE(text.baseline.y, strip.y) << text.text;  // a row of the log
    }
  }
}

TEST(ChatDisplayDraw, LongInputScrollsInsideTheBoxBelowTheLog) {
  const TenPerByte measure;  // "[SAY]" is 50 px: 336 px, 33 bytes, a row
  const float x0 = 440, bottom = 710;
  struct Case {
    std::string name;
    std::string typed;
    std::vector<std::string> rows;  // shown, the newest last
  };
  const std::string word(100, 'w');
  const Case cases[] = {
      {"one word longer than four rows", word, {std::string(33, 'w'), std::string(33, 'w'), "w"}},
      {"words after a long word", std::string(40, 'a') + " bb cc",
       {std::string(33, 'a'), std::string(7, 'a'), "bb cc"}},
      {"many short words",
       "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo pppp qqqq rrrr ssss tttt",
       {"gggg hhhh iiii jjjj kkkk llll", "mmmm nnnn oooo pppp qqqq rrrr", "ssss tttt"}},
  };
  for (const Case& c : cases) {
    ChatDisplay chat;
    chat.push_line(say("Bo", "hey"));
    chat.open = true;
    type(chat, c.typed);
    gfx::RecordingCanvas canvas;
    chat.draw(canvas, gfx::Font::ui(), measure, 1280, 720);
    const auto rects = canvas.all<gfx::RecordingCanvas::FillRect>();
    ASSERT_EQ(rects.size(), 2u) << c.name;
    const gfx::Rect& backdrop = rects[0].rect;
    const gfx::Rect& box = rects[1].rect;
    EXPECT_EQ(box.h, 28.0f + 18.0f * static_cast<float>(c.rows.size() - 1)) << c.name;
    EXPECT_EQ(box.y + box.h, bottom) << c.name;
    EXPECT_LE(backdrop.y + backdrop.h, box.y) << c.name;
    std::vector<std::string> rows;
    for (const Text& text : canvas.all<Text>()) {
      if (text.baseline.y <= box.y || text.text == "[SAY]" || text.text == "|") continue;
      rows.push_back(text.text);
      EXPECT_LE(text.baseline.x + measure.width(text.text, 14), x0 + 400.0f) << c.name;
    }
    EXPECT_EQ(rows, c.rows) << c.name;
  }
}

// A line's word longer than the column (200 letters without a space) breaks
// inside it over as many rows as it takes: every row stays in the column,
// nothing of the text is lost, and the backdrop holds the rows.
TEST(ChatDisplayDraw, AWordLongerThanTheColumnBreaksInsideIt) {
  const TenPerByte measure;  // "[SAY]" and " Bo: " are 50 px each: rows of 298 px, 29 bytes
  const float x0 = 440;
  struct Case {
    std::string name;
    std::string text;
    std::size_t rows;
  };
  const Case cases[] = {
      {"200 letters", std::string(200, 'w'), 7},
      {"a long word between short ones", "go " + std::string(60, 'a') + " now", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChatDisplay chat;
    chat.push_line(say("Bo", c.text));
    gfx::RecordingCanvas canvas;
    chat.draw(canvas, gfx::Font::ui(), measure, 1280, 720);
    std::vector<std::string> rows;
    const auto drawn = canvas.all<Text>();
    // Each text twice, shadow first.
    for (std::size_t i = 1; i < drawn.size(); i += 2) {
      if (drawn[i].text == "[SAY]" || drawn[i].text == " Bo: ") continue;
      rows.push_back(drawn[i].text);
      EXPECT_LE(drawn[i].baseline.x + measure.width(drawn[i].text, 13), x0 + 400.0f) << drawn[i].text;
    }
    EXPECT_EQ(rows.size(), c.rows);
    std::string joined;
    for (const std::string& row : rows) joined += row;
    std::string letters = c.text;
    std::erase(letters, ' ');
    std::erase(joined, ' ');
    EXPECT_EQ(joined, letters);
    const auto rects = canvas.all<gfx::RecordingCanvas::FillRect>();
    ASSERT_FALSE(rects.empty());
    EXPECT_GE(rects[0].rect.h, 16.0f * static_cast<float>(c.rows));
  }
}

TEST(ChatDisplayDraw, AFarTooLongDirectNameStillGivesRowsOfTheLeastWidth) {
  const TenPerByte measure;
  ChatDisplay chat;
  chat.open = true;
  type(chat, "/t " + std::string(190, 'n') + " ");  // the prefix alone is far wider than the box
  type(chat, std::string(40, 'x'));
  gfx::RecordingCanvas canvas;
  chat.draw(canvas, gfx::Font::ui(), measure, 1280, 720);
  std::vector<std::string> rows;
  for (const Text& text : canvas.all<Text>()) {
    if (text.text.starts_with('x')) rows.push_back(text.text);
  }
  // Rows of 100 px: 10 bytes each, the newest three.
  EXPECT_EQ(rows, (std::vector<std::string>{std::string(10, 'x'), std::string(10, 'x'), std::string(10, 'x')}));
}

TEST(ChatDisplayDraw, NothingWhenClosedAndEmptyAndFadedSayLinesSkipTheirRow) {
  ChatDisplay chat;
  gfx::RecordingCanvas canvas;
  chat.draw(canvas, gfx::Font::ui(), 1280, 720);
  EXPECT_TRUE(canvas.commands().empty());

  ChatLine faded = say("Ann", "far away");
  faded.fade = 0.0f;
  chat.push_line(faded);
  chat.push_line(say("Bo", "near"));
  const TenPerByte measure;
  chat.draw(canvas, gfx::Font::ui(), measure, 1280, 720);
  const auto drawn = canvas.all<Text>();
  ASSERT_EQ(drawn.size(), 6u);  // tag, prefix and text of the second line, with shadows
  EXPECT_EQ(drawn[1].baseline.y, 710 - 32 + 16 + 12);
  EXPECT_EQ(drawn[5].text, "near");
}

// The texts of the log's lines as drawn (shadows left out), oldest first.
std::vector<std::string> drawn_log_lines(const ChatDisplay& chat) {
  gfx::RecordingCanvas canvas;
  chat.draw(canvas, gfx::Font::ui(), TenPerByte{}, 1280, 720);
  std::vector<std::string> out;
  const float input_top = 710 - 28;
  for (const Text& text : canvas.all<Text>()) {
    if (text.baseline.y < input_top && text.color.a == 1.0f && text.text.starts_with("line")) out.push_back(text.text);
  }
  return out;
}

std::vector<std::string> log_range(int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i <= to; ++i) out.push_back("line " + std::to_string(i));
  return out;
}

// The open chat scrolls back through all it holds; a new line or closing it shows the newest again.
TEST(ChatDisplayScroll, Table) {
  struct Case {
    std::string name;
    std::function<void(ChatDisplay&)> act;
    std::vector<std::string> shown;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Case> cases = {
      {"the newest eight", [](ChatDisplay&) {}, log_range(5, 12)},
      {"a page back reaches the first line", [](ChatDisplay& c) { c.scroll_back(8); }, log_range(0, 7)},
      {"no further than the first", [](ChatDisplay& c) { c.scroll_back(1000); }, log_range(0, 7)},
      {"forward again", [](ChatDisplay& c) { c.scroll_back(8); c.scroll_back(-2); }, log_range(2, 9)},
      {"no further than the newest", [](ChatDisplay& c) { c.scroll_back(-1000); }, log_range(5, 12)},
      {"a wheel notch up: three lines", [](ChatDisplay& c) { c.scroll_by_wheel(1.0f); }, log_range(2, 9)},
      {"a light touch: one line", [](ChatDisplay& c) { c.scroll_by_wheel(0.15f); }, log_range(4, 11)},
      {"the wheel down after up", [](ChatDisplay& c) { c.scroll_back(5); c.scroll_by_wheel(-1.0f); },
       log_range(3, 10)},
      {"a wheel below the threshold or not a number",
       [nan](ChatDisplay& c) { c.scroll_by_wheel(0.05f); c.scroll_by_wheel(nan); }, log_range(5, 12)},
      {"a new line shows the newest",
       [](ChatDisplay& c) {
         c.scroll_back(8);
         c.push_line(say("Bo", "line 13"));
       },
       log_range(6, 13)},
      {"closing shows the newest",
       [](ChatDisplay& c) {
         c.scroll_back(8);
         c.open = false;
         c.advance(0.01f);
         c.open = true;
       },
       log_range(5, 12)},
      {"a closed chat does not scroll",
       [](ChatDisplay& c) {
         c.open = false;
         c.scroll_back(8);
         c.open = true;
       },
       log_range(5, 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChatDisplay chat;
    for (int i = 0; i <= 12; ++i) chat.push_line(say("Bo", "line " + std::to_string(i)));
    chat.open = true;
    c.act(chat);
    EXPECT_EQ(drawn_log_lines(chat), c.shown);
  }
}

// The open log that hides lines says so with a scroll bar beside its rows.
TEST(ChatDisplayScroll, HiddenLinesShowAScrollBarBesideTheRows) {
  struct Case {
    std::string name;
    int lines;
    bool open;
    std::size_t back;
    std::optional<std::uint32_t> hidden;  // the log noted as a list hiding these, with its cue
  };
  const Case cases[] = {
      {"thirteen lines, open", 13, true, 0, 5u},
      {"scrolled to the first", 13, true, 8, 5u},
      {"eight lines", 8, true, 0, std::nullopt},
      {"closed", 13, false, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChatDisplay chat;
    for (int i = 0; i < c.lines; ++i) chat.push_line(say("Bo", "line " + std::to_string(i)));
    chat.open = true;
    chat.scroll_back(static_cast<std::ptrdiff_t>(c.back));
    chat.open = c.open;
    gfx::RecordingCanvas canvas;
    const gfx::Font font = gfx::Font::ui();
    chat.draw(canvas, font, 1280, 720);
    std::vector<gfx::Region> lists, cues;
    for (const auto& mark : canvas.region_marks()) {
      if (mark.region && mark.region->kind == gfx::RegionKind::List) lists.push_back(*mark.region);
      if (mark.region && mark.region->kind == gfx::RegionKind::Cue) cues.push_back(*mark.region);
    }
    const auto rects = canvas.all<gfx::RecordingCanvas::FillRect>();
    ASSERT_FALSE(rects.empty());
    const gfx::Rect backdrop = rects[0].rect;
    if (!c.hidden) {
      EXPECT_TRUE(lists.empty());
      EXPECT_TRUE(cues.empty());
      EXPECT_EQ(backdrop.w, 408.0f);
      continue;
    }
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].hidden, *c.hidden);
    ASSERT_EQ(cues.size(), 1u);
    const gfx::Rect& bar = cues[0].rect;
    // Inside the backdrop, right of every row of text.
    EXPECT_LE(bar.x + bar.w, backdrop.x + backdrop.w);
    for (const Text& text : canvas.all<Text>()) {
      EXPECT_LE(text.baseline.x + FontMeasure(font).width(text.text, text.size), bar.x) << text.text;
    }
    const std::array fonts{font};
    for (const gfx::LayoutFinding& finding : gfx::check_layout(canvas, {1280, 720}, fonts))
      ADD_FAILURE() << gfx::describe(finding);
  }
}

// The wheel counts over the log and the input box, and only there.
TEST(ChatDisplayScroll, AreaCoversTheLogAndTheInputBox) {
  ChatDisplay chat;
  const TenPerByte measure;
  EXPECT_EQ(chat.area(measure, 1280, 720), std::nullopt);
  chat.push_line(say("Bo", "hey"));
  chat.push_line(say("Bo", "there"));
  // Closed: the backdrop of two rows.
  EXPECT_EQ(chat.area(measure, 1280, 720), (gfx::Rect{436, 710 - 32 - 4, 408, 40}));
  chat.open = true;
  // Open: from the backdrop over the input room down to the box's bottom.
  EXPECT_EQ(chat.area(measure, 1280, 720), (gfx::Rect{436, 710 - 36 - 32 - 4, 408, 36 + 32 + 4}));
}

// WCAG contrast of two sRGB colours.
double contrast(gfx::Color a, gfx::Color b) {
  const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  const auto luminance = [&](gfx::Color c) {
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

gfx::Color over(gfx::Color under, gfx::Color paint) {
  const auto mix = [&](float u, float p) { return u * (1.0f - paint.a) + p * paint.a; };
  return {mix(under.r, paint.r), mix(under.g, paint.g), mix(under.b, paint.b), 1.0f};
}

// Dimmed lines, the idle log's and a far speaker's, are read over the hideout's light grey
// floor through the log's backdrop.
TEST(ChatDisplayDraw, DimmedLinesStayReadableOnALightFloor) {
  constexpr gfx::Color kFloor{0.53f, 0.53f, 0.53f, 1.0f};
  constexpr double kReadable = 3.0;
  struct Case {
    std::string name;
    std::optional<float> fade;
    float idle_seconds;
    bool dimmed;  // drawn dimmer than a fresh line
  };
  const Case cases[] = {
      {"a fresh line", std::nullopt, 0.0f, false},
      {"the idle log", std::nullopt, 10.0f, true},
      {"a far speaker", 0.2f, 0.0f, true},
      {"a far speaker in the idle log", 0.05f, 10.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChatDisplay chat;
    ChatLine line = say("Vex", "Hey! Fancy a run to the settlement later?");
    line.fade = c.fade;
    chat.push_line(line);
    for (float t = 0.0f; t < c.idle_seconds; t += 0.1f) chat.advance(0.1f);
    gfx::RecordingCanvas canvas;
    chat.draw(canvas, gfx::Font::ui(), 1280, 720);
    const auto rects = canvas.all<gfx::RecordingCanvas::FillRect>();
    ASSERT_EQ(rects.size(), 1u);
    const gfx::Color ground = over(kFloor, rects[0].color);
    int read = 0;
    for (const Text& text : canvas.all<Text>()) {
      if (text.text == "[SAY]" || text.color.r < 0.5f) continue;  // the tag and the shadows
      ++read;
      EXPECT_GE(contrast(over(ground, text.color), ground), kReadable) << text.text;
      EXPECT_EQ(text.color.a < 1.0f, c.dimmed) << text.text;
    }
    EXPECT_EQ(read, 2);  // the sender and the message
  }
}

TEST(ChatDisplayDraw, MeasuresOnlyTheDrawnLines) {
  const std::string text =
      "Caravan from Tellwater reported three raiders near the north gate and asks for an escort "
      "before nightfall, with pay in salvage and a share of whatever the raiders carry.";
  auto filled = [&](int count) {
    ChatDisplay chat;
    for (int i = 0; i < count; ++i) chat.push_line(say("Scout" + std::to_string(i % 8), text));
    return chat;
  };
  const ChatDisplay eight = filled(8);
  const ChatDisplay fifty = filled(50);
  gfx::RecordingCanvas canvas;
  TenPerByte count_eight;
  TenPerByte count_fifty;
  eight.draw(canvas, gfx::Font::ui(), count_eight, 1280, 720);
  fifty.draw(canvas, gfx::Font::ui(), count_fifty, 1280, 720);
  EXPECT_GT(count_eight.calls, 0);
  EXPECT_EQ(count_eight.calls, count_fifty.calls);
}

}  // namespace
}  // namespace ferrow::ui
