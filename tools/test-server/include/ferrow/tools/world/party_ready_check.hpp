#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ferrow/tools/world/missions.hpp"
#include "ferrow/tools/world/stations.hpp"

// A party drop's ready check as the game server runs it. The leader's drop
// pod starts it and every member is told (PartyDropInitiated); each member's
// READY is passed on to the party (PartyDropMemberReady) and the drop
// launches a moment after all are ready (PartyDropLaunching), so that every
// client shows the last answer and the party deploying. The leader's cancel,
// or a countdown that runs out first, calls the drop off (PartyDropCancelled).
namespace ferrow::tools::world {

struct PartyMember {
  std::uint64_t player_id = 0;
  std::string display_name;
  // Played by the loopback world's social server rather than a client: the
  // world answers the ready check for it, as its client would.
  bool scripted = false;
};

// The party the player is in, as the instance router tells it.
struct PartyView {
  std::uint64_t leader_id = 0;
  std::vector<PartyMember> members;
};

class PartyReadyCheck {
 public:
  static constexpr std::uint32_t kCountdownSeconds = 30;
  // A scripted member answers READY this long after the one before it.
  static constexpr float kScriptedAnswerSeconds = 2.0f;
  // From the last READY to the launch.
  static constexpr float kDeploySeconds = 1.5f;

  // Starts the check for `party`, led by the player who asked for `launch`:
  // tells every member, the leader ready from the start. `drop_id` names the
  // drop in PartyDropLaunching.
  PartyReadyCheck(const PartyView& party, const LaunchRequest& launch, std::uint64_t drop_id, Outbox& out);

  // A member's READY.
  void ready(std::uint64_t player_id, Outbox& out);
  // A member leaves the drop; the leader leaving calls it off.
  void leave(std::uint64_t player_id, Outbox& out);
  // The leader calls the drop off.
  void cancel(Outbox& out);
  // Time passes: the scripted members answer in turn, a party all ready
  // launches once kDeploySeconds have passed, and a countdown that runs out
  // with someone not ready calls the drop off.
  void tick(float dt, Outbox& out);

  // The launch, once every member was ready; taken once.
  [[nodiscard]] std::optional<LaunchRequest> take_launch();
  // The drop launched or was called off.
  [[nodiscard]] bool over() const { return over_; }

 private:
  struct Entry {
    PartyMember member;
    bool ready = false;
    std::optional<float> answers_in;  // a scripted member's READY still to come
  };
  [[nodiscard]] bool everyone_ready() const;
  // Starts the pause before the launch once everyone is ready.
  void deploy_if_ready();
  void deploy(float dt, Outbox& out);
  void call_off(std::string reason, Outbox& out);

  std::uint64_t leader_id_ = 0;
  std::uint64_t drop_id_ = 0;
  LaunchRequest launch_;
  std::vector<Entry> entries_;
  float countdown_ = static_cast<float>(kCountdownSeconds);
  std::optional<float> deploy_in_;  // the launch to come, everyone ready
  bool over_ = false;
  bool launched_ = false;
};

}  // namespace ferrow::tools::world
