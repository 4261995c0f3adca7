/*
 * Presses keys and types chat lines into a GameScreen and checks the actions it queues, the
 * messages inside them and the texts it answers with. Single presses go in through Frame::press,
 * while keys and characters that the screen reads during a frame are put into Frame::input before
 * an update. Chat lines pass through submit, which types and confirms them as a player would. The
 * last tests draw the chat into a RecordingCanvas and rebuild its rows from the positions of the
 * texts, to check scrolling and columns.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/ui/text_fit.hpp"

#include "game_screen_fixtures.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/proto/server_records.hpp"

namespace ferrow::game {
namespace {

using game::testing::actions_of;
using game::testing::camera_at;
using game::testing::FakeSessionView;
using game::testing::Frame;
using game::testing::game_messages;
using game::testing::snapshot_at;
using K = ui::InputActionKind;

// Types `text` into the open chat line and confirms it.
void submit(GameScreen& screen, Frame& frame, std::string_view text) {
  // Sending a line closes the chat, so it is opened here each time and several lines can be
  // submitted in a row.
  screen.chat.open = true;
  // Characters go in one by one because the chat reacts while typing: in a party, "/p " switches
  // the channel and leaves the input. The cast suits plain ASCII; a multi-byte character would be
  // split.
  for (const char c : text) screen.chat.type_char(static_cast<char32_t>(c));
  frame.press(screen, K::KeyEnter);
}

std::vector<std::string> system_texts(const GameScreen& screen) {
  std::vector<std::string> out;
  for (const ui::ChatLine& line : screen.chat.lines()) {
    if (line.channel == ui::ChatChannel::System) out.push_back(line.text);
  }
  return out;
}

TEST(GameScreenInput, KindsQueueTheirActionsAndMessages) {
  auto screen = GameScreen::create();
  FakeSessionView session;
  Frame frame;
  // The session hands out the sequence numbers, and camera and snapshot turn pixels into a world
  // position and an angle from the player.
  frame.session = &session;
  frame.camera = camera_at(10.0f, 10.0f);
  frame.snapshot = snapshot_at(10.0f, 10.0f);
  frame.input.pointer_x = 640.0f + 64.0f;  // one tile right of the centre
  frame.input.pointer_y = 360.0f;

  // The event's own position, (640, 424), differs from the frame's pointer at (704, 360). The aim
  // below must follow the event, to (10, 11), while the shot follows the frame's pointer, to (11,
  // 10).
  frame.press(*screen, K::Pointer, 0, {640.0f, 360.0f + 64.0f});
  frame.press(*screen, K::LeftPress);
  frame.press(*screen, K::LeftRelease);
  frame.press(*screen, K::RightPress);
  frame.press(*screen, K::KeyR);
  frame.press(*screen, K::FunctionKey, 6);
  frame.press(*screen, K::WeaponKey, 1);
  const std::vector<proto::ClientMessage> sent = game_messages(frame.actions);
  ASSERT_EQ(sent.size(), 7u);
  const auto& aim = std::get<proto::client_msg::AimUpdate>(sent[0]);
  EXPECT_EQ(aim.input_sequence, 1u);
  EXPECT_FLOAT_EQ(aim.target.x, 10.0f);
  EXPECT_FLOAT_EQ(aim.target.y, 11.0f);
  // The target lies straight below the player, an offset of (0, 1). As y grows downward, the angle
  // is a quarter turn, pi / 2.
  EXPECT_NEAR(aim.angle, 1.5707963f, 1e-6f);
  EXPECT_EQ(std::get<proto::client_msg::FirePressed>(sent[1]).target, (Vec2{11.0f, 10.0f}));
  EXPECT_TRUE(std::holds_alternative<proto::client_msg::FireReleased>(sent[2]));
  EXPECT_TRUE(std::get<proto::client_msg::SetAiming>(sent[3]).aiming);
  EXPECT_TRUE(std::holds_alternative<proto::client_msg::Reload>(sent[4]));
  const auto& debug = std::get<proto::client_msg::ToggleDebugData>(sent[5]);
  EXPECT_EQ(debug.channel.value(), 1u);
  EXPECT_EQ(debug.value, 6u);
  EXPECT_EQ(std::get<proto::client_msg::SelectEquipmentSlot>(sent[6]).slot,
            EquipmentSlot::weapon_secondary());

  frame.actions.clear();
  frame.press(*screen, K::KeyI);
  frame.press(*screen, K::KeyM);
  frame.press(*screen, K::KeyO);
  frame.press(*screen, K::MiddleClick, 2);
  ASSERT_EQ(frame.actions.size(), 4u);
  // Actions without data to check are recognised by tag, the number of their type. These values
  // change if the list of action types is reordered.
  EXPECT_EQ(frame.actions[0].tag(), 8u);
  EXPECT_EQ(frame.actions[1].tag(), 18u);
  EXPECT_EQ(frame.actions[2].tag(), 38u);
  const auto* ping = frame.actions[3].get_if<ui::ui_action::PlacePing>();
  ASSERT_NE(ping, nullptr);
  // The code of the click carries the kind of ping, and the place comes from the pointer, not from
  // the player.
  EXPECT_EQ(ping->kind, 2u);
  EXPECT_EQ(ping->position, (Vec2{11.0f, 10.0f}));
}

TEST(GameScreenInput, DownedPlayersCanOnlyTalkInteractPingAndLook) {
  struct Case {
    ui::InputActionKind kind;
    bool acts;
  };
  const Case cases[] = {{K::LeftPress, false}, {K::KeyI, false},       {K::KeyR, false},
                        {K::KeyM, true},       {K::MiddleClick, true}, {K::KeyE, true}};
  for (const Case& c : cases) {
    auto screen = GameScreen::create();
    Frame frame;
    frame.camera = camera_at(10.0f, 10.0f);
    frame.snapshot = snapshot_at(10.0f, 10.0f);
    frame.snapshot->local_player.downed = proto::DownedState{};
    // The interact key needs something in focus to act on. Without it, a silent key could not be
    // told from one blocked by being downed.
    proto::InteractionFocusSnapshot focus;
    focus.kind = proto::InteractionKind::Interact5;
    frame.snapshot->tail.interaction_focus = focus;
    frame.press(*screen, c.kind);
    EXPECT_EQ(!frame.actions.empty(), c.acts) << static_cast<int>(c.kind);
  }
  auto screen = GameScreen::create();
  Frame frame;
  frame.snapshot = snapshot_at(10.0f, 10.0f);
  frame.snapshot->local_player.downed = proto::DownedState{};
  // Enter is tested apart from the table, since its effect shows in the chat being open and not in
  // the queue of actions.
  frame.press(*screen, K::KeyEnter);
  EXPECT_TRUE(screen->chat.open);
}

TEST(GameScreenInput, InteractOpensTheFocusedStationOrAsksTheServer) {
  struct Case {
    proto::InteractionKind kind;
    std::uint8_t tag;
  };
  // Tag 0 is the message to the server; the other tags open something on the client. Interact5
  // stands for the kinds that have no screen of their own here.
  const Case cases[] = {{proto::InteractionKind::DropPod, 3},       {proto::InteractionKind::Missions, 4},
                        {proto::InteractionKind::CraftingBench, 7}, {proto::InteractionKind::Recycler, 10},
                        {proto::InteractionKind::Container, 9},     {proto::InteractionKind::HackTerminal, 6},
                        {proto::InteractionKind::Interact5, 0}};
  for (const Case& c : cases) {
    auto screen = GameScreen::create();
    Frame frame;
    frame.snapshot = snapshot_at(1.0f, 1.0f);
    proto::InteractionFocusSnapshot focus;
    focus.entity_id = 41;
    focus.secondary_id = 42;
    focus.kind = c.kind;
    frame.snapshot->tail.interaction_focus = focus;
    frame.press(*screen, K::KeyE);
    ASSERT_EQ(frame.actions.size(), 1u);
    EXPECT_EQ(frame.actions[0].tag(), c.tag);
    if (c.tag == 0) {
      const auto& sent = game_messages(frame.actions);
      // Both ids of the focus must reach the server. They differ, 41 and 42, so that swapping them
      // would show.
      EXPECT_EQ(std::get<proto::client_msg::Interact>(sent[0]), (proto::client_msg::Interact{41, 42}));
    }
  }
}

TEST(GameScreenInput, QuickSlotsAimThrownItemsOnly) {
  struct Case {
    ItemKindTag item;
    std::uint32_t count;
    std::uint8_t slot;
    bool sent;
    bool aimed;
  };
  // Grenades are sent with a target and a bandage without one. A count of 0 sends nothing although
  // the slot names an item, and neither does index 6, for which no slot is filled.
  const Case cases[] = {{ItemKindTag::GrenadeFrag, 1, 2, true, true},
                        {ItemKindTag::GrenadeIncendiary, 1, 2, true, true},
                        {ItemKindTag::Bandage, 1, 2, true, false},
                        {ItemKindTag::Bandage, 0, 2, false, false},
                        {ItemKindTag::Bandage, 1, 6, false, false}};
  for (const Case& c : cases) {
    auto screen = GameScreen::create();
    Frame frame;
    frame.camera = camera_at(10.0f, 10.0f);
    frame.snapshot = snapshot_at(10.0f, 10.0f);
    proto::QuickSlotSummary summary;
    summary.item_kind = c.item;
    summary.count = c.count;
    // The item lies in slot 2 in every case, so the last case presses a different key from the one
    // that is filled.
    frame.snapshot->local_player.quick_slots[2] = summary;
    frame.press(*screen, K::SlotKey, c.slot);
    const auto sent = game_messages(frame.actions);
    ASSERT_EQ(sent.size(), c.sent ? 1u : 0u);
    if (!c.sent) continue;
    const auto& use = std::get<proto::client_msg::UseQuickSlot>(sent[0]);
    EXPECT_EQ(use.slot_index, 2u);
    EXPECT_EQ(use.target.has_value(), c.aimed);
  }
}

// The titles of the notice cards the screen draws in a 1280 x 720 window, half
// a second on, once they have faded in.
std::vector<std::string> card_titles_drawn(GameScreen& screen) {
  // Each call uses up half a second of every card's time, so calling this often enough makes the
  // cards expire.
  screen.toast_cards.update(0.5f);
  gfx::RecordingCanvas canvas({1280.0f, 720.0f});
  screen.toast_cards.draw(canvas, gfx::Font::ui(), 1280.0f);
  std::vector<std::string> out;
  // Takes every text on the canvas, which equals the titles for cards without a body. A card with
  // a body would add its text here.
  for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) out.push_back(text.text);
  return out;
}

// A quick slot's key with nothing in the slot says so on a card, once however
// often it is pressed while the card shows, and sends nothing.
TEST(GameScreenInput, AnEmptyQuickSlotsKeySaysSoOnce) {
  auto screen = GameScreen::create();
  Frame frame;
  frame.camera = camera_at(10.0f, 10.0f);
  frame.snapshot = snapshot_at(10.0f, 10.0f);
  proto::QuickSlotSummary used_up;  // the slot remembers the bandages it held
  // Only the second kind is set, so the slot exists but holds nothing to use. It has to count as
  // empty just like slot 0, which has no summary at all.
  used_up.second_kind = ItemKindTag::Bandage;
  frame.snapshot->local_player.quick_slots[2] = used_up;
  proto::QuickSlotSummary bandages;
  bandages.item_kind = ItemKindTag::Bandage;
  bandages.count = 2;
  frame.snapshot->local_player.quick_slots[1] = bandages;
  ASSERT_FALSE(frame.snapshot->local_player.quick_slots[0]);

  // Five presses on two empty slots give two cards, since a press is answered only if its card is
  // not already showing. The cards name the key and not the index: 0 is "3" and 2 is "5".
  for (const std::uint8_t slot : {0, 0, 2, 0, 2}) frame.press(*screen, K::SlotKey, slot);
  EXPECT_TRUE(game_messages(frame.actions).empty());
  EXPECT_EQ(card_titles_drawn(*screen),
            (std::vector<std::string>{"Quick slot 3 is empty", "Quick slot 5 is empty"}));

  // A filled slot uses its item without a word.
  frame.press(*screen, K::SlotKey, 1);
  EXPECT_EQ(game_messages(frame.actions).size(), 1u);
  // The two cards from before are still there and no third has come.
  EXPECT_EQ(screen->toast_cards.cards().size(), 2u);

  // Once its card has gone, the next press says it again.
  screen->toast_cards.update(ui::kToastSeconds + 0.1f);
  ASSERT_TRUE(screen->toast_cards.cards().empty());
  frame.press(*screen, K::SlotKey, 0);
  EXPECT_EQ(card_titles_drawn(*screen), (std::vector<std::string>{"Quick slot 3 is empty"}));
}

TEST(GameScreenInput, EscapeClosesThePlayersPanelFirst) {
  auto screen = GameScreen::create();
  Frame frame;
  frame.press(*screen, K::KeyL);
  EXPECT_TRUE(screen->players_panel.open);
  frame.press(*screen, K::KeyEscape);
  EXPECT_FALSE(screen->players_panel.open);
  // One press does one thing: closing the panel must not also queue the action that the second
  // press brings, or the player would leave by closing a list.
  EXPECT_TRUE(frame.actions.empty());
  frame.press(*screen, K::KeyEscape);
  ASSERT_EQ(frame.actions.size(), 1u);
  EXPECT_EQ(frame.actions[0].tag(), 14u);
}

TEST(GameScreenChat, ChannelsSendToTheirServersAndDirectNeedsAKnownName) {
  auto screen = GameScreen::create();
  screen->roster = {{5, "Bob", true}};
  Frame frame;
  submit(*screen, frame, "hello");
  const auto say = actions_of<ui::ui_action::SendGameChat>(frame.actions);
  ASSERT_EQ(say.size(), 1u);
  EXPECT_EQ(say[0]->text, "hello");
  EXPECT_FALSE(screen->chat.open);

  frame.actions.clear();
  submit(*screen, frame, "/t bob hi there");
  const auto direct = actions_of<ui::ui_action::SocialSendChat>(frame.actions);
  // "bob" finds "Bob", so case does not matter, and the id in the message is the 5 from the
  // roster.
  ASSERT_EQ(direct.size(), 1u);
  EXPECT_EQ(std::get<proto::chat_target::Direct>(direct[0]->target).target_id, 5u);

  frame.actions.clear();
  submit(*screen, frame, "/t bo hi");
  // A name has to match in full: "bo" is only the start of "Bob". Nothing is sent, so a private
  // line cannot reach the wrong player.
  EXPECT_TRUE(frame.actions.empty());
  EXPECT_EQ(screen->chat.feedback(), std::optional<std::string>("Player 'bo' not found"));

  frame.actions.clear();
  screen->chat.open = true;
  screen->chat.type_char(U'x');
  frame.press(*screen, K::KeyEscape);
  EXPECT_FALSE(screen->chat.open);
  // Escape throws the unsent text away and is used up by doing so: no action is queued, so it does
  // not act on the screen as well.
  EXPECT_EQ(screen->chat.input(), "");
  EXPECT_TRUE(frame.actions.empty());
}

// The social screen's hint reads "Party chat: /p or [P] channel".
TEST(GameScreenChat, PartyChatAsTheSocialScreenHintsReachesTheSocialServer) {
  struct Case {
    const char* name;
    std::vector<std::string> submitted;  // in turn; the last carries the message
  };
  const Case cases[] = {
      {"/p before the message", {"/p on my way"}},
      {"/p confirmed alone, then the message", {"/p", "on my way"}},
      {"/g before the message", {"/g on my way"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = GameScreen::create();
    Frame frame;
    frame.social = session::SocialSnapshot{};
    frame.social->party = proto::PartyState{};
    frame.social->status = session::SocialStatus::Connected;
    // The screen sees a frame with the party before the typing starts, the order in which it
    // happens in play.
    frame.update(*screen, 1.0f / 60.0f);
    for (const std::string& line : c.submitted) submit(*screen, frame, line);
    const auto sent = actions_of<ui::ui_action::SocialSendChat>(frame.actions);
    // One message is sent in each case. "/p" confirmed alone only switches the channel, and the
    // next line goes there without a prefix.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->content, "on my way");
    EXPECT_TRUE(std::holds_alternative<proto::chat_target::Party>(sent[0]->target));
    EXPECT_EQ(screen->chat.feedback(), std::nullopt);
  }
}

// Outside a party a line meant for it is neither said aloud nor sent anywhere.
TEST(GameScreenChat, APartyLineOutsideAPartyStaysInTheChatWithTheReason) {
  struct Case {
    const char* name;
    bool social;
    std::string line;
  };
  const Case cases[] = {
      {"no social session", false, "/p anyone there"},
      {"no party", true, "/p anyone there"},
      {"the group word", true, "/group anyone there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = GameScreen::create();
    Frame frame;
    // Without this the frame hands over a null social pointer, which must give the same answer as
    // a session without a party.
    if (c.social) frame.social = session::SocialSnapshot{};
    frame.update(*screen, 1.0f / 60.0f);
    submit(*screen, frame, c.line);
    EXPECT_TRUE(frame.actions.empty());
    EXPECT_TRUE(screen->chat.open);
    // The whole line is kept, prefix included, because outside a party "/p " does not switch the
    // channel while typing.
    EXPECT_EQ(screen->chat.input(), c.line);
    EXPECT_EQ(screen->chat.feedback(), std::optional<std::string>("Not in a party"));
  }

  // The party ends while its line is being typed: the line stays too.
  auto screen = GameScreen::create();
  Frame frame;
  frame.social = session::SocialSnapshot{};
  frame.social->party = proto::PartyState{};
  frame.update(*screen, 1.0f / 60.0f);
  screen->chat.open = true;
  // Typed by hand and not with submit, because the party has to end between the last character and
  // Enter. The prefix was taken off while there still was a party, so just "on my way" is left in
  // the input.
  for (const char c : std::string_view("/p on my way")) screen->chat.type_char(static_cast<char32_t>(c));
  frame.social->party.reset();
  frame.update(*screen, 1.0f / 60.0f);
  frame.press(*screen, K::KeyEnter);
  EXPECT_TRUE(frame.actions.empty());
  EXPECT_EQ(screen->chat.input(), "on my way");
  EXPECT_EQ(screen->chat.feedback(), std::optional<std::string>("Not in a party"));
  // Cancelled, the chat goes back to saying aloud.
  frame.press(*screen, K::KeyEscape);
  frame.update(*screen, 1.0f / 60.0f);
  // If the channel stayed on the party, the next line would again be refused.
  EXPECT_EQ(screen->chat.channel(), ui::ChatChannel::Say);
}

// While the social link is down, party chat and invites are not lost without
// a word: the chat line stays with the reason, the players panel's invite
// says it in the chat; once the link is up they go.
TEST(GameScreenChat, WhileTheSocialLinkIsDownPartyChatAndInvitesSaySo) {
  struct Case {
    const char* name;
    session::SocialStatus status;
    bool sent;
  };
  const Case cases[] = {
      {"reconnect scheduled", session::SocialStatus::Reconnecting, false},
      {"connecting", session::SocialStatus::Connecting, false},
      {"connected", session::SocialStatus::Connected, true},
  };
  const std::string offline(ui::kSocialOffline);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = GameScreen::create();
    // Id 7 is the local player in the snapshot, so the panel lists the own entry beside Bob and
    // its invite has to go to Bob.
    screen->roster = {{7, "me", true}, {9, "Bob", true}};
    Frame frame;
    frame.snapshot = snapshot_at(2.0f, 2.0f);
    frame.social = session::SocialSnapshot{};
    frame.social->party = proto::PartyState{};
    frame.social->status = c.status;
    frame.update(*screen, 1.0f / 60.0f);

    submit(*screen, frame, "/p on my way");
    EXPECT_EQ(actions_of<ui::ui_action::SocialSendChat>(frame.actions).size(), c.sent ? 1u : 0u);
    EXPECT_EQ(screen->chat.input(), c.sent ? "" : "on my way");
    EXPECT_EQ(screen->chat.feedback(), c.sent ? std::nullopt : std::optional<std::string>(offline));
    // A refused line stays in the open chat; left there, it would run together with the command
    // typed next.
    screen->chat.clear_input();
    screen->chat.open = false;

    submit(*screen, frame, "/invite bob");
    screen->chat.clear_input();
    screen->chat.open = false;
    screen->players_panel.open = true;
    // The key is given both as a character and as a typed event, the two forms the input carries,
    // and the update lets the open panel read it.
    frame.input.chars = {U'i'};
    frame.input.typed = {gfx::TypedEvent::typed(U'i')};
    frame.update(*screen, 1.0f / 60.0f);
    // Connected, there are two invites: one from the command and one from the panel. Otherwise
    // there is none.
    EXPECT_EQ(actions_of<ui::ui_action::SocialInvitePlayer>(frame.actions).size(), c.sent ? 2u : 0u);
    // One line in either state. Connected, the command reports the invite and the panel adds
    // nothing; offline, the panel gives the reason in the log, while the command's refusal is not
    // written there.
    EXPECT_EQ(system_texts(*screen),
              c.sent ? std::vector<std::string>{"Invited bob to party."} : std::vector<std::string>{offline});
  }
}

TEST(GameScreenSlash, CommandsAnswerWithTheirTexts) {
  struct Case {
    std::string line;
    std::vector<std::string> roster;
    std::vector<std::string> system;
    std::optional<std::string> feedback;
    std::optional<std::uint8_t> action;
  };
  // Answers go to the log, refusals to the feedback line by the input. An empty last field means
  // that no action may be queued.
  const std::vector<Case> cases = {
      {"/who", {}, {"No instance players found."}, std::nullopt, std::nullopt},
      {"/who", {"Ann"}, {"--- Instance Players ---", "  Ann  Alive"}, std::nullopt, std::nullopt},
      {"/all", {}, {"Fetching online players..."}, std::nullopt, 61},
      {"/invite bob", {"Bob"}, {"Invited bob to party."}, std::nullopt, 45},
      {"/invite bo", {"Bob"}, {}, "Player 'bo' not found.", std::nullopt},
      {"/kick ann", {}, {}, "Not in a party.", std::nullopt},
      {"/quit", {}, {}, std::nullopt, 14},
      {"/admin give 3", {}, {}, std::nullopt, 1},
  };
  for (const Case& c : cases) {
    auto screen = GameScreen::create();
    for (std::size_t i = 0; i < c.roster.size(); ++i) screen->roster.push_back({10 + i, c.roster[i], true});
    Frame frame;
    submit(*screen, frame, c.line);
    // The complete list is compared, so one line too many fails as well as a missing one. The
    // invite answer repeats the name as typed, "bob", not as the roster writes it.
    EXPECT_EQ(system_texts(*screen), c.system) << c.line;
    EXPECT_EQ(screen->chat.feedback(), c.feedback) << c.line;
    ASSERT_EQ(frame.actions.size(), c.action ? 1u : 0u) << c.line;
    if (c.action) {
      EXPECT_EQ(frame.actions[0].tag(), *c.action) << c.line;
    }
  }
}

TEST(GameScreenSlash, OnlyThePartyLeaderKicksAndOnlyMembers) {
  struct Case {
    std::uint64_t leader;
    std::string name;
    std::optional<std::string> feedback;
    bool kicks;
  };
  // The local player is 7. In the first case "ann" is a member but 99 leads, so it is the
  // leadership that stops the kick. "ANN" finds "Ann" regardless of case, and "zed" is refused
  // though the leader asks.
  const Case cases[] = {{99, "ann", "Only the party leader can kick members.", false},
                        {7, "ANN", std::nullopt, true},
                        {7, "zed", "'zed' is not in your party.", false}};
  for (const Case& c : cases) {
    auto screen = GameScreen::create();
    Frame frame;
    frame.snapshot = snapshot_at(1.0f, 1.0f);
    frame.social = session::SocialSnapshot{};
    proto::PartyState party;
    party.leader_id = c.leader;
    proto::PartyMember member;
    member.user_id = 12;
    member.display_name = "Ann";
    party.members = {member};
    frame.social->party = party;
    submit(*screen, frame, "/kick " + c.name);
    EXPECT_EQ(screen->chat.feedback(), c.feedback) << c.name;
    const auto kicks = actions_of<ui::ui_action::SocialKickMember>(frame.actions);
    ASSERT_EQ(kicks.size(), c.kicks ? 1u : 0u);
    if (c.kicks) {
      // The kick uses the member's user id, 12; the typed name only serves to find it and to word
      // the answer.
      EXPECT_EQ(kicks[0]->player_id, 12u);
      EXPECT_EQ(system_texts(*screen), (std::vector<std::string>{"Kicked " + c.name + " from party."}));
    }
  }
}

TEST(GameScreenSlash, HelpListsThirteenLines) {
  auto screen = GameScreen::create();
  Frame frame;
  submit(*screen, frame, "/help");
  const auto lines = system_texts(*screen);
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines.front(), "--- Commands ---");
  // Fixed positions in the middle and the two ends pin the order of the lines without listing all
  // thirteen.
  EXPECT_EQ(lines[6], "  /admin <cmd>   Admin commands (/admin help)");
  EXPECT_EQ(lines[9], "  /p, /g, /group Switch to party chat");
  EXPECT_EQ(lines.back(), "  /t <name>      Switch to DM");
}

// The system texts the open chat draws (not their shadows), in drawing order.
std::vector<gfx::RecordingCanvas::Text> drawn_system_texts(const GameScreen& screen) {
  gfx::RecordingCanvas canvas;
  screen.chat.draw(canvas, gfx::Font::ui(), 1280.0f, 720.0f);
  std::vector<gfx::RecordingCanvas::Text> out;
  for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
    // The canvas does not record the channel, so system texts are picked by their look: size 13,
    // red below 0.8, full opacity. A change to the chat's colours or text size has to be carried
    // over here, or the list comes back wrong.
    if (text.size == 13 && text.color.r < 0.8f && !text.text.empty() && text.color.a == 1.0f) out.push_back(text);
  }
  return out;
}

// The system lines the open chat draws, oldest first, read as a player reads them:
// the pieces on one baseline joined by a space.
std::vector<std::string> drawn_system_lines(const GameScreen& screen) {
  std::vector<std::string> out;
  // Empty at first, so the first text never matches and opens a line; out.back() is therefore
  // reached only when a line exists.
  std::optional<float> baseline;
  for (const auto& text : drawn_system_texts(screen)) {
    if (baseline == text.baseline.y) {
      out.back() += " " + text.text;
    } else {
      out.push_back(text.text);
    }
    baseline = text.baseline.y;
  }
  return out;
}

void press_key(GameScreen& screen, Frame& frame, gfx::Key key) {
  frame.input.keys_pressed[0] = key;
  frame.input.keys_pressed_count = 1;
  frame.update(screen, 1.0f / 60.0f);
  // Cleared after the frame, or each later update would see the key as pressed again and scroll
  // once more.
  frame.input.keys_pressed_count = 0;
}

// The help runs past the lines the log draws; Page Up reaches its first line.
TEST(GameScreenSlash, HelpScrollsBackToItsFirstLineWithPageUp) {
  auto screen = GameScreen::create();
  Frame frame;
  submit(*screen, frame, "/help");
  frame.press(*screen, K::KeyEnter);  // open the chat again
  ASSERT_TRUE(screen->chat.open);
  // The log opens at its end. Indent and column gap are positions and not spaces in the drawn
  // texts, so the joined row has a single space between command and meaning.
  EXPECT_EQ(drawn_system_lines(*screen).back(), "/t <name> Switch to DM");
  press_key(*screen, frame, gfx::Key::PageUp);
  const std::vector<std::string> first = drawn_system_lines(*screen);
  ASSERT_EQ(first.size(), 8u);
  EXPECT_EQ(first.front(), "--- Commands ---");
  EXPECT_EQ(first[2], "/all, /who all Show all online players");
  press_key(*screen, frame, gfx::Key::PageDown);
  EXPECT_EQ(drawn_system_lines(*screen).back(), "/t <name> Switch to DM");
}

// Every command row of the help, on both pages of the log, draws its command at
// one indent and what it does at one column right of the widest command, so the
// column reads straight however the font sets the spaces.
TEST(GameScreenSlash, HelpDrawsItsCommandsAndTheirMeaningsInTwoAlignedColumns) {
  auto screen = GameScreen::create();
  Frame frame;
  submit(*screen, frame, "/help");
  frame.press(*screen, K::KeyEnter);
  const ui::FontMeasure measure(gfx::Font::ui());
  std::vector<gfx::RecordingCanvas::Text> commands;
  std::vector<gfx::RecordingCanvas::Text> meanings;
  std::vector<std::string> headings;
  for (const bool back : {false, true}) {
    if (back) press_key(*screen, frame, gfx::Key::PageUp);
    const auto drawn = drawn_system_texts(*screen);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      // Two neighbouring texts on one baseline are a command and its meaning. The inner ++i steps
      // over the meaning, which would otherwise be taken for a heading or the next command.
      if (i + 1 < drawn.size() && drawn[i + 1].baseline.y == drawn[i].baseline.y) {
        commands.push_back(drawn[i]);
        meanings.push_back(drawn[++i]);
      } else {
        headings.push_back(drawn[i].text);
      }
    }
  }
  // Seven rows on each page (three of them on both); the headings alone on their rows.
  ASSERT_EQ(commands.size(), 14u);
  // The page at the end is read first, so its heading comes before that of the first page.
  EXPECT_EQ(headings, (std::vector<std::string>{"--- Chat Channels ---", "--- Commands ---"}));
  float widest = 0.0f;
  // Measured at size 13, the size the rows are drawn in; another size would give a wrong edge for
  // the column check.
  for (const auto& command : commands) widest = std::max(widest, measure.width(command.text, 13));
  for (std::size_t i = 0; i < commands.size(); ++i) {
    SCOPED_TRACE(commands[i].text);
    EXPECT_EQ(commands[i].baseline.x, commands.front().baseline.x);
    EXPECT_EQ(meanings[i].baseline.x, meanings.front().baseline.x);
    // Compared with the widest command and not with the row's own, so the meaning clears the whole
    // command column and not just the text beside it.
    EXPECT_GT(meanings[i].baseline.x, commands[i].baseline.x + widest);
  }
  // Index 6 is the last row of the page read first, and index 7 the first row after Page Up, so
  // both ends of the help are covered.
  EXPECT_EQ(commands[6].text, "/t <name>");
  EXPECT_EQ(meanings[6].text, "Switch to DM");
  EXPECT_EQ(commands[7].text, "/, /who");
  EXPECT_EQ(meanings[7].text, "Show current instance players");
}

}  // namespace
}  // namespace ferrow::game
