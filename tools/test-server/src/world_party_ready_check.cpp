/*
 * Holds the vote before a party drops into a raid, from the leader's launch to a deployment or a
 * cancellation. The constructor announces the drop, ready() and leave() change who is still
 * awaited, and tick() drives all the timing. Once everyone is ready, deploy_in_ takes over from
 * the countdown. over_ marks either ending and silences later calls, and after a launch the owner
 * collects the request through take_launch().
 */
#include "ferrow/tools/world/party_ready_check.hpp"

#include <algorithm>
#include <utility>

#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/tools/world/menus.hpp"

namespace ferrow::tools::world {
namespace {

constexpr std::string_view kLeaderCancelled = "The party leader called off the drop";
constexpr std::string_view kNotReadyInTime = "Not everyone was ready in time";

}  // namespace

PartyReadyCheck::PartyReadyCheck(const PartyView& party, const LaunchRequest& launch, std::uint64_t drop_id,
                                 Outbox& out)
    : leader_id_(party.leader_id), drop_id_(drop_id), launch_(launch) {
  proto::server_msg::PartyDropInitiated initiated;
  initiated.map_template = launch.map;
  initiated.leader_id = party.leader_id;
  initiated.countdown = kCountdownSeconds;
  if (launch.region != 0) {
    initiated.drop_target = proto::drop_target::Region{proto::RegionId{launch.region}};
  } else {
    initiated.drop_target = proto::drop_target::MapDefault{};
  }
  // The ready check names the zone as the leader's picker showed it.
  initiated.map_name = drop_zone_label(launch.map, launch.region);
  float answer_at = 0.0f;
  for (const PartyMember& member : party.members) {
    // The leader counts as ready from the start, having asked for the drop.
    Entry entry{member, member.player_id == party.leader_id, std::nullopt};
    if (!entry.ready && member.scripted) {
      // Scripted members answer one after another: the second waits twice as long as the first.
      answer_at += kScriptedAnswerSeconds;
      entry.answers_in = answer_at;
    }
    initiated.members.push_back({member.player_id, member.display_name, entry.ready});
    entries_.push_back(std::move(entry));
  }
  out.emplace_back(std::move(initiated));
}

bool PartyReadyCheck::everyone_ready() const {
  return std::all_of(entries_.begin(), entries_.end(), [](const Entry& entry) { return entry.ready; });
}

void PartyReadyCheck::deploy_if_ready() {
  // A deployment already running is not restarted, so a member leaving meanwhile does not prolong
  // it.
  if (over_ || deploy_in_ || !everyone_ready()) return;
  deploy_in_ = kDeploySeconds;
}

// Needs deploy_in_ to be set, which tick() checks beforehand.
void PartyReadyCheck::deploy(float dt, Outbox& out) {
  *deploy_in_ -= dt;
  if (*deploy_in_ > 0.0f) return;
  over_ = true;
  launched_ = true;
  out.emplace_back(proto::server_msg::PartyDropLaunching{drop_id_});
}

// The first ending wins: after a launch or an earlier cancellation no further message is sent.
void PartyReadyCheck::call_off(std::string reason, Outbox& out) {
  if (over_) return;
  over_ = true;
  out.emplace_back(proto::server_msg::PartyDropCancelled{std::move(reason)});
}

void PartyReadyCheck::ready(std::uint64_t player_id, Outbox& out) {
  if (over_) return;
  for (Entry& entry : entries_) {
    // A repeated answer is ignored, so each member is announced as ready once.
    if (entry.member.player_id != player_id || entry.ready) continue;
    entry.ready = true;
    entry.answers_in.reset();
    out.emplace_back(proto::server_msg::PartyDropMemberReady{player_id});
  }
  deploy_if_ready();
}

void PartyReadyCheck::leave(std::uint64_t player_id, Outbox& out) {
  if (over_) return;
  // Without its leader the drop ends for everyone, even while the deployment is running.
  if (player_id == leader_id_) {
    call_off(std::string(kLeaderCancelled), out);
    return;
  }
  const auto gone = std::remove_if(entries_.begin(), entries_.end(),
                                   [player_id](const Entry& entry) { return entry.member.player_id == player_id; });
  if (gone == entries_.end()) return;
  entries_.erase(gone, entries_.end());
  out.emplace_back(proto::server_msg::PartyDropMemberLeft{player_id});
  // The one who left may have been the last still awaited.
  deploy_if_ready();
}

void PartyReadyCheck::cancel(Outbox& out) {
  call_off(std::string(kLeaderCancelled), out);
}

void PartyReadyCheck::tick(float dt, Outbox& out) {
  // Written this way the test also turns away a NaN step, which would spoil the timers.
  if (over_ || !(dt > 0.0f)) return;
  if (deploy_in_) {
    deploy(dt, out);
    return;
  }
  for (Entry& entry : entries_) {
    if (!entry.answers_in) continue;
    *entry.answers_in -= dt;
    // ready() changes entries but never adds or removes any, so the loop may go on.
    if (*entry.answers_in <= 0.0f) ready(entry.member.player_id, out);
  }
  if (deploy_in_) return;  // everyone answered in time
  countdown_ -= dt;
  // Comes after the answers, so a last answer falling in the same step as the deadline still saves
  // the drop.
  if (countdown_ <= 0.0f) call_off(std::string(kNotReadyInTime), out);
}

// Hands the request out once; clearing the flag keeps a second call from launching the same drop
// again.
std::optional<LaunchRequest> PartyReadyCheck::take_launch() {
  if (!launched_) return std::nullopt;
  launched_ = false;
  return launch_;
}

}  // namespace ferrow::tools::world
