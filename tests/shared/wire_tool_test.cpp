/*
 * Runs the built ferrow-wire command-line tool and checks its output, error text and exit code.
 * Its first two arguments choose a direction and a family of messages: encode takes JSON and
 * writes raw bytes, decode takes raw bytes and writes JSON. The fixture looks for the program
 * under the build directory, so it has to be built before these tests run. Most bodies are built
 * by hand with Bytes or from_hex, so the tool is not just compared with itself; the last test does
 * feed the output of one run into the next.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/test_support/bytes.hpp"
#include "ferrow/test_support/tool_runner.hpp"
#include "ferrow/shared/proto/world_update.hpp"

namespace ferrow {
namespace {

using test::Bytes;

// Input and output are carried in std::string, which keeps its own length and so can hold the many
// zero bytes of these bodies.
std::string as_text(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

class WireToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = test::build_dir() / "tools" / "ferrow-wire" / "ferrow-wire";
    // A fatal failure in SetUp keeps the test body from running, so a missing program gives this
    // one message and not a string of failed runs.
    ASSERT_TRUE(std::filesystem::exists(tool_)) << tool_ << " is not built";
  }
  test::ToolRun run(std::vector<std::string> args, const std::string& input) {
    return test::run_tool(tool_, args, input);
  }
  std::filesystem::path tool_;
};

TEST_F(WireToolTest, EncodesConnectWithAnEmptyToken) {
  const auto result = run({"encode", "client"}, R"({"Connect": {"client_version": "0.3.2", "token": ""}})");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // Four bytes of variant index 0, a length of 5 in eight bytes, the letters of 0.3.2, and a
  // length of 0 for the empty token, which is still written.
  EXPECT_EQ(result.out, as_text(test::from_hex("00000000 0500000000000000 302e332e32 0000000000000000")));
}

TEST_F(WireToolTest, DecodesSocialServerImages) {
  // In the first body, index 26 is followed by a 0 tag for the missing party and three zero counts
  // for the empty lists. In the second, a further index 0 chooses Kicked inside the reason. In the
  // last, the count 1 opens a list with a single entry.
  const std::pair<std::vector<std::uint8_t>, std::string> cases[] = {
      {Bytes().u32(26).u8(0).u64(0).u64(0).u64(0),
       R"({"FullStateSync":{"party":null,"friends":[],"pending_invites":[],"outgoing_invites":[]}})"},
      {Bytes().u32(17).u32(0).str("Boss"), R"({"PartyDisbanded":{"reason":{"Kicked":{"by_name":"Boss"}}}})"},
      {Bytes().u32(14).u64(18446744073709551615u),
       R"({"PartyInviteCancelled":{"invite_id":18446744073709551615}})"},
      {Bytes().u32(2).u64(1).u64(3).str("A").u32(2).u8(0),
       R"({"PresenceSync":[{"user_id":3,"display_name":"A","status":"InMatch","activity":null}]})"},
  };
  for (const auto& [frame, json] : cases) {
    const auto result = run({"decode", "social-server", "--compact"}, as_text(frame));
    EXPECT_EQ(result.exit_code, 0) << result.err;
    // decode ends its document with a newline; encode adds none, since its output is compared byte
    // for byte elsewhere.
    EXPECT_EQ(result.out, json + "\n");
  }
}

TEST_F(WireToolTest, DeltaRecordsPrintOnlyTheirPresentFields) {
  proto::DeltaWorldSnapshot delta;
  delta.tick = 9;
  delta.local_player.entity_id = 40;
  delta.local_player.health = 5;
  // Assigning an empty std::optional<float> makes the field present without a value, and it prints
  // as null. A field that is not assigned at all is left out of the record.
  delta.local_player.shield_current = std::optional<float>();
  proto::TurretDelta turret;
  turret.entity_id = 7;
  turret.setup_progress = std::optional<float>(0.5f);
  // The list holds one changed entry and one removal; the removal carries just the id, 8.
  delta.turrets = {proto::delta_entry::Delta<proto::TurretDelta>{proto::EntryRecord<proto::TurretDelta>(turret)}, proto::delta_entry::Removed{8}};
  const auto body = proto::encode_server_message(
      proto::server_msg::WorldUpdate{proto::Shared<proto::WorldUpdate>(proto::world_update::Delta{delta})});
  const auto result = run({"decode", "server", "--compact"}, as_text(body));
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // instance_id was not set above and still prints as 0, so the rule of leaving out absent fields
  // does not apply to it.
  EXPECT_TRUE(result.out.starts_with(R"({"WorldUpdate":{"Delta":{"instance_id":0,"tick":9,)")) << result.out;
  // The closing brace belongs to the searched text, so an extra field after shield_current would
  // break the match. The rest of the snapshot is left open.
  EXPECT_NE(result.out.find(R"("local_player":{"entity_id":40,"health":5,"shield_current":null})"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find(R"("turrets":[{"Delta":{"entity_id":7,"setup_progress":0.5}},{"Removed":8}])"),
            std::string::npos)
      << result.out;
}

TEST_F(WireToolTest, DecodesServerMessagesWithMenus) {
  // The indexes nest: 21 picks MenuStateUpdated, 3 its target and 11 its state, followed by two
  // bools. In ActionResult the 0 after the success byte is the missing message, and the 1 after
  // that is the tag of updated_state, whose index 0 prints as "Empty".
  const std::pair<std::vector<std::uint8_t>, std::string> cases[] = {
      {Bytes().u32(21).u32(3).u32(11).u8(1).u8(0),
       R"({"MenuStateUpdated":{"target":"Inventory","state":{"HackTerminal":{"door_locked":true,"hack_in_progress":false}}}})"},
      {Bytes().u32(23).u64(3).u8(1).u8(0).u8(1).u32(0),
       R"({"ActionResult":{"action_id":3,"success":true,"message":null,"updated_state":"Empty"}})"},
      {Bytes().u32(17).u32(12), R"({"MissionAbandoned":{"mission":"ShorePatch"}})"},
  };
  for (const auto& [body, json] : cases) {
    const auto result = run({"decode", "server", "--compact"}, as_text(body));
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, json + "\n");
    // A test server writes the same body from the JSON.
    const auto encoded = run({"encode", "server"}, json);
    EXPECT_EQ(encoded.exit_code, 0) << encoded.err;
    EXPECT_EQ(encoded.out, as_text(body));
  }
}

TEST_F(WireToolTest, FailuresExitWithOneAndATextOnStandardError) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string error;
  };
  // Several bodies use the first index past the end, at different depths: 21, 3, 14 gets through
  // the message and the target and fails at the menu state. Expected texts are prefixes, but one
  // that ends in a newline also fixes the end of its line.
  const Case cases[] = {
      {{"decode", "social-server"},
       as_text(Bytes().u32(27)),
       "invalid value: integer `27`, expected variant index 0 <= i < 27\n"},
      {{"decode", "social-server"}, "\x01\x00", "io error: unexpected end of file\n"},
      {{"decode", "server"},
       as_text(Bytes().u32(46)),
       "invalid value: integer `46`, expected variant index 0 <= i < 46\n"},
      {{"decode", "server"},
       as_text(Bytes().u32(21).u32(3).u32(14)),
       "invalid value: integer `14`, expected variant index 0 <= i < 14\n"},
      {{"decode", "server"},
       as_text(Bytes().u32(35).u32(12)),
       "invalid value: integer `12`, expected variant index 0 <= i < 12\n"},
      {{"decode", "server"},
       as_text(Bytes().u32(3).u32(2)),
       "invalid value: integer `2`, expected variant index 0 <= i < 2\n"},
      {{"encode", "client"},
       R"({"Reload": {}})",
       "$: \"Reload\" carries nothing: write it as the string \"Reload\"\n"},
      {{"encode", "client"}, "{", "Invalid JSON: "},
      {{"encode", "server"}, R"({"Ping": -1})", "$.Ping: "},
  };
  for (const auto& c : cases) {
    const auto result = run(c.args, c.input);
    EXPECT_EQ(result.exit_code, 1) << c.args[0] << " " << c.args[1];
    EXPECT_TRUE(result.err.starts_with(c.error)) << result.err;
    // Nothing may reach standard output on a failure, or a program reading it could take part of a
    // document for a whole one.
    EXPECT_TRUE(result.out.empty()) << result.out;
  }
}

TEST_F(WireToolTest, EncodeThenDecodeGivesTheSameDocument) {
  const std::string json =
      R"({"SendChat":{"target":{"Direct":{"target_id":5}},"content":"h\u00e9llo \"you\""}})";
  const auto body = run({"encode", "social-client"}, json);
  ASSERT_EQ(body.exit_code, 0) << body.err;
  const auto back = run({"decode", "social-client", "--compact"}, body.out);
  ASSERT_EQ(back.exit_code, 0) << back.err;
  EXPECT_EQ(back.out,
            "{\"SendChat\":{\"target\":{\"Direct\":{\"target_id\":5}},\"content\":\"h\xc3\xa9llo "
            "\\\"you\\\"\"}}\n");
}

}  // namespace
}  // namespace ferrow
