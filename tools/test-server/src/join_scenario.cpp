/*
 * Plays a scripted game server against one connected client and reports how it went. Once the
 * client has authenticated, run sends the join messages and then repeats one tick: read the
 * client's frames, move the world by the inputs in them, send the new state as a keyframe or a
 * delta. The previous state is the baseline of the next delta, so the order of steps in a tick
 * matters. States are also kept under a mutex for other threads to look up. A serving loop builds
 * a fresh scenario for each client.
 */
#include "ferrow/tools/join_scenario.hpp"

#include <algorithm>
#include <thread>

#include <fmt/format.h>

#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/tools/raid_world.hpp"
#include "ferrow/tools/world/raid_scenario.hpp"

#include "message_bytes.hpp"

namespace ferrow::tools {
namespace {

constexpr std::uint32_t kWorldUpdateIndex = 3;
constexpr std::uint32_t kPongIndex = 11;
constexpr std::uint32_t kPingIndex = 12;
constexpr std::uint32_t kStarterLoadoutReadyIndex = 8;

constexpr auto kAuthenticationWait = std::chrono::seconds(10);
// How often the end looks for the client's acknowledgement.
constexpr auto kAckPoll = std::chrono::milliseconds(5);
constexpr std::uint64_t kCloseCode = 0;
constexpr std::string_view kCloseReason = "scenario complete";
// A scenario that runs until the client leaves keeps only its latest snapshots.
constexpr std::size_t kKeptSnapshots = 600;
// How long a failed send waits for the client's leaving to show.
constexpr auto kLeaveWait = std::chrono::milliseconds(1000);
// How often the server that serves one client at a time looks for a new one (and at its stop flag).
constexpr auto kServePoll = std::chrono::milliseconds(50);
constexpr std::uint64_t kRaidEnemies = 12;

Bytes index_only(std::uint32_t index) {
  return wire::encode(index);
}

void sleep_until(std::chrono::steady_clock::time_point due) {
  std::this_thread::sleep_until(due);
}

bool stopped(const std::atomic<bool>* stop) {
  return stop != nullptr && stop->load();
}

}  // namespace

// An empty pacer becomes a real sleep until the due time. The options are copied into options_
// before world_ takes them by move, so options_ has to be declared ahead of world_.
JoinScenario::JoinScenario(JoinScenarioOptions options, Pacer pacer, std::unique_ptr<ScenarioHost> host)
    : options_(options),
      pacer_(pacer ? std::move(pacer) : Pacer(sleep_until)),
      host_(std::move(host)),
      world_(std::move(options)) {}

// Bodies longer than compress_above are compressed: with a limit of 1000, 1000 bytes go out as
// they are and 1001 as Lz4. The count goes up before the send, so it includes a body whose send
// fails.
Status JoinScenario::send(TestSession& session, const Bytes& message, ScenarioReport& report) const {
  const bool compress = message.size() > options_.compress_above;
  if (compress) ++report.compressed_bodies;
  return session.send_message(message, compress ? Compression::Lz4 : Compression::None);
}

Status JoinScenario::read_client(TestSession& session, ScenarioReport& report) {
  const std::vector<Bytes> frames = session.control_frames_since(control_frames_seen_);
  // Counted before the frames are handled, so a return on a failed send does not make the next
  // call read them again.
  control_frames_seen_ += frames.size();
  // A run that lasts as long as the client stays keeps no journal of it.
  if (options_.until_client_leaves) session.forget_control_frames(control_frames_seen_);
  for (const Bytes& frame : frames) {
    auto message = proto::decode_client_message(frame);
    if (!message.ok()) continue;  // the journal keeps it; the scenario only reads what it knows
    if (const auto* input = std::get_if<proto::client_msg::Input>(&message.value())) {
      pending_inputs_.push_back(*input);
    } else if (const auto* ping = std::get_if<proto::client_msg::Ping>(&message.value())) {
      FERROW_TRY(send(session, message_bytes(kPongIndex, ping->value), report));
      ++report.pings_answered;
    } else if (std::holds_alternative<proto::client_msg::Pong>(message.value())) {
      ++report.pongs_received;
    } else if (const auto* ack = std::get_if<proto::client_msg::SnapshotAck>(&message.value())) {
      // Keeps the highest tick, so a late acknowledgement cannot move it back: 10, 12, 11 leaves
      // 12.
      if (!report.last_acked_tick || ack->tick > *report.last_acked_tick) report.last_acked_tick = ack->tick;
    } else if (host_) {
      // The position is that of the last tick, since inputs from this read are not applied yet.
      // Without a host, such messages are dropped.
      for (const proto::ServerMessage& answer : host_->answer(message.value(), world_.player_position())) {
        FERROW_TRY(send(session, proto::encode_server_message(answer), report));
      }
    }
  }
  return {};
}

Result<ScenarioReport> JoinScenario::run(TestSession& session, const std::atomic<bool>* stop) {
  ScenarioReport report;
  if (!session.wait_authenticated(kAuthenticationWait)) return fail("the client did not authenticate");

  auto due = std::chrono::steady_clock::now();
  auto next_ping = due;
  std::uint64_t ping_value = 1;
  proto::WorldSnapshot previous = world_.initial_snapshot();
  {
    const std::lock_guard lock(snapshots_mutex_);
    snapshots_.emplace(previous.tick, previous);
  }
  for (const Bytes& message : world_.join_messages()) FERROW_TRY(send(session, message, report));
  // One tick: the client's messages read, the world moved, the update sent.
  const auto play_tick = [&](std::uint64_t n) -> Status {
    // A late tick does not make the next ones come in a burst.
    due = std::max(
        due + std::chrono::duration_cast<std::chrono::steady_clock::duration>(options_.tick_interval),
        std::chrono::steady_clock::now());
    // With an interval of 50 ms and the last tick due at 100, this one is due at 150. If the clock
    // already shows 400, it is due at 400 and the next one at 450.
    pacer_(due);
    FERROW_TRY(read_client(session, report));
    proto::WorldSnapshot current = world_.advance(pending_inputs_);
    pending_inputs_.clear();
    if (host_) {
      // The host gets current before it is stored and sent, and its messages reach the client
      // ahead of the update.
      for (const proto::ServerMessage& message : host_->dress(current)) {
        FERROW_TRY(send(session, proto::encode_server_message(message), report));
      }
    }
    const std::uint32_t tick = current.tick;
    if (n == 1) report.first_tick = tick;
    report.last_tick = tick;

    {
      // Kept before it goes out: the client may apply it before send returns.
      const std::lock_guard lock(snapshots_mutex_);
      snapshots_.emplace(tick, current);
      if (options_.until_client_leaves) {
        while (snapshots_.size() > kKeptSnapshots) snapshots_.erase(snapshots_.begin());
      }
    }
    // Keyframes until the client acknowledged an update: its session starts
    // over when it takes up the joined instance, and a delta needs a baseline.
    const bool acknowledged = report.last_acked_tick && *report.last_acked_tick >= report.first_tick;
    // With keyframe_every at 60, ticks 60 and 120 are keyframes; 0 turns this off and has to be
    // tested before the modulo.
    const bool keyframe =
        !acknowledged || (options_.keyframe_every != 0 && tick % options_.keyframe_every == 0);
    if (keyframe) {
      FERROW_TRY(send(session, world_update_message(proto::world_update::Keyframe{current}), report));
      ++report.keyframes_sent;
    } else if (options_.skipped_deltas.contains(tick)) {
      // Nothing is sent, yet previous still moves on below, so the next delta builds on a state
      // that was never sent. A keyframe tick goes out even when it is listed here.
      ++report.deltas_skipped;
    } else {
      const proto::DeltaWorldSnapshot delta = ScenarioWorld::delta_between(previous, current);
      FERROW_TRY(send(session, world_update_message(proto::world_update::Delta{delta}), report));
      ++report.deltas_sent;
    }
    previous = std::move(current);
    if (options_.flood) FERROW_TRY(session.send_shared_raw(options_.flood));

    const auto now = std::chrono::steady_clock::now();
    if (options_.ping_interval.count() > 0 && now >= next_ping) {
      next_ping = now + options_.ping_interval;
      FERROW_TRY(send(session, message_bytes(kPingIndex, ping_value++), report));
    }
    return {};
  };
  for (std::uint64_t n = 1; (options_.until_client_leaves || n <= options_.update_ticks) && !stopped(stop);
       ++n) {
    const Status played = play_tick(n);
    // The client leaving is the normal end of an open-ended run. A send can fail before the
    // session shows as closed, hence the wait; if the session stays open, the failure is returned
    // as an error below.
    if (options_.until_client_leaves &&
        (session.is_closed() || (!played.ok() && session.wait_closed(kLeaveWait)))) {
      return finish(report, session);
    }
    if (!played.ok()) return fail(played.error());
  }

  // The end: the client acknowledges the last update once it applied it.
  if (options_.until_client_leaves) return finish(report, session);
  const auto give_up = std::chrono::steady_clock::now() + options_.final_ack_wait;
  // Reads before it looks at the clock, so even a wait of zero gets one read. Pings are still
  // answered, but inputs just queue up, as the world no longer moves. Running out of time is not
  // an error.
  while (!stopped(stop) && !session.is_closed()) {
    FERROW_TRY(read_client(session, report));
    if (report.last_acked_tick && *report.last_acked_tick >= report.last_tick) {
      report.final_acknowledged = true;
      break;
    }
    if (std::chrono::steady_clock::now() >= give_up) break;
    std::this_thread::sleep_for(kAckPoll);
  }
  return finish(report, session);
}

// Takes the totals from the world and closes a session that is still open; the result of the close
// is ignored.
ScenarioReport JoinScenario::finish(ScenarioReport report, TestSession& session) const {
  report.inputs_applied = world_.inputs_applied();
  report.final_player_position = world_.player_position();
  if (!session.is_closed()) (void)session.close(kCloseCode, std::string(kCloseReason));
  return report;
}

// Returns a copy, so the caller can use it after the lock is released while run goes on. In an
// open-ended run, ticks older than the latest kKeptSnapshots give nullopt.
std::optional<proto::WorldSnapshot> JoinScenario::snapshot_at(std::uint32_t tick) const {
  const std::lock_guard lock(snapshots_mutex_);
  const auto found = snapshots_.find(tick);
  if (found == snapshots_.end()) return std::nullopt;
  return found->second;
}

std::optional<proto::WorldSnapshot> JoinScenario::final_snapshot() const {
  const std::lock_guard lock(snapshots_mutex_);
  if (snapshots_.empty()) return std::nullopt;
  return snapshots_.rbegin()->second;
}

// Takes the messages through the encoder and back through the decoder, so the caller gets what the
// wire bytes decode to. The given world moves on by one tick without inputs. The first message
// that does not decode ends the call with an error.
Result<std::vector<proto::ServerMessage>> opening_server_messages(ScenarioWorld& world) {
  std::vector<Bytes> bodies = world.join_messages();
  bodies.push_back(world_update_message(proto::world_update::Keyframe{world.advance({})}));
  std::vector<proto::ServerMessage> messages;
  messages.reserve(bodies.size());
  for (const Bytes& body : bodies) {
    auto decoded = proto::decode_server_message(body);
    if (!decoded.ok()) return fail(fmt::format("a scenario message does not decode: {}", decoded.error().text()));
    messages.push_back(std::move(decoded).value());
  }
  return messages;
}

JoinScenarioOptions raid_scenario_options(std::uint64_t player_id) {
  JoinScenarioOptions options;
  options.kind = ScenarioKind::Raid;
  options.player_id = player_id;
  options.map_width = kRaidMapWidth;
  options.map_height = kRaidMapHeight;
  options.enemy_count = kRaidEnemies;
  options.until_client_leaves = true;
  return options;
}

// Blocks the calling thread until stop is set. The next client is taken up after the run of the
// current one returns, and a failed run is logged without ending the loop.
void serve_clients_in_turn(TestServer& server, const JoinScenarioOptions& options,
                           const std::atomic<bool>& stop, const ScenarioLog& log,
                           const JoinScenario::Pacer& pacer) {
  while (!stop.load()) {
    const std::shared_ptr<TestSession> session = server.wait_session(kServePoll);
    if (!session) continue;
    if (log) log("client connected");
    std::unique_ptr<ScenarioHost> host;
    if (options.kind == ScenarioKind::Raid) {
      host =
          world::raid_scenario_host(options.player_id, options.instance_id, build_raid_entities().containers);
    }
    JoinScenario scenario(options, pacer, std::move(host));
    const Result<ScenarioReport> done = scenario.run(*session, &stop);
    if (!log) continue;
    if (done.ok()) {
      const ScenarioReport& report = done.value();
      log(fmt::format("client left after ticks {}-{}, {} inputs applied, player at ({:.3f}, {:.3f})",
                      report.first_tick, report.last_tick, report.inputs_applied,
                      report.final_player_position.x, report.final_player_position.y));
    } else {
      log("scenario ended: " + done.error().message());
    }
  }
}

Bytes world_update_message(const proto::WorldUpdate& update) {
  return message_bytes(kWorldUpdateIndex, update);
}

// The handler answers from the command alone, without a world. An empty result means that the
// command did not decode or has no answer here.
CommandHandler join_scenario_commands() {
  return [](std::span<const std::uint8_t> command) -> Bytes {
    auto message = proto::decode_client_message(command);
    if (!message.ok()) return {};
    if (const auto* ping = std::get_if<proto::client_msg::Ping>(&message.value())) {
      return make_body(message_bytes(kPongIndex, ping->value), Compression::None);
    }
    if (std::holds_alternative<proto::client_msg::RequestStarterLoadout>(message.value())) {
      return make_body(index_only(kStarterLoadoutReadyIndex), Compression::None);
    }
    return {};
  };
}

}  // namespace ferrow::tools
