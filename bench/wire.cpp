// Encoding the per-step input message and decoding a full social state sync.
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/social.hpp"

namespace {

using namespace ferrow;

// Times two client message encoders and the decoder of a full social sync. Each case builds its
// message once, before the timed loop, so the loop holds little more than the encode or decode
// call. The decode case needs a real frame, so it first runs the social snapshot through the
// matching encoder and then decodes those same bytes on each pass.
constexpr int kFriends = 100;
constexpr int kPartyMembers = 4;
constexpr int kInvites = 5;

// A player's social state as the server sends it after sign-in: a party of
// four, a hundred friends, a few invites each way.
proto::social_server::FullStateSync social_snapshot() {
  proto::social_server::FullStateSync sync;
  // The 7 is also the id of the first member added below, whose ids run from 7 to 10.
  proto::PartyState party{1001, 7, {}, 4};
  for (int i = 0; i < kPartyMembers; ++i) {
    party.members.push_back(
        {static_cast<std::uint64_t>(7 + i), "Member " + std::to_string(i), proto::PresenceStatus::InHideout});
  }
  sync.party = party;
  for (int i = 0; i < kFriends; ++i) {
    // Every third friend, starting with the first, has no online status: 34 of the 100 lack the
    // optional value and 66 carry it, so the decoder meets both forms.
    sync.friends.push_back({static_cast<std::uint64_t>(5000 + i), "Friend number " + std::to_string(i),
                            proto::FriendshipStatus::Accepted,
                            i % 3 == 0 ? std::nullopt : std::optional(proto::OnlineStatus::InMatch)});
  }
  for (int i = 0; i < kInvites; ++i) {
    sync.pending_invites.push_back(
        {static_cast<std::uint64_t>(i), 6000u + i, "Inviter", proto::InviteType::Party});
    sync.outgoing_invites.push_back({static_cast<std::uint64_t>(100 + i), 7000u + i, "Invitee",
                                     1700000000u + i, proto::InviteType::Hideout});
  }
  return sync;
}

void BM_EncodeInput(benchmark::State& state) {
  // Both components are about 0.7071 in size, so the diagonal has length 1 (0.5 + 0.5).
  const proto::ClientMessage input = proto::client_msg::Input{4711, {0.70710677f, -0.70710677f}, 0x3};
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto body = proto::encode_client_message(input);
    bytes += body.size();
    benchmark::DoNotOptimize(body.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_EncodeInput);

void BM_EncodeAimUpdate(benchmark::State& state) {
  const proto::ClientMessage aim = proto::client_msg::AimUpdate{4712, 1.25f, {103.5f, 88.25f}};
  for (auto _ : state) {
    auto body = proto::encode_client_message(aim);
    benchmark::DoNotOptimize(body.data());
  }
}
BENCHMARK(BM_EncodeAimUpdate);

void BM_DecodeSocialSnapshot(benchmark::State& state) {
  const auto frame = proto::encode_social_server_message(social_snapshot());
  for (auto _ : state) {
    auto message = proto::decode_social_message(frame);
    benchmark::DoNotOptimize(message);
  }
  // Each pass reads the whole frame, so the total is passes times frame size.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame.size()));
  state.counters["frame_bytes"] = static_cast<double>(frame.size());
}
BENCHMARK(BM_DecodeSocialSnapshot);

}  // namespace
