/*
 * Runs the two kinds of instance a player can be in, the hideout and the raid, each as a loop on
 * the calling thread until the link closes or a stop is asked for. InstanceRun reads the client,
 * advances the world, lets the derived run step its timers and dress the snapshot, then sends
 * answers and the world update, in that order. The player's lasting state is shared between runs
 * and touched under its mutex, whereas the items in a raid live in a copy of the run. Router
 * questions go to other threads and are polled once a tick.
 */
#include "world_runs.hpp"
#include <utility>

#include <algorithm>
#include <cmath>
#include <future>
#include <optional>
#include <thread>

#include <fmt/format.h>

#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/item_stats.hpp"
#include "ferrow/shared/prop_kind.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/tools/join_scenario.hpp"
#include "ferrow/tools/raid_world.hpp"
#include "ferrow/tools/world/floor_pile.hpp"
#include "ferrow/tools/world/hideout_map.hpp"
#include "ferrow/tools/world/home_delivery.hpp"
#include "ferrow/tools/world/menus.hpp"
#include "ferrow/tools/world/party_ready_check.hpp"
#include "ferrow/tools/world/quick_slots.hpp"
#include "ferrow/tools/world/raid_leave.hpp"
#include "ferrow/tools/world/raid_loot.hpp"
#include "ferrow/tools/world/raid_rules.hpp"
#include "ferrow/tools/world/stations.hpp"
#include "ferrow/tools/world/visitor_inventory.hpp"
#include "ferrow/tools/world/weapon_rules.hpp"

namespace ferrow::tools::world {
namespace {

namespace msg = proto::client_msg;

// After a failed send, how long the link may take to report itself closed before the failure
// counts as an error.
constexpr auto kLeaveWait = std::chrono::milliseconds(1000);
constexpr auto kPingInterval = std::chrono::seconds(1);
// A message of exactly 512 bytes still goes out plain; 513 are compressed.
constexpr std::size_t kCompressAbove = 512;
// At 60 ticks a second this is a full snapshot about every 2.1 seconds, even for a client that
// keeps up.
constexpr std::uint32_t kKeyframeEvery = 128;
// A client whose acknowledgements fall this far behind gets keyframes again:
// taking up a joined instance drops its baseline, and deltas need one.
constexpr std::uint32_t kAckLagTicks = 30;
// Pings and pongs are put together by hand in `index_with`, so these two must match the places of
// those messages in the server's message list.
constexpr std::uint32_t kPongIndex = 11;
constexpr std::uint32_t kPingIndex = 12;
constexpr std::int32_t kPlayerHealth = 100;
// Nothing in the loopback world hurts the player.
constexpr Vitals kUnhurt{kPlayerHealth, kPlayerHealth, false};
// A launch pad's use point lies at the middle of its 3 x 3 tiles.
constexpr float kPadMiddle = 1.5f;
constexpr std::string_view kPadPrompt = "Extraction pad";
// The channelled action the player's HUD shows while a jam is cleared.
constexpr std::uint32_t kClearingJamAction = 10;
constexpr std::string_view kCauseOfDeath = "Flatlined on command";
// A party leader stands a step east of where the visitor comes in.
constexpr Vec2 kHostOffset{2.0f, 0.0f};
constexpr float kRenderScale = 1.0f;

Bytes encode(const proto::ServerMessage& message) {
  return proto::encode_server_message(message);
}

Bytes index_with(std::uint32_t index, std::uint64_t value) {
  // A message is its index followed by its body, and here the body is the one number.
  Bytes out = wire::encode(index);
  const Bytes body = wire::encode(value);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// The game loop of one instance: the world moves 60 times a second by the
// client's inputs, the client's requests are served between ticks, and every
// tick goes out as a keyframe or a delta.
class InstanceRun {
 public:
  InstanceRun(RunContext context, JoinScenarioOptions world)
      : context_(std::move(context)), world_(std::move(world)) {}
  virtual ~InstanceRun() = default;
  InstanceRun(const InstanceRun&) = delete;
  InstanceRun& operator=(const InstanceRun&) = delete;

  Status run(const std::atomic<bool>& stop) {
    TestSession& session = context_.session;
    proto::WorldSnapshot previous = world_.initial_snapshot();
    Outbox missions;
    {
      // Held only while the state is read. The sends below can take their time without keeping
      // other users of the player waiting.
      const std::lock_guard lock(context_.player->mutex);
      dress(previous, context_.player->state);
      missions = missions_on_join(context_.player->state);
    }
    for (const Bytes& message : world_.join_messages(previous)) FERROW_TRY(send(message));
    // The player's missions follow the player into every instance.
    FERROW_TRY(send_all(missions));
    auto due = std::chrono::steady_clock::now();
    auto next_ping = due;
    std::uint64_t ping_value = 1;
    std::optional<std::uint32_t> first_tick;
    while (!stop.load() && !session.is_closed()) {
      // A late tick moves the schedule on and is not made up for. With a tick of 16 ms due at 100
      // and a clock already at 150, the next one is due at 150 and then at 166, with no burst of
      // ticks in between.
      due = std::max(due + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               context_.options.tick_interval),
                     std::chrono::steady_clock::now());
      std::this_thread::sleep_until(due);
      Outbox out;
      // Comes first so that inputs which just arrived move the player in this very tick. It takes
      // the player's lock itself and so stays outside the locked block below.
      read_client(out);
      proto::WorldSnapshot current =
          world_.advance(moving() ? inputs_ : std::vector<msg::Input>{}, speed_factor());
      // Cleared whether or not they were used, so inputs sent while `moving` is false are dropped
      // and not replayed later.
      inputs_.clear();
      {
        const std::lock_guard lock(context_.player->mutex);
        // Stepping before dressing lets the snapshot show what this tick's timers changed.
        step(context_.player->state, 1.0f / kTicksPerSecond, out);
        dress(current, context_.player->state);
      }
      if (!first_tick) first_tick = current.tick;
      Status sent = send_all(out);
      // Acknowledgements below the first tick belong to an earlier instance and do not count. With
      // a first tick of 1000 and a last acknowledgement of 1010, tick 1040 is 30 behind and still
      // gets a delta; tick 1041 gets a keyframe.
      const bool keeping_up =
          last_ack_ && *last_ack_ >= *first_tick && current.tick - *last_ack_ <= kAckLagTicks;
      if (sent.ok()) {
        if (!keeping_up || current.tick % kKeyframeEvery == 0) {
          sent = send(world_update_message(proto::world_update::Keyframe{current}));
        } else {
          // The delta is taken against the tick sent just before, not against the one last
          // acknowledged.
          sent = send(world_update_message(
              proto::world_update::Delta{ScenarioWorld::delta_between(previous, current)}));
        }
      }
      const auto now = std::chrono::steady_clock::now();
      if (sent.ok() && now >= next_ping) {
        next_ping = now + kPingInterval;
        sent = send(index_with(kPingIndex, ping_value++));
      }
      if (!sent.ok()) {
        // A send that fails because the client went away is a normal end of the run. Only a link
        // that stays open after the failure makes it an error.
        if (session.wait_closed(kLeaveWait)) break;
        return sent;
      }
      // The dressed snapshot is kept, since it is what the client received and what the next delta
      // builds on.
      previous = std::move(current);
    }
    if (!session.is_closed()) (void)session.close(0, "instance closed");
    return {};
  }

 protected:
  // A request of the client on the control stream or as a session command.
  virtual void on_request(PlayerState& state, const proto::ClientMessage& message, Outbox& out) = 0;
  // Puts the player's own state into the tick's snapshot.
  virtual void dress(proto::WorldSnapshot& snapshot, const PlayerState& state) = 0;
  // Time passes for the instance's own timers.
  virtual void step(PlayerState& state, float dt, Outbox& out) = 0;
  // Whether the client's inputs move the player.
  [[nodiscard]] virtual bool moving() const { return true; }
  // The share of the full speed they move it at.
  [[nodiscard]] virtual float speed_factor() const { return 1.0f; }

  // The parts of the player record every instance shows the same way.
  void dress_player(proto::PlayerSnapshot& player, const PlayerState& state, const PlayerState& carried) {
    player.display_name = state.display_name;
    // The lists are copied only when the version moved, and are otherwise shared from tick to
    // tick. Whatever changes the backpack or equipment must therefore raise `inventory_version`,
    // or the client goes on seeing the old items.
    if (!shared_inventory_ || carried.inventory_version != dressed_version_) {
      shared_inventory_ = proto::SharedInventory(carried.backpack.items);
      shared_equipment_ = proto::SharedEquipment(carried.equipment);
      dressed_version_ = carried.inventory_version;
    }
    player.inventory_version = carried.inventory_version;
    player.equipment_version = carried.inventory_version;
    player.inventory = shared_inventory_;
    player.equipment = shared_equipment_;
    player.quick_slots = quick_slot_summaries(carried);
    player.health = kPlayerHealth;
    player.max_health = kPlayerHealth;
    player.carry_weight = carried_weight(carried);
    player.max_carry_weight = kMaxCarryWeight;
    player.weapon_type = equipped_weapon(carried);
    // Without figures for a weapon the four fields keep what the world put there.
    if (const std::optional<WeaponFigures> weapon = weapon_figures(carried)) {
      player.weapon_clip_size = weapon->magazine_size;
      player.weapon_ammo_clip = weapon->magazine;
      player.loaded_ammo_type = weapon->ammo;
      player.loaded_ammo_available = weapon->reserve;
    }
  }

  // The player's own line of the chat comes back to the player.
  static void echo_chat(const PlayerState& state, const std::string& text, Outbox& out) {
    proto::server_msg::ChatMessage line;
    line.sender_id = state.player_id;
    line.sender_name = state.display_name;
    line.text = text;
    out.emplace_back(std::move(line));
  }

  // Where the pointer last aimed, as the client's aim updates say.
  [[nodiscard]] const std::optional<Vec2>& aim() const { return aim_; }

  // Asks the router for the player's next ticket off this thread; `poll_move`
  // sends the client there once it came.
  void request_move(TicketRequest request) {
    // One move at a time, and none after a ticket was granted, as the client has by then been told
    // where to go.
    if (pending_move_.valid() || moved_) return;
    const TicketSource source = context_.options.tickets;
    // The thread works on copies of the source and the request and touches nothing of the run. The
    // future of std::async waits in its destructor, so a run that ends with a question open stays
    // until the answer is in.
    pending_move_ =
        std::async(std::launch::async, [source, request = std::move(request)]() -> Result<TicketGrant> {
          // A missing router takes the same way as a refused ticket: `poll_move` logs it and tells
          // the player.
          if (!source) return fail("no instance router");
          return source(request);
        });
  }

  void poll_move(Outbox& out) {
    // A wait of zero seconds only asks whether the answer is there, so the tick is not held up.
    if (!pending_move_.valid() ||
        pending_move_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      return;
    }
    // Taking the result leaves the future empty, which is what allows another request after a
    // failure.
    Result<TicketGrant> grant = pending_move_.get();
    if (!grant.ok()) {
      log(fmt::format("no ticket for player {}: {}", context_.ticket.player_id, grant.error().message()));
      out.push_back(notice("The instance router did not answer", grant.error().message()));
      on_move_failed();
      return;
    }
    moved_ = true;
    out.emplace_back(proto::server_msg::ConnectToInstance{grant->address, grant->token, next_label_});
  }

  // Lets a derived run take back its note that it already asked, so the player can try again.
  virtual void on_move_failed() {}

  void log(const std::string& line) const {
    if (context_.options.log) context_.options.log(line);
  }

  RunContext context_;
  ScenarioWorld world_;
  std::string next_label_;

 private:
  Status send(const Bytes& message) {
    const bool compress = message.size() > kCompressAbove;
    return context_.session.send_message(message, compress ? Compression::Lz4 : Compression::None);
  }

  Status send_all(const Outbox& out) {
    for (const proto::ServerMessage& message : out) FERROW_TRY(send(encode(message)));
    return {};
  }

  void read_client(Outbox& out) {
    TestSession& session = context_.session;
    std::vector<proto::ClientMessage> requests;
    // The counter runs over all frames since the session began, including those forgotten below.
    const std::vector<Bytes> frames = session.control_frames_since(frames_seen_);
    frames_seen_ += frames.size();
    session.forget_control_frames(frames_seen_);  // a stay of hours keeps no journal
    for (const Bytes& frame : frames) {
      auto message = proto::decode_client_message(frame);
      if (!message.ok()) continue;
      if (const auto* input = std::get_if<msg::Input>(&message.value())) {
        inputs_.push_back(*input);
      } else if (const auto* ping = std::get_if<msg::Ping>(&message.value())) {
        (void)send(index_with(kPongIndex, ping->value));
      } else if (const auto* ack = std::get_if<msg::SnapshotAck>(&message.value())) {
        // Only a newer tick replaces the stored one, so acknowledgements arriving out of order do
        // not make the client look further behind.
        if (!last_ack_ || ack->tick > *last_ack_) last_ack_ = ack->tick;
      } else if (const auto* aim = std::get_if<msg::AimUpdate>(&message.value())) {
        // An aim that is not finite is skipped and the last good one stays in use.
        if (std::isfinite(aim->target.x) && std::isfinite(aim->target.y)) aim_ = aim->target;
      } else if (!std::holds_alternative<msg::Pong>(message.value())) {
        requests.push_back(std::move(message).value());
      }
    }
    const std::vector<Bytes> commands = session.commands();
    // The session hands over its commands from the start each time; the counter skips those
    // already served. They join the queue after this tick's control frames.
    for (std::size_t i = commands_seen_; i < commands.size(); ++i) {
      auto message = proto::decode_client_message(commands[i]);
      if (message.ok()) requests.push_back(std::move(message).value());
    }
    commands_seen_ = commands.size();
    // The lock is taken only when there is something to serve.
    if (requests.empty()) return;
    const std::lock_guard lock(context_.player->mutex);
    for (const proto::ClientMessage& request : requests) {
      if (const auto* settings = std::get_if<msg::UpdateSettings>(&request)) {
        // Handled here for both kinds of instance, so `on_request` does not get to see settings.
        note_tracked_mission(context_.player->state, *settings);
        continue;
      }
      on_request(context_.player->state, request, out);
    }
  }

  std::size_t frames_seen_ = 0;
  std::size_t commands_seen_ = 0;
  std::vector<msg::Input> inputs_;
  // Empty until the first acknowledgement, which means keyframes until then.
  std::optional<std::uint32_t> last_ack_;
  std::optional<Vec2> aim_;
  // Valid from the request until `poll_move` takes the answer.
  std::future<Result<TicketGrant>> pending_move_;
  bool moved_ = false;
  std::optional<proto::SharedInventory> shared_inventory_;
  std::optional<proto::SharedEquipment> shared_equipment_;
  std::uint32_t dressed_version_ = 0;
};

// ---- the hideout ----

JoinScenarioOptions hideout_world(const RunContext& context) {
  JoinScenarioOptions options;
  options.kind = ScenarioKind::Hideout;
  options.instance_id = context.instance_id;
  options.player_id = context.ticket.player_id;
  // A visit uses the host's id, so the visitor gets the seed of the host's own hideout: player 7
  // at home and player 9 visiting player 7 both get 0x4D1DE0 + 7.
  options.map_seed = 0x4D1DE0 + context.ticket.host_id.value_or(context.ticket.player_id);
  options.map_width = kHideoutWidth;
  options.map_height = kHideoutHeight;
  options.enemy_count = 0;
  options.until_client_leaves = true;
  return options;
}

std::string map_type_of(MapTemplate map) {
  switch (map) {
    case MapTemplate::AbandonedSettlement: return "abandoned_settlement";
    default: return "abandoned_settlement";
  }
}

// The player's own hideout, or a party leader's that the player follows
// into: the leader stands in it, its stations are the leader's (the visitor
// cannot use them), and leaving the party takes the visitor home.
class HideoutRun final : public InstanceRun {
 public:
  explicit HideoutRun(RunContext context)
      : InstanceRun(context, hideout_world(context)),
        desk_(false, static_cast<std::uint32_t>(context.instance_id)) {
    // A label for the instance the client goes to next: a visitor goes back to a hideout, an owner
    // goes out to a raid.
    next_label_ = context_.ticket.host_id ? "hideout" : "raid";
    if (context_.ticket.host_id) {
      host_ = host_record(context_.ticket, world_.spawn());
      // Built once, as the host does not move, and then shared by every tick's snapshot.
      hosts_ = proto::SharedList<proto::PlayerSnapshot>(std::vector<proto::PlayerSnapshot>{*host_});
      own_inventory_.emplace(context_.ticket.host_name);
    }
  }

 protected:
  void on_request(PlayerState& state, const proto::ClientMessage& message, Outbox& out) override {
    if (const auto* chat = std::get_if<msg::ProximityChat>(&message)) {
      echo_chat(state, chat->text, out);
      return;
    }
    // The visit branches off before quick slots, ready check and desk, so a visitor's request
    // cannot work the host's stations.
    if (host_) {
      visit(state, message, out);
      return;
    }
    if (std::holds_alternative<msg::AdminCommand>(message)) {
      out.push_back(notice("Admin", std::string("In a raid, \"/admin die\" ends your run and \"/admin jam\" "
                                                "jams your weapon")));
      return;
    }
    // A running ready check gets its three messages before the desk does; everything else passes
    // on.
    if (answer_ready_check(state, message, out)) return;
    if (const auto* use = std::get_if<msg::UseQuickSlot>(&message)) {
      (void)quick_.use(state, *use, world_.player_position(), kUnhurt, out);
      return;
    }
    desk_.handle(state, message, out);
    // The desk only notes that a launch was asked for. It is picked up right after the request,
    // while the player's state is still locked.
    if (std::optional<LaunchRequest> launch = desk_.take_launch()) ask_party(state, *launch, out);
  }

  void dress(proto::WorldSnapshot& snapshot, const PlayerState& state) override {
    snapshot.in_match = false;
    dress_player(snapshot.local_player, state, state);
    snapshot.tail.interaction_focus = focus_at(hideout_stations(), snapshot.local_player.position);
    if (host_) {
      snapshot.players = hosts_;
      visitors_focus(snapshot.tail.interaction_focus);
      return;
    }
    quick_.show(snapshot);
    // Written after the quick slots, so a running hack replaces any medical action in the one
    // field there is.
    if (desk_.hack_left()) {
      proto::ChanneledAction hack;
      hack.action = proto::ChanneledActionKind(kHackAction);
      hack.duration = kHackSeconds;
      snapshot.local_player.channeled_action = hack;
    }
  }

  // The player stands still while hacking, as the client predicts it, and
  // while applying a dressing.
  [[nodiscard]] float speed_factor() const override {
    return desk_.hack_left() ? 0.0f : quick_.speed_factor();
  }

  void step(PlayerState& state, float dt, Outbox& out) override {
    // The first step is the first time messages can go out, so it tells what happened on the way
    // here: a raid left unfinished, then items that found no room.
    if (!arrived_) {
      arrived_ = true;
      if (std::optional<proto::ServerMessage> left = left_raid_notice(state)) out.push_back(std::move(*left));
      if (std::optional<proto::ServerMessage> full = unstored_notice(state)) out.push_back(std::move(*full));
    }
    if (host_ && !greeted_) {
      greeted_ = true;
      out.push_back(notice(fmt::format("{}'s hideout", host_->display_name),
                           std::string("Leave the party to go back to your own")));
    }
    // Remembered from before the tick, so the change from shut to open is seen once and the door
    // is sent once.
    const bool was_open = desk_.vault_open();
    desk_.tick(state, dt, out);
    quick_.step(dt);
    if (!host_) floor_.update(state, world_.player_position(), out);
    if (!was_open && desk_.vault_open()) open_vault(out);
    // Before the ready check, so one that starts here already runs in this tick.
    poll_party(state, out);
    if (ready_check_) {
      ready_check_->tick(dt, out);
      // The launch is taken before the check is dropped, as resetting it would lose the launch.
      if (std::optional<LaunchRequest> launch = ready_check_->take_launch()) launch_drop(state, *launch, out);
      if (ready_check_->over()) ready_check_.reset();
    }
    poll_move(out);
  }

  void on_move_failed() override { home_asked_ = false; }

 private:
  // A drop the player leads: a party of more than the player first runs
  // the ready check, as the game server learns the party from the router.
  void ask_party(const PlayerState& state, const LaunchRequest& launch, Outbox& out) {
    // A second launch is ignored while the party is being looked up or its check runs, which also
    // keeps `asked_launch_` from being overwritten.
    if (ready_check_ || pending_party_.valid()) return;
    const PartySource source = context_.options.parties;
    if (!source) {
      launch_drop(state, launch, out);
      return;
    }
    asked_launch_ = launch;
    pending_party_ = std::async(std::launch::async, [source, player = state.player_id]() { return source(player); });
  }

  void poll_party(const PlayerState& state, Outbox& out) {
    if (!pending_party_.valid() ||
        pending_party_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      return;
    }
    Result<std::optional<PartyView>> party = pending_party_.get();
    // Set together with the future in `ask_party`, so it holds a value whenever an answer arrives.
    // Emptying it leaves room for the next launch.
    const LaunchRequest launch = *std::exchange(asked_launch_, std::nullopt);
    if (!party.ok()) log(fmt::format("no party for player {}: {}", state.player_id, party.error().message()));
    // Only the leader of a party of two or more starts a check. An error, no party, a party of one
    // or a player who is not its leader all lead to a drop alone.
    if (party.ok() && *party && (*party)->members.size() > 1 && (*party)->leader_id == state.player_id) {
      log(fmt::format("player {} starts a party drop: the ready check", state.player_id));
      ready_check_.emplace(**party, launch, next_drop_id_++, out);
      return;
    }
    launch_drop(state, launch, out);
  }

  // The party's READY, leave and cancel while its ready check runs.
  bool answer_ready_check(const PlayerState& state, const proto::ClientMessage& message, Outbox& out) {
    // False means the message is not for the check, and the caller goes on with it.
    if (!ready_check_) return false;
    if (std::holds_alternative<msg::PartyDropReady>(message)) {
      ready_check_->ready(state.player_id, out);
    } else if (std::holds_alternative<msg::CancelPartyDrop>(message)) {
      ready_check_->cancel(out);
    } else if (std::holds_alternative<msg::LeavePartyDrop>(message)) {
      ready_check_->leave(state.player_id, out);
    } else {
      return false;
    }
    return true;
  }

  void launch_drop(const PlayerState& state, const LaunchRequest& launch, Outbox& out) {
    log(fmt::format("player {} launches an expedition", state.player_id));
    // Told before the ticket is there; a router that fails is reported later by `poll_move`.
    out.push_back(notice("Launching", std::string("The drop pod is on its way")));
    request_move({state.player_id, state.display_name, InstanceKind::Raid, launch.starter_loadout,
                  map_type_of(launch.map), launch.region});
  }

  static proto::PlayerSnapshot host_record(const Ticket& ticket, Vec2 spawn) {
    proto::PlayerSnapshot host;
    // Needs a ticket with a host id, which the constructor has tested. With a spawn of (10.5, 4.5)
    // the host stands at (12.5, 4.5).
    host.entity_id = *ticket.host_id;
    host.player_id = *ticket.host_id;
    host.display_name = ticket.host_name;
    host.position = {spawn.x + kHostOffset.x, spawn.y + kHostOffset.y};
    host.health = kPlayerHealth;
    host.max_health = kPlayerHealth;
    host.render_scale = kRenderScale;
    return host;
  }

  // A visitor at the host's station: its prompt names its owner, and E there
  // is a plain use, which the host's station answers with a notice.
  void visitors_focus(std::optional<proto::InteractionFocusSnapshot>& focus) const {
    if (!focus) return;
    focus->prompt = fmt::format("{}'s {}", host_->display_name, focus->prompt);
    focus->kind = proto::InteractionKind::Interact0;
    focus->secondary_id = 0;
  }

  // A visitor's request: leaving the party goes home; the stations are the
  // host's, while the mission tracker shows the visitor's own missions and
  // the inventory what the visitor carries. A station's menu asked for is
  // refused with the reason, which the screen waiting for it shows.
  void visit(PlayerState& state, const proto::ClientMessage& message, Outbox& out) {
    if (std::holds_alternative<msg::PartyChanged>(message)) {
      // Repeated messages ask for one ticket only. `on_move_failed` clears the mark, so leaving
      // can be tried again.
      if (home_asked_) return;
      home_asked_ = true;
      log(fmt::format("player {} leaves {}'s hideout", state.player_id, host_->display_name));
      request_move({state.player_id, state.display_name, InstanceKind::Hideout, true, "hideout", 0});
      return;
    }
    // What belongs to the visitor is offered first; only what is left over is turned down as the
    // host's.
    if (answer_tracker_request(state, message, out)) return;
    if (own_inventory_ && own_inventory_->serve(state, message, out)) return;
    if (std::holds_alternative<msg::OpenMenu>(message)) {
      out.push_back(refusal(fmt::format("{}'s station: only the hideout's owner uses it", host_->display_name)));
    } else if (std::holds_alternative<msg::Interact>(message)) {
      out.push_back(notice(fmt::format("{}'s station", host_->display_name),
                           std::string("Only the hideout's owner uses it")));
    }
  }

  // The door opens in the map the player walks in and on the client's.
  void open_vault(Outbox& out) {
    // Tiles lie row by row, so the index is y times the width plus x. A copy is changed and the
    // same copy goes to the server's map and the client, which keeps both agreed on where one can
    // walk.
    Tile open_door = world_.map().tiles[kVaultDoorY * kHideoutWidth + kVaultDoorX];
    open_door.door.open = 1;
    (void)world_.set_tile(kVaultDoorX, kVaultDoorY, open_door);
    out.emplace_back(proto::TileChanged{kVaultDoorY * kHideoutWidth + kVaultDoorX, open_door});
    out.emplace_back(
        proto::server_msg::WorldEntityDelta{proto::world_entity_delta::DoorUnlocked{kVaultDoorId}});
    out.emplace_back(
        proto::server_msg::WorldEntityDelta{proto::world_entity_delta::DoorStateChanged{kVaultDoorId, true}});
  }

  StationDesk desk_;
  QuickSlotUse quick_;
  FloorPile floor_;
  std::future<Result<std::optional<PartyView>>> pending_party_;
  std::optional<LaunchRequest> asked_launch_;
  std::optional<PartyReadyCheck> ready_check_;
  std::uint64_t next_drop_id_ = 1;
  // Set only in a visit, and the test by which the methods tell a visit from the player's own
  // hideout.
  std::optional<proto::PlayerSnapshot> host_;
  std::optional<VisitorInventory> own_inventory_;  // in a visit
  proto::SharedList<proto::PlayerSnapshot> hosts_;
  bool greeted_ = false;
  bool arrived_ = false;
  bool home_asked_ = false;
};

// ---- the raid ----

JoinScenarioOptions raid_world(const RunContext& context) {
  JoinScenarioOptions options = raid_scenario_options(context.ticket.player_id);
  options.instance_id = context.instance_id;
  // A region without a drop zone of its own starts at the settlement gate.
  options.spawn = raid_start(context.ticket.region);
  return options;
}

// One player's stay in a raid. `carried_` is what is in the field and at risk, while the `state`
// passed to the methods is the owner's at home, which gets items by extraction or cargo pod. Once
// `ended_` is set, by extraction or death, the run only shows the end and waits to send the player
// home.
class RaidRun final : public InstanceRun {
 public:
  explicit RaidRun(RunContext context)
      : InstanceRun(context, raid_world(context)),
        desk_(true, static_cast<std::uint32_t>(context.instance_id)),
        loot_(context_.loot ? context_.loot
                            : std::make_shared<RaidLoot>(context_.instance_id, world_.entities().containers)),
        exits_(world_.entities().extraction_points) {
    // The containers already emptied in this instance join looted.
    for (const std::uint64_t looted : loot_.newly_looted()) (void)world_.set_container_looted(looted);
    next_label_ = "hideout";
    for (const proto::PropSnapshot& prop : world_.entities().props) {
      if (prop.prop_type != PropKind::ExtractionLaunchPad) continue;
      // The prop's position is the corner of its tiles: a pad at (20, 10) is used from (21.5,
      // 11.5).
      pads_.push_back({Station::ExtractionPad, prop.entity_id,
                       Vec2{prop.position.x + kPadMiddle, prop.position.y + kPadMiddle}, kPadPrompt,
                       proto::InteractionKind::Interact5});
    }
    // The constructor runs before the loop and has to lock for itself. Taking the gear from home
    // and noting it as at stake happen under one lock, so nobody sees the one without the other.
    const std::lock_guard lock(context_.player->mutex);
    carried_ = carry_into_raid(context_.player->state, context_.ticket.starter_loadout);
    begin_raid_at_stake(context_.player->state, context_.instance_id, carried_);
  }

  // The client's link closed: a raid it had not ended is left.
  void closed() {
    // An extraction or death has already settled the raid, and nothing more is lost by closing the
    // link.
    if (ended_) return;
    const std::lock_guard lock(context_.player->mutex);
    leave_raid(context_.player->state, context_.instance_id);
    log(fmt::format("player {} left the raid before it ended", context_.ticket.player_id));
  }

 protected:
  void on_request(PlayerState& state, const proto::ClientMessage& message, Outbox& out) override {
    if (const auto* chat = std::get_if<msg::ProximityChat>(&message)) {
      echo_chat(state, chat->text, out);
      return;
    }
    if (const auto* admin = std::get_if<msg::AdminCommand>(&message)) {
      const std::string& words = admin->arguments;
      if (words == "die" || words == "kill") {
        die(state, out);
      } else if (words == "jam" && !ended_) {
        trigger_.jam();
        out.push_back(notice("Admin", std::string("Your weapon jammed: [R] clears it")));
      } else {
        out.push_back(notice("Admin", std::string("\"/admin die\" ends your run, \"/admin jam\" jams your weapon")));
      }
      return;
    }
    if (std::holds_alternative<msg::DismissRecap>(message)) {
      // The way home opens only after the end, so this message cannot be used to slip out of a
      // running raid.
      if (ended_) go_home(state);
      return;
    }
    // Chat, admin words and the dismissed recap are still answered after the end; everything below
    // would change items or fire.
    if (ended_) return;
    // The missions are the player's own, not part of what was carried in.
    if (answer_tracker_request(state, message, out)) return;
    if (const auto* fire = std::get_if<msg::FirePressed>(&message)) {
      trigger_.press(fire->target);
    } else if (std::holds_alternative<msg::FireReleased>(message)) {
      trigger_.release();
    } else if (std::holds_alternative<msg::Reload>(message)) {
      (void)trigger_.reload(carried_);
    } else if (const auto* use = std::get_if<msg::UseQuickSlot>(&message)) {
      (void)quick_.use(carried_, *use, world_.player_position(), kUnhurt, out);
    } else if (const auto* launch = std::get_if<msg::LaunchCargo>(&message)) {
      // The pod flies home: what it holds lands in the owner's storage.
      desk_.launch_cargo(carried_, state, launch->entity_id, out);
    } else {
      loot_.serve(desk_, carried_, world_.player_position(), message, out);
    }
    // Looked at after whichever branch ran, so the raid ends within the same request.
    if (desk_.take_extraction()) extract(state, out);
  }

  void dress(proto::WorldSnapshot& snapshot, const PlayerState& state) override {
    snapshot.in_match = true;
    dress_player(snapshot.local_player, state, carried_);
    if (dead_) snapshot.local_player.health = 0;
    snapshot.local_player.reticle_timer = trigger_.cycle();
    quick_.show(snapshot);
    snapshot.local_player.weapon_jammed = trigger_.jammed();
    // Comes after the quick slots are shown, so clearing a jam takes the place of a medical action
    // on the HUD.
    if (trigger_.clearing()) {
      proto::ChanneledAction clearing;
      clearing.action = proto::ChanneledActionKind(kClearingJamAction);
      clearing.duration = kClearJamSeconds;
      snapshot.local_player.channeled_action = clearing;
    }
    snapshot.tail.interaction_focus.reset();
    // Time and enemies are kept for code that has no snapshot: the recaps, and the next step's
    // shots.
    elapsed_ = snapshot.world_time;
    enemies_seen_ = snapshot.enemies;
    show_shots(snapshot);
    if (ended_) return;
    snapshot.tail.interaction_focus = focus_at(pads_, snapshot.local_player.position);
    if (!snapshot.tail.interaction_focus) {
      snapshot.tail.interaction_focus = loot_.loot().focus_at(snapshot.local_player.position);
    }
    // Asked last and on every tick, because it also runs the countdown, which leaving the reach
    // resets. An exit thus wins over a pad, and a pad over a container.
    if (auto exit = exits_.watch(snapshot.local_player.position, snapshot.world_time)) {
      snapshot.tail.interaction_focus = std::move(exit);
    }
  }

  void step(PlayerState& state, float dt, Outbox& out) override {
    // Everyone in the instance sees a container looted once it is emptied.
    for (const std::uint64_t looted : loot_.newly_looted()) {
      out.emplace_back(
          proto::server_msg::WorldEntityDelta{proto::world_entity_delta::ContainerLooted{looted}});
    }
    // The countdown ends in `dress`, which has no outbox, so the extraction follows in the next
    // step.
    if (exits_.due() && !ended_) extract(state, out);
    quick_.step(dt);
    if (!ended_) floor_.update(carried_, world_.player_position(), out);
    // Tested anew, since the extraction above may just have ended the raid.
    if (!ended_) {
      // Renewed each tick, so a link that breaks without warning still leaves a count for the
      // notice at home.
      note_raid_carried(state, context_.instance_id, carried_);
      // What others took from the container the player has open shows at once.
      loot_.refresh(carried_, out);
      if (aim()) trigger_.aim(*aim());
      // Shots are aimed at the enemies where the last tick showed them.
      shots_ = trigger_.step(carried_, world_.player_position(), dt, *enemies_seen_);
    }
    poll_move(out);
  }

  [[nodiscard]] bool moving() const override { return !ended_; }
  [[nodiscard]] float speed_factor() const override { return quick_.speed_factor(); }

  void on_move_failed() override { home_asked_ = false; }

 private:
  // The tick's shots as tracers, and their hits as numbers over the enemies.
  void show_shots(proto::WorldSnapshot& snapshot) {
    for (const Shot& shot : shots_) {
      snapshot.tail.tracers.push_back(
          {.start = shot.from, .end = shot.to, .speed = shot.speed, .ammo_type = shot.ammo, .value = 0.0f});
      // A miss leaves a tracer but no number.
      if (!shot.hit) continue;
      snapshot.tail.damage_numbers.push_back({.position = shot.to,
                                              .amount = shot.damage,
                                              .hit_angle = std::nullopt,
                                              .style = proto::DamageStyle::Plain0,
                                              .tone = proto::DamageTone::Red,
                                              .target_id = *shot.hit,
                                              .source_id = snapshot.local_player.entity_id});
    }
    // After the end no step replaces the shots any more; without this the last ones would be drawn
    // again every tick.
    shots_.clear();
  }

  void extract(PlayerState& state, Outbox& out) {
    // Set before anything is handed over, so the items come home once. Both callers have made sure
    // it was still false.
    ended_ = true;
    // Takes the raid off the owner's account, or the arrival at home would report the items as
    // lost.
    end_raid_at_stake(state, context_.instance_id);
    proto::server_msg::PlayerExtracted recap;
    // The recap lists the whole of what was carried, including what was brought from home, not
    // just what was found.
    recap.extracted_items = everything_of(carried_);
    recap.time_in_match = elapsed_;
    bring_home(state, carried_, context_.ticket.starter_loadout);
    log(fmt::format("player {} extracted with {} items, {} taken in the raid", state.player_id,
                    recap.extracted_items.size(), loot_.collected()));
    out.emplace_back(std::move(recap));
    record_deed(state, Deed::Extracted, 1, out);
  }

  void die(PlayerState& state, Outbox& out) {
    if (ended_) return;
    ended_ = true;
    dead_ = true;
    // There is no `bring_home` on this path: gear taken from home was removed there at the start,
    // so leaving it in `carried_` is what loses it.
    end_raid_at_stake(state, context_.instance_id);
    proto::server_msg::PlayerDied recap;
    recap.items_lost = everything_of(carried_);
    recap.items_collected = loot_.collected();
    recap.time_survived = elapsed_;
    recap.cause_of_death = std::string(kCauseOfDeath);
    log(fmt::format("player {} died with {} items taken in the raid", state.player_id,
                    recap.items_collected));
    out.emplace_back(std::move(recap));
  }

  void go_home(const PlayerState& state) {
    // The recap may be dismissed several times, but one ticket is enough. A failed move clears the
    // mark.
    if (home_asked_) return;
    home_asked_ = true;
    request_move({state.player_id, state.display_name, InstanceKind::Hideout, true, "hideout", 0});
  }

  StationDesk desk_;
  FloorPile floor_;
  LootDesk loot_;
  std::vector<StationSpot> pads_;
  ExitWatch exits_;
  PlayerState carried_;
  QuickSlotUse quick_;
  Trigger trigger_;
  std::vector<Shot> shots_;
  proto::SharedList<proto::EnemySnapshot> enemies_seen_;
  float elapsed_ = 0.0f;
  bool ended_ = false;
  bool dead_ = false;
  bool home_asked_ = false;
};

}  // namespace

Status play_hideout(RunContext context, const std::atomic<bool>& stop) {
  HideoutRun run(std::move(context));
  return run.run(stop);
}

Status play_raid(RunContext context, const std::atomic<bool>& stop) {
  RaidRun run(std::move(context));
  Status played = run.run(stop);
  // Called whatever the outcome of the loop, and before `run` goes out of scope, as no destructor
  // does it. Without it a raid cut short would stay at stake until the notice at home picks it up.
  run.closed();
  return played;
}

}  // namespace ferrow::tools::world
