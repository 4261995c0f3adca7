#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/ui/chat_display.hpp"

namespace ferrow::ui {
namespace {

using Text = gfx::RecordingCanvas::Text;

void type(ChatDisplay& chat, std::string_view text) {
  for (const char32_t c : gfx::decode_utf8(text)) chat.type_char(c);
}

ChatLine say(std::string sender, std::string text, ChatChannel channel = ChatChannel::Say) {
  ChatLine line;
  line.sender = std::move(sender);
  line.text = std::move(text);
  line.channel = channel;
  return line;
}

std::vector<std::string> texts(const ChatDisplay& chat) {
  std::vector<std::string> out;
  for (const ChatLine& line : chat.lines()) out.push_back(line.text);
  return out;
}

TEST(ChatDisplayLog, KeepsTheNewestFiftyLinesAndBoundsServerTexts) {
  ChatDisplay chat;
  for (int i = 0; i < 51; ++i) chat.push_line(say("Ann", "line " + std::to_string(i)));
  ASSERT_EQ(chat.lines().size(), kChatLogLines);
  EXPECT_EQ(chat.lines().front().text, "line 1");
  EXPECT_EQ(chat.lines().back().text, "line 50");

  chat.push_line(say(std::string(100, 'n'), std::string(5000, 'x') + "\n\x01"));
  const ChatLine& last = chat.lines().back();
  EXPECT_EQ(last.sender, std::string(31, 'n') + "\u2026");
  EXPECT_EQ(last.text, std::string(199, 'x') + "\u2026");
}

// A notice pushed after `wait` seconds of the display's clock.
struct Notice {
  float wait;
  std::string text;
  std::optional<std::string> detail;
};

struct FoldCase {
  std::string name;
  std::vector<Notice> notices;
  std::vector<std::string> expected;
};

TEST(ChatDisplayFold, Table) {
  const std::string huge = "A (x99999999999999999999)";
  const std::vector<FoldCase> cases = {
      {"two within a second", {{0, "Saved", {}}, {0.5f, "Saved", {}}}, {"Saved (x2)"}},
      {"three in a row", {{0, "Saved", {}}, {0.9f, "Saved", {}}, {0.9f, "Saved", {}}}, {"Saved (x3)"}},
      {"after more than a second", {{0, "Saved", {}}, {1.0f, "Saved", {}}}, {"Saved", "Saved"}},
      {"title before the detail", {{0, "Hit", "by Bob"}, {0.1f, "Hit", "by Ann"}}, {"Hit (x2)"}},
      {"a detail is kept on a new line", {{0, "Hit", "by Bob"}}, {"Hit - by Bob"}},
      {"a different text", {{0, "Hit", "by Bob"}, {0.1f, "Miss", {}}}, {"Hit - by Bob", "Miss"}},
      {"counts past the cap", {{0, huge, {}}, {0.1f, "A", {}}}, {"A (x9999+)"}},
      {"at the cap", {{0, "A (x9999)", {}}, {0.1f, "A", {}}}, {"A (x9999+)"}},
      {"a capped count stays capped", {{0, "A (x9999+)", {}}, {0.1f, "A", {}}}, {"A (x9999+)"}},
      {"a plus before the digits", {{0, "A (x+12)", {}}, {0.1f, "A", {}}}, {"A (x13)"}},
  };
  for (const FoldCase& c : cases) {
    ChatDisplay chat;
    for (const Notice& n : c.notices) {
      chat.advance(n.wait);
      if (n.detail) {
        chat.push_system_line(0, n.text, *n.detail);
      } else {
        chat.push_system_line(0, n.text);
      }
    }
    EXPECT_EQ(texts(chat), c.expected) << c.name;
  }
}

struct SwitchCase {
  std::string typed;
  bool in_party;
  ChatChannel channel;
  std::string input;
  std::optional<std::string> feedback;
  std::string direct_name;
};

TEST(ChatDisplaySwitch, Table) {
  const SwitchCase cases[] = {
      {"/g ", true, ChatChannel::Party, "", {}, ""},
      {"/group ", true, ChatChannel::Party, "", {}, ""},
      {"/p ", true, ChatChannel::Party, "", {}, ""},
      {"/g ", false, ChatChannel::Say, "", "Not in a party", ""},
      {"/p ", false, ChatChannel::Say, "", "Not in a party", ""},
      {"/gl ", false, ChatChannel::Global, "", {}, ""},
      {"/global ", false, ChatChannel::Global, "", {}, ""},
      {"/gl /say ", false, ChatChannel::Say, "", {}, ""},
      {"/t Bob ", false, ChatChannel::Direct, "", {}, "Bob"},
      {"/d Ann hi", false, ChatChannel::Direct, "hi", {}, "Ann"},
      {"/t    ", false, ChatChannel::Say, "/t    ", {}, ""},
      {"/tBob ", false, ChatChannel::Say, "/tBob ", {}, ""},
      {"hello /g ", true, ChatChannel::Say, "hello /g ", {}, ""},
  };
  for (const SwitchCase& c : cases) {
    ChatDisplay chat;
    chat.in_party = c.in_party;
    type(chat, c.typed);
    EXPECT_EQ(chat.channel(), c.channel) << c.typed;
    EXPECT_EQ(chat.input(), c.input) << c.typed;
    EXPECT_EQ(chat.feedback(), c.feedback) << c.typed;
    EXPECT_EQ(chat.direct_name(), c.direct_name) << c.typed;
    if (c.feedback) {
      EXPECT_FLOAT_EQ(chat.feedback_timer(), 1.5f);
    }
  }
}

// A switch word confirmed with Enter before its closing space was typed.
TEST(ChatDisplaySwitch, ConfirmedWithoutItsSpaceSwitchesAndKeepsTheChatOpen) {
  const SwitchCase cases[] = {
      {"/p", true, ChatChannel::Party, "", {}, ""},
      {"  /group ", true, ChatChannel::Party, "", {}, ""},
      {"/p", false, ChatChannel::Say, "", "Not in a party", ""},
      {"/gl", false, ChatChannel::Global, "", {}, ""},
      {"/t Vex", false, ChatChannel::Direct, "", {}, "Vex"},
      {"/party", true, ChatChannel::Say, "/party", "Command not recognized. Type /help to see all commands", ""},
  };
  for (const SwitchCase& c : cases) {
    ChatDisplay chat;
    chat.in_party = c.in_party;
    chat.open = true;
    type(chat, c.typed);
    EXPECT_EQ(chat.submit(), ChatSubmit{ChatNothing{}}) << c.typed;
    EXPECT_TRUE(chat.open) << c.typed;
    EXPECT_EQ(chat.channel(), c.channel) << c.typed;
    EXPECT_EQ(chat.input(), c.input) << c.typed;
    EXPECT_EQ(chat.feedback(), c.feedback) << c.typed;
    EXPECT_EQ(chat.direct_name(), c.direct_name) << c.typed;
  }
}

TEST(ChatDisplayInput, StopsAtFiveHundredTwelveBytesAndStillRefusesTheMessage) {
  ChatDisplay chat;
  chat.open = true;
  type(chat, std::string(511, 'a'));
  chat.type_char(U'\u00e9');  // two bytes: would make 513
  chat.type_char(U'b');
  chat.type_char(U'c');
  EXPECT_EQ(chat.input(), std::string(511, 'a') + "b");
  EXPECT_EQ(chat.submit(), ChatSubmit{ChatNothing{}});
  EXPECT_EQ(chat.feedback(), "Message too long (max 200 chars)");
  EXPECT_TRUE(chat.open);
  EXPECT_EQ(chat.input().size(), kChatInputBytes);
}

struct SubmitCase {
  std::string name;
  std::string typed;  // typed after the channel switch of `before`
  std::string before;
  ChatSubmit expected;
  bool open_after;
  std::string input_after;
  std::optional<std::string> feedback;
};

TEST(ChatDisplaySubmit, Table) {
  using Kind = SlashCommand::Kind;
  const std::string max(200, 'm');
  const std::string over(201, 'm');
  const std::vector<SubmitCase> cases = {
      {"spaces only", "   ", "", ChatNothing{}, false, "", {}},
      {"say", "  hello there ", "", ChatMessage{ChatSendChannel::Say, "", "hello there"}, false, "", {}},
      {"trailing spaces are not sent", "hi" + std::string(300, ' '), "",
       ChatMessage{ChatSendChannel::Say, "", "hi"}, false, "", {}},
      {"200 bytes", max, "", ChatMessage{ChatSendChannel::Say, "", max}, false, "", {}},
      {"201 bytes", over, "", ChatNothing{}, true, over, "Message too long (max 200 chars)"},
      {"global", "gg", "/gl ", ChatMessage{ChatSendChannel::Global, "", "gg"}, false, "", {}},
      {"party", "go", "/g ", ChatMessage{ChatSendChannel::Party, "", "go"}, false, "", {}},
      {"direct", "psst", "/t Bob ", ChatMessage{ChatSendChannel::Direct, "Bob", "psst"}, false, "", {}},
      {"command", "/kick Bob", "", SlashCommand{Kind::Kick, "Bob"}, false, "", {}},
      {"usage stays visible", "/kick", "", ChatNothing{}, true, "", "Usage: /kick <player_name>"},
      {"unknown command", "/dance", "", ChatNothing{}, true, "/dance",
       "Command not recognized. Type /help to see all commands"},
  };
  for (const SubmitCase& c : cases) {
    ChatDisplay chat;
    chat.in_party = true;
    chat.open = true;
    type(chat, c.before);
    type(chat, c.typed);
    EXPECT_EQ(chat.submit(), c.expected) << c.name;
    EXPECT_EQ(chat.open, c.open_after) << c.name;
    EXPECT_EQ(chat.input(), c.input_after) << c.name;
    EXPECT_EQ(chat.feedback(), c.feedback) << c.name;
  }
}

TEST(ChatDisplayAdvance, OpacityFadesWhileIdleAndCursorBlinks) {
  ChatDisplay chat;
  chat.push_line(say("Ann", "hi"));
  chat.advance(3.9f);
  EXPECT_FLOAT_EQ(chat.opacity(), 1.0f);
  for (int i = 0; i < 200; ++i) chat.advance(0.05f);  // idle far past 6 s
  EXPECT_NEAR(chat.opacity(), 0.15f, 1e-3f);
  // Opening brings the target back to 1, approached at rate 10.
  chat.open = true;
  chat.advance(0.05f);
  EXPECT_NEAR(chat.opacity(), 0.15f + 0.85f * 0.5f, 1e-3f);

  // At 4.1 idle seconds the target is 0.9575, followed at rate 3.
  ChatDisplay fading;
  fading.advance(3.9f);
  fading.advance(0.1f);
  EXPECT_FLOAT_EQ(fading.opacity(), 1.0f);
  fading.advance(0.1f);
  EXPECT_NEAR(fading.opacity(), 1.0f - (1.0f - 0.9575f) * 0.3f, 1e-4f);

  ChatDisplay blink;
  blink.advance(0.2f);
  EXPECT_LT(blink.blink(), 0.25f);
  blink.advance(0.1f);
  EXPECT_GE(blink.blink(), 0.25f);
  blink.advance(0.25f);
  EXPECT_NEAR(blink.blink(), 0.05f, 1e-5f);
}

TEST(ChatDisplayAdvance, FeedbackExpires) {
  ChatDisplay chat;
  chat.type_char(U'/');
  chat.type_char(U'g');
  chat.type_char(U' ');
  ASSERT_TRUE(chat.feedback());
  chat.advance(1.4f);
  EXPECT_TRUE(chat.feedback());
  chat.advance(0.2f);
  EXPECT_FALSE(chat.feedback());
}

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
  EXPECT_FLOAT_EQ(rects[0].color.a, 0.4f);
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

TEST(ChatDisplayDraw, AFarTooLongDirectNameStillGivesRowsOfTheLeastWidth) {
  const TenPerByte measure;
  ChatDisplay chat;
  chat.open = true;
  type(chat, "/t " + std::string(300, 'n') + " ");  // the prefix alone is far wider than the box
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
