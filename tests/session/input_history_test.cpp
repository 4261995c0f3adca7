/*
 * Tests the record of predicted inputs that are kept until the server acknowledges them. Each push
 * adds the newest record, an acknowledged sequence trims from the oldest end, and drop_newest
 * removes from the other end. Sequences are 32-bit numbers that wrap, so newer cannot simply mean
 * greater.
 */
#include "ferrow/session/input_history.hpp"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace ferrow::session {
namespace {

// Fills a history in the given order. Only the sequences matter to these tests, so the other
// fields hold fixed values.
InputHistory history_of(const std::vector<std::uint32_t>& sequences) {
  InputHistory history;
  for (const std::uint32_t s : sequences) {
    history.push(InputRecord{.predicted_position = {},
                             .predicted_velocity = {},
                             .sequence = s,
                             .input = MoveInput{.sequence = s, .direction = {1.0f, 0.0f}}});
  }
  return history;
}

std::vector<std::uint32_t> sequences(const InputHistory& history) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < history.size(); ++i) out.push_back(history[i].sequence);
  return out;
}

// Lets the list of selected inputs and the history itself be compared in the same form.
std::vector<std::uint32_t> sequences(const std::vector<MoveInput>& inputs) {
  std::vector<std::uint32_t> out;
  for (const MoveInput& input : inputs) out.push_back(input.sequence);
  return out;
}

// The highest sequence; the one after it is 0.
constexpr std::uint32_t kTop = 0xFFFFFFFFu;

TEST(InputHistoryTest, InputsAfterAnAcknowledgedSequenceAndTrimming) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> history;
    std::uint32_t acked;
    std::vector<std::uint32_t> newer;
  };
  const Case cases[] = {
      {"ack 10 keeps 11 and later", {8, 9, 10, 11, 12}, 10, {11, 12}},
      {"nothing acknowledged yet", {1, 2, 3}, 0, {1, 2, 3}},
      {"everything acknowledged", {1, 2, 3}, 3, {}},
      {"an ack ahead of the history", {1, 2, 3}, 9, {}},
      {"sequences wrapping past the top stay newer",
       {kTop - 1, kTop, 0, 1},
       kTop - 2,
       {kTop - 1, kTop, 0, 1}},
      {"ack at the top keeps the wrapped ones", {kTop - 1, kTop, 0, 1}, kTop, {0, 1}},
      {"ack just past the wrap", {kTop - 1, kTop, 0, 1}, 0, {1}},
  };
  // Across the wrap, 0 is three steps after kTop - 2 and counts as newer, although it is the
  // smaller number.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputHistory history = history_of(c.history);
    // Selecting must leave the history alone, because the same history is trimmed next. Both have
    // to agree on what is newer.
    EXPECT_EQ(sequences(inputs_after_sequence(history, c.acked)), c.newer);
    history.trim_acknowledged(c.acked);
    EXPECT_EQ(sequences(history), c.newer);
  }
}

TEST(InputHistoryTest, TrimStopsAtTheFirstNewerRecord) {
  // Trimming walks from the oldest and stops at the first record still newer,
  // even when an older sequence follows it.
  InputHistory history = history_of({5, 9, 7});
  history.trim_acknowledged(6);
  EXPECT_EQ(sequences(history), (std::vector<std::uint32_t>{9, 7}));
}

TEST(InputHistoryTest, HoldsTheNewest120AndDropsNewestOnRequest) {
  std::vector<std::uint32_t> all;
  for (std::uint32_t s = 1; s <= 130; ++s) all.push_back(s);
  InputHistory history = history_of(all);
  // Of 130 pushes the first 10 fall out, so the oldest left is 11.
  ASSERT_EQ(history.size(), kInputHistoryLimit);
  EXPECT_EQ(history[0].sequence, 11u);
  EXPECT_EQ(history.newest().sequence, 130u);

  history.drop_newest(7);
  // 120 - 7 = 113 records remain, and the newest goes from 130 back to 123.
  EXPECT_EQ(history.size(), 113u);
  EXPECT_EQ(history.newest().sequence, 123u);
  // A jump from 123 to 200 is accepted; sequences need not be consecutive.
  history.push(InputRecord{.predicted_position = {}, .predicted_velocity = {}, .sequence = 200, .input = {}});
  EXPECT_EQ(history.newest().sequence, 200u);
  EXPECT_EQ(history[0].sequence, 11u);

  // Asking to drop more than there is empties the history.
  history.drop_newest(1000);
  EXPECT_TRUE(history.empty());
}

}  // namespace
}  // namespace ferrow::session
