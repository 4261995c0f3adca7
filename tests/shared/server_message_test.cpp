#include "ferrow/shared/proto/server_message.hpp"

#include <gtest/gtest.h>

namespace ferrow::proto {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes le(std::uint64_t value, int size) {
  Bytes out;
  for (int i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  return out;
}

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Bytes text(std::string_view s) {
  return join({le(s.size(), 8), Bytes(s.begin(), s.end())});
}

TEST(ServerMessageTest, WireImagesOfTheDecodedVariants) {
  const struct {
    const char* name;
    ServerMessage message;
    Bytes wire;
  } cases[] = {
      {"Authenticated", server_msg::Authenticated{7, "1.2"}, join({le(0, 4), le(7, 8), text("1.2")})},
      {"ConnectionRejected", server_msg::ConnectionRejected{"full"}, join({le(1, 4), text("full")})},
      {"ServerSignal", server_msg::ServerSignal{}, le(6, 4)},
      {"Ping", server_msg::Ping{0x0102030405060708}, join({le(12, 4), le(0x0102030405060708, 8)})},
      {"CraftingResult", server_msg::CraftingResult{true, std::nullopt, "Sabre"},
       join({le(19, 4), Bytes{1, 0, 1}, text("Sabre")})},
      {"CloseMenu", server_msg::CloseMenu{wire::BoundedIndex<7>(6)}, join({le(22, 4), le(6, 4)})},
      {"Roster", server_msg::Roster{{{5, "Ann", true}}},
       join({le(27, 4), le(1, 8), le(5, 8), text("Ann"), Bytes{1}})},
      {"TileDamage", server_msg::TileDamage{{{3, 4, 2}}},
       join({le(29, 4), le(1, 8), le(3, 2), le(4, 2), Bytes{2}})},
      {"PlayerFate", server_msg::PlayerFate{9, "Bo", false},
       join({le(43, 4), le(9, 8), text("Bo"), Bytes{0}})},
      {"UpdateRequired", server_msg::UpdateRequired{"0.4", "0.5", "url"},
       join({le(45, 4), text("0.4"), text("0.5"), text("url")})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encode_server_message(c.message), c.wire) << c.name;
    auto decoded = decode_server_message(c.wire);
    ASSERT_TRUE(decoded.ok()) << c.name << ": " << decoded.error().text();
    EXPECT_EQ(decoded.value(), c.message) << c.name;
    EXPECT_EQ(server_message_name(decoded.value()), c.name);
  }
}

TEST(ServerMessageTest, DecodeFailures) {
  const struct {
    const char* name;
    Bytes wire;
    std::string error;
  } cases[] = {
      {"fewer than 4 bytes", Bytes{0, 0, 0}, "io error: unexpected end of file"},
      {"index 46", le(46, 4), "invalid value: integer `46`, expected variant index 0 <= i < 46"},
      {"close menu 7", join({le(22, 4), le(7, 4)}),
       "invalid value: integer `7`, expected variant index 0 <= i < 7"},
      {"a payload not decoded yet", join({le(4, 4), le(1, 8)}),
       "server message GameEvent is not decoded by this client"},
      {"another one", le(7, 4), "server message InstancePlayerList is not decoded by this client"},
  };
  for (const auto& c : cases) {
    auto decoded = decode_server_message(c.wire);
    ASSERT_FALSE(decoded.ok()) << c.name;
    EXPECT_EQ(decoded.error().text(), c.error) << c.name;
  }
}

TEST(ServerMessageTest, BytesAfterTheMessageAreIgnored) {
  const Bytes wire = join({le(12, 4), le(5, 8), Bytes{0xFF, 0xFF}});
  auto decoded = decode_server_message(wire);
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded.value(), ServerMessage(server_msg::Ping{5}));
  EXPECT_EQ(debug_text(decoded.value()), "Ping(5)");
}

}  // namespace
}  // namespace ferrow::proto
