#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/session/instance_fsm.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/map_data.hpp"

// Shared pieces of the instance state machine and orchestrator tests.
namespace ferrow::session::fsm_test {

// The instance the player is in, another one, and the destination a move expects.
inline constexpr std::uint64_t kCurrentInstance = 7;
inline constexpr std::uint64_t kOtherInstance = 8;
inline constexpr std::uint64_t kExpectedInstance = 9;

// Recaps with something in them, so that a lost or swapped recap shows.
inline DeathRecap death_recap() {
  DeathRecap recap;
  recap.enemies_eliminated = 3;
  recap.items_collected = 4;
  recap.time_survived = 312.5f;
  recap.cause_of_death = "Sentry turret";
  recap.kills_by_type = {{"Drone", 2}, {"Raider", 1}};
  return recap;
}

inline ExtractionRecap extraction_recap() {
  ExtractionRecap recap;
  recap.total_kills = 5;
  recap.time_in_match = 901.25f;
  recap.kills_by_type = {{"Raider", 5}};
  return recap;
}

// A snapshot that names its instance, so one can tell where it went.
inline proto::WorldSnapshot snapshot_of(std::uint64_t instance_id) {
  proto::WorldSnapshot snapshot;
  snapshot.instance_id = instance_id;
  snapshot.tick = 1000 + static_cast<std::uint32_t>(instance_id);
  snapshot.in_match = instance_id % 2 == 1;
  return snapshot;
}

inline MapHandle map_with_seed(std::uint64_t seed) {
  auto map = std::make_shared<MapData>();
  map->seed = seed;
  return map;
}

inline session::fsm_event::InstanceJoined joined(std::uint64_t instance_id) {
  return session::fsm_event::InstanceJoined{snapshot_of(instance_id), instance_id};
}

inline std::vector<std::string_view> names_of(const std::vector<FsmEffect>& effects) {
  std::vector<std::string_view> names;
  names.reserve(effects.size());
  for (const auto& effect : effects) names.push_back(effect_name(effect));
  return names;
}

// The states a test starts from, each reached through events only.
enum class Start : std::uint8_t {
  Disconnected,
  InInstance,              // instance 7
  InDeathOutro,            // died in 7: death recap and frozen map stored
  InExtractionOutro,       // extracted from 7
  ShowingDeathRecap,       // the recap screen of the death in 7
  ShowingExtractionRecap,  // the recap screen of the extraction from 7
  AwaitingInstance,        // after the death recap: the recap is still stored
  Transitioning,           // from 7, no destination expected
  TransitioningExpecting,  // from 7, expecting instance 9
  Error,                   // a fatal error during the death recap: recap and frozen map kept
};

inline std::string_view start_name(Start start) {
  constexpr std::string_view kNames[] = {
      "Disconnected",           "InInstance",
      "InDeathOutro",           "InExtractionOutro",
      "ShowingDeathRecap",      "ShowingExtractionRecap",
      "AwaitingInstance",       "Transitioning",
      "TransitioningExpecting", "Error",
  };
  return kNames[static_cast<std::size_t>(start)];
}

inline constexpr std::string_view kFatalLabel = "fatal_label";

// A machine in `start`, with `map` as the session's current map.
inline InstanceFsm fsm_in(Start start, const MapHandle& map) {
  InstanceFsm fsm;
  fsm.set_map(map);
  const auto feed = [&fsm](FsmEvent event) { (void)fsm.handle_event(std::move(event)); };
  if (start == Start::Disconnected) return fsm;
  feed(joined(kCurrentInstance));
  switch (start) {
    case Start::InDeathOutro: feed(session::fsm_event::PlayerDied{death_recap()}); break;
    case Start::InExtractionOutro: feed(session::fsm_event::PlayerExtracted{extraction_recap()}); break;
    case Start::ShowingDeathRecap:
    case Start::AwaitingInstance:
    case Start::Error:
      feed(session::fsm_event::PlayerDied{death_recap()});
      feed(session::fsm_event::OutroFinished{});
      if (start == Start::AwaitingInstance) feed(session::fsm_event::RecapDismissed{});
      if (start == Start::Error) feed(session::fsm_event::Fatal{"boom", kFatalLabel});
      break;
    case Start::ShowingExtractionRecap:
      feed(session::fsm_event::PlayerExtracted{extraction_recap()});
      feed(session::fsm_event::OutroFinished{});
      break;
    case Start::Transitioning:
      feed(session::fsm_event::TransitionStarted{std::nullopt, session::instance_target::Unknown{}});
      break;
    case Start::TransitioningExpecting:
      feed(session::fsm_event::TransitionStarted{kExpectedInstance, session::instance_target::Unknown{}});
      break;
    default: break;
  }
  return fsm;
}

}  // namespace ferrow::session::fsm_test
