/*
 * Drives a chat display without drawing it: text is typed in, lines are pushed and the clock is
 * stepped, then the log, input, channel, feedback and opacity are read back. The table tests build
 * a new ChatDisplay for each row, so no row sees what another left behind. Party membership is set
 * before typing, because a channel switch acts while its word is being typed; some rows change it
 * afterwards to reach the second check, made in submit(). That call answers with ChatNothing, a
 * ChatMessage or a SlashCommand. The tests move time only through advance().
 */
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

TEST(ChatDisplayLog, KeepsTheNewestFiftyLinesAndBoundsServerTexts) {
  ChatDisplay chat;
  for (int i = 0; i < 51; ++i) chat.push_line(say("Ann", "line " + std::to_string(i)));
  ASSERT_EQ(chat.lines().size(), kChatLogLines);
  EXPECT_EQ(chat.lines().front().text, "line 1");
  EXPECT_EQ(chat.lines().back().text, "line 50");

  // The ellipsis counts towards the bound: the sender ends as 31 + 1 = 32 characters and the text
  // as 199 + 1 = 200. In UTF-8 the ellipsis takes three bytes, so the byte lengths are 34 and 202.
  chat.push_line(say(std::string(100, 'n'), std::string(5000, 'x') + "\n\x01"));
  const ChatLine& last = chat.lines().back();
  EXPECT_EQ(last.sender, std::string(31, 'n') + "\u2026");
  EXPECT_EQ(last.text, std::string(199, 'x') + "\u2026");
}

// A notice pushed after `wait` seconds of the display's clock.
struct Notice {
  float wait;
  std::string text;
  // Left empty, the overload without a detail is called; when set, a new line reads "text -
  // detail".
  std::optional<std::string> detail;
};

// The expected list is the whole log, so a notice that failed to fold shows up as one entry too
// many.
struct FoldCase {
  std::string name;
  std::vector<Notice> notices;
  std::vector<std::string> expected;
};

TEST(ChatDisplayFold, Table) {
  // Twenty nines exceed the largest unsigned 64-bit value, about 1.8e19, so this count has to be
  // capped without overflowing as it is read.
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
      // The clock moves before the push, which makes the wait the gap since the previous notice.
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

// What the display must hold once the text is typed and nothing has been confirmed; an empty
// feedback means that none may be showing.
struct SwitchCase {
  std::string typed;
  bool in_party;
  ChatChannel channel;
  std::string input;
  std::optional<std::string> feedback;
  std::string direct_name;
};

// A switch acts on the space that closes it, and only at the start of the input. It then clears
// its word, which is why "/gl /say " can switch twice and end on Say. A direct switch also needs a
// name: "/d Ann hi" takes "Ann" and leaves "hi", while blanks alone after "/t" change nothing.
TEST(ChatDisplaySwitch, Table) {
  const SwitchCase cases[] = {
      {"/g ", true, ChatChannel::Party, "", {}, ""},
      {"/group ", true, ChatChannel::Party, "", {}, ""},
      {"/p ", true, ChatChannel::Party, "", {}, ""},
      // Outside a party the switch stays typed, so the rest of the line cannot go to another channel.
      {"/g ", false, ChatChannel::Say, "/g ", "Not in a party", ""},
      {"/p ", false, ChatChannel::Say, "/p ", "Not in a party", ""},
      {"/p anyone there", false, ChatChannel::Say, "/p anyone there", "Not in a party", ""},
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
    // No time has passed since the typing, so the timer still holds its full 1.5 seconds, even
    // where more text followed the refused switch.
    if (c.feedback) {
      EXPECT_FLOAT_EQ(chat.feedback_timer(), 1.5f);
    }
  }
}

// A switch word confirmed with Enter before its closing space was typed.
TEST(ChatDisplaySwitch, ConfirmedWithoutItsSpaceSwitchesAndKeepsTheChatOpen) {
  // Confirming accepts what typing alone had not yet switched: a missing last space, or a name
  // that still lacks one, as in "/t Vex". "/party" is no switch word, so it is answered as an
  // unknown command and stays in the input.
  const SwitchCase cases[] = {
      {"/p", true, ChatChannel::Party, "", {}, ""},
      {"  /group ", true, ChatChannel::Party, "", {}, ""},
      {"/p", false, ChatChannel::Say, "/p", "Not in a party", ""},
      {"/gl", false, ChatChannel::Global, "", {}, ""},
      {"/t Vex", false, ChatChannel::Direct, "", {}, "Vex"},
      {"/party", true, ChatChannel::Say, "/party", "Command not recognized. Type /help to see all commands", ""},
  };
  for (const SwitchCase& c : cases) {
    ChatDisplay chat;
    chat.in_party = c.in_party;
    chat.open = true;
    type(chat, c.typed);
    // A switch sends nothing, so the result is ChatNothing even where it succeeded; the chat stays
    // open for the message itself.
    EXPECT_EQ(chat.submit(), ChatSubmit{ChatNothing{}}) << c.typed;
    EXPECT_TRUE(chat.open) << c.typed;
    EXPECT_EQ(chat.channel(), c.channel) << c.typed;
    EXPECT_EQ(chat.input(), c.input) << c.typed;
    EXPECT_EQ(chat.feedback(), c.feedback) << c.typed;
    EXPECT_EQ(chat.direct_name(), c.direct_name) << c.typed;
  }
}

// The entry holds no more than a message may carry, and says so as the
// character that would pass it is typed, not only once the line is confirmed.
TEST(ChatDisplayInput, StopsAtTheMessagesBoundAndSaysWhyAtOnce) {
  std::string e_acutes;  // 99 characters of two bytes
  for (int i = 0; i < 99; ++i) e_acutes += "\u00e9";
  struct Case {
    const char* name;
    std::string before;  // typed first, all taken
    char32_t next;
    bool taken;
  };
  // The bound counts bytes, not characters. After 199 bytes a two-byte character would end at 201
  // and is refused whole, never cut in half; after 99 of them, 198 bytes, one more ends at exactly
  // 200 and is taken.
  const Case cases[] = {
      {"the 200th byte", std::string(199, 'a'), U'b', true},
      {"the 201st byte", std::string(200, 'a'), U'b', false},
      {"a two-byte character that would end at 201", std::string(199, 'a'), U'\u00e9', false},
      {"the hundredth two-byte character fills it", e_acutes, U'\u00e9', true},
      {"a space past the bound", std::string(200, 'a'), U' ', false},
  };
  for (const Case& c : cases) {
    ChatDisplay chat;
    chat.open = true;
    type(chat, c.before);
    // If the first part were not held in full, the next character would no longer meet the bound,
    // so the row stops here.
    ASSERT_EQ(chat.input(), c.before) << c.name;
    ASSERT_EQ(chat.feedback(), std::nullopt) << c.name;
    chat.type_char(c.next);
    if (c.taken) {
      EXPECT_GT(chat.input().size(), c.before.size()) << c.name;
      EXPECT_EQ(chat.feedback(), std::nullopt) << c.name;
    } else {
      EXPECT_EQ(chat.input(), c.before) << c.name;
      EXPECT_EQ(chat.feedback(), "Message too long (max 200 bytes)") << c.name;
    }
    // Whatever the entry took goes out whole.
    const std::string held = chat.input();
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(chat.submit(), (ChatSubmit{ChatMessage{ChatSendChannel::Say, "", held}})) << c.name;
  }
}

struct SubmitCase {
  std::string name;
  std::string typed;  // typed after the channel switch of `before`
  // Typed first, although it stands after `typed` in the row.
  std::string before;
  ChatSubmit expected;
  bool open_after;
  std::string input_after;
  std::optional<std::string> feedback;
};

// Confirming trims the outer spaces, and a line of nothing but spaces closes the chat unsent. The
// two failed commands differ: "/kick" without a name clears the input and shows its usage, while
// the unknown "/dance" stays there to be corrected. Feedback about a refused 201st byte outlives
// the sending of the 200 bytes that were held.
TEST(ChatDisplaySubmit, Table) {
  using Kind = SlashCommand::Kind;
  const std::string max(200, 'm');
  const std::string over(201, 'm');
  const std::vector<SubmitCase> cases = {
      {"spaces only", "   ", "", ChatNothing{}, false, "", {}},
      {"say", "  hello there ", "", ChatMessage{ChatSendChannel::Say, "", "hello there"}, false, "", {}},
      {"trailing spaces are not sent", "hi" + std::string(150, ' '), "",
       ChatMessage{ChatSendChannel::Say, "", "hi"}, false, "", {}},
      {"200 bytes", max, "", ChatMessage{ChatSendChannel::Say, "", max}, false, "", {}},
      {"201 bytes typed: the last is refused", over, "", ChatMessage{ChatSendChannel::Say, "", max}, false, "",
       "Message too long (max 200 bytes)"},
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
    // The switch has to come first, since it is recognised only at the start of the input; typed
    // after "gg" it would remain plain text.
    type(chat, c.before);
    type(chat, c.typed);
    EXPECT_EQ(chat.submit(), c.expected) << c.name;
    EXPECT_EQ(chat.open, c.open_after) << c.name;
    EXPECT_EQ(chat.input(), c.input_after) << c.name;
    EXPECT_EQ(chat.feedback(), c.feedback) << c.name;
  }
}

// A line meant for the party is sent to the party or not at all.
TEST(ChatDisplaySubmit, APartyLineOutsideAPartyStaysUnsentWithTheReason) {
  struct Case {
    std::string typed;
    bool in_party_typing;
    bool in_party_confirming;
    ChatSubmit expected;
    std::string input_after;
  };
  const ChatSubmit unsent = ChatNothing{};
  // Typed outside the party, the line keeps its switch word and its exact spacing, and confirming
  // reads the word again. Typed inside, the word was already consumed, so only "anyone there" is
  // left to keep.
  const Case cases[] = {
      {"/p anyone there", false, false, unsent, "/p anyone there"},
      {"/g anyone there", false, false, unsent, "/g anyone there"},
      {"/group  anyone there ", false, false, unsent, "/group  anyone there "},
      {"/p", false, false, unsent, "/p"},
      // Joined the party between typing and confirming: the line goes to the party.
      {"/p anyone there", false, true, ChatMessage{ChatSendChannel::Party, "", "anyone there"}, ""},
      // Left it meanwhile: kept as well.
      {"/p anyone there", true, false, unsent, "anyone there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ChatDisplay chat;
    chat.open = true;
    chat.in_party = c.in_party_typing;
    type(chat, c.typed);
    // Changed between typing and confirming, so that submit() must check the membership itself and
    // not rely on what held when the switch was typed.
    chat.in_party = c.in_party_confirming;
    EXPECT_EQ(chat.submit(), c.expected);
    EXPECT_EQ(chat.input(), c.input_after);
    const bool sent = std::holds_alternative<ChatMessage>(c.expected);
    EXPECT_EQ(chat.open, !sent);
    if (!sent) {
      EXPECT_EQ(chat.feedback(), std::optional<std::string>("Not in a party"));
    }
  }
}

// While the social server is offline, what only it can take (its channels and
// its commands) stays in the input with the reason; the rest goes as ever.
TEST(ChatDisplaySubmit, ALineForTheSocialServerStaysUnsentWhileItIsOffline) {
  using Kind = SlashCommand::Kind;
  const std::optional<std::string> offline = std::string(kSocialOffline);
  // "/all" is held back but "/who" goes through, so commands are told apart one by one, not
  // refused as a group.
  const std::vector<SubmitCase> cases = {
      {"global", "gg", "/gl ", ChatNothing{}, true, "gg", offline},
      {"party", "go", "/g ", ChatNothing{}, true, "go", offline},
      {"direct", "psst", "/t Bob ", ChatNothing{}, true, "psst", offline},
      {"invite", "/invite Bob", "", ChatNothing{}, true, "/invite Bob", offline},
      {"kick", "/kick Bob", "", ChatNothing{}, true, "/kick Bob", offline},
      {"online players", "/all", "", ChatNothing{}, true, "/all", offline},
      {"say", "hello", "", ChatMessage{ChatSendChannel::Say, "", "hello"}, false, "", {}},
      {"instance players", "/who", "", SlashCommand{Kind::Who, ""}, false, "", {}},
  };
  for (const SubmitCase& c : cases) {
    SCOPED_TRACE(c.name);
    ChatDisplay chat;
    // Being in a party rules out "Not in a party" as the reason, which leaves only the offline
    // server to hold a line back.
    chat.in_party = true;
    chat.social_offline = true;
    chat.open = true;
    type(chat, c.before);
    type(chat, c.typed);
    EXPECT_EQ(chat.submit(), c.expected);
    EXPECT_EQ(chat.open, c.open_after);
    EXPECT_EQ(chat.input(), c.input_after);
    EXPECT_EQ(chat.feedback(), c.feedback);
  }
  // A party line typed before the party was joined stays as well.
  ChatDisplay chat;
  chat.open = true;
  chat.social_offline = true;
  type(chat, "/p go");
  // The switch was refused while typing, so "/p " is still in the input. Joining removes that
  // obstacle, and confirming now reports the offline server and keeps the line with its switch
  // word.
  chat.in_party = true;
  EXPECT_EQ(chat.submit(), ChatSubmit(ChatNothing{}));
  EXPECT_EQ(chat.input(), "/p go");
  EXPECT_EQ(chat.feedback(), offline);
}

TEST(ChatDisplayAdvance, OpacityFadesWhileIdleAndCursorBlinks) {
  ChatDisplay chat;
  chat.push_line(say("Ann", "hi"));
  chat.advance(3.9f);
  EXPECT_FLOAT_EQ(chat.opacity(), 1.0f);
  // Each step closes 3 x 0.05 = 0.15 of the remaining gap, so the opacity settles on its floor of
  // 0.15 well before the 200 steps end.
  for (int i = 0; i < 200; ++i) chat.advance(0.05f);  // idle far past 6 s
  EXPECT_NEAR(chat.opacity(), 0.15f, 1e-3f);
  // Opening brings the target back to 1, approached at rate 10.
  chat.open = true;
  // One step covers 10 x 0.05 = 0.5 of the 0.85 gap, giving 0.575.
  chat.advance(0.05f);
  EXPECT_NEAR(chat.opacity(), 0.15f + 0.85f * 0.5f, 1e-3f);

  // At 4.1 idle seconds the target is 0.9575, followed at rate 3.
  ChatDisplay fading;
  // Four idle seconds are the last moment at full opacity. From there the target falls in a
  // straight line to 0.15 at six seconds: at 4.1 it is 1 - 0.85 x 0.1 / 2 = 0.9575.
  fading.advance(3.9f);
  fading.advance(0.1f);
  EXPECT_FLOAT_EQ(fading.opacity(), 1.0f);
  fading.advance(0.1f);
  EXPECT_NEAR(fading.opacity(), 1.0f - (1.0f - 0.9575f) * 0.3f, 1e-4f);

  // The blink value is a phase that wraps at 0.5 seconds: 0.2 and 0.3 lie on either side of the
  // midpoint, and 0.55 comes back as 0.05.
  ChatDisplay blink;
  blink.advance(0.2f);
  EXPECT_LT(blink.blink(), 0.25f);
  blink.advance(0.1f);
  EXPECT_GE(blink.blink(), 0.25f);
  blink.advance(0.25f);
  EXPECT_NEAR(blink.blink(), 0.05f, 1e-5f);
}

// A display outside a party refuses "/g " and so shows a feedback text. Its 1.5 seconds outlast
// the 1.4 step but not the 1.6 reached in total.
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

}  // namespace
}  // namespace ferrow::ui
