/*
 * Runs the loopback world: each client session gets its own thread, which plays one hideout or
 * raid to its end. The authenticator admits a client's ticket through the book, and play later
 * takes that same ticket back by the session's token to learn who the player is and where they go.
 * Player records are kept by id and shared between sessions, while raid loot is joined by map. Two
 * further factories build callables that ask the router over HTTP for a ticket or for a player's
 * party, turning bad answers into failed results.
 */
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "ferrow/platform/http_client.hpp"
#include "ferrow/tools/raid_world.hpp"
#include "ferrow/tools/world/loopback_world.hpp"

#include "world_runs.hpp"

namespace ferrow::tools::world {
namespace {

constexpr auto kAuthenticationWait = std::chrono::seconds(10);
// Also bounds how long serve goes without looking at the stop flag and joining finished runs while
// no client arrives.
constexpr auto kServePoll = std::chrono::milliseconds(50);
// The router answers at once; this only frees a request that hangs.
constexpr std::chrono::milliseconds kRouterTimeout{10'000};

// The text goes into the router request as well as the log, so changing it changes what the router
// receives. Every kind other than Raid reads as "hideout".
std::string_view instance_text(InstanceKind kind) {
  return kind == InstanceKind::Raid ? "raid" : "hideout";
}

}  // namespace

TicketSource router_ticket_source(std::string router_url, std::string service_token,
                                  std::optional<std::filesystem::path> trusted_ca) {
  while (!router_url.empty() && router_url.back() == '/') router_url.pop_back();
  return [url = router_url + "/server/ticket", token = std::move(service_token),
          ca = std::move(trusted_ca)](const TicketRequest& request) -> Result<TicketGrant> {
    platform::HttpClientOptions options;
    options.ca_file = ca;
    options.connect_timeout = kRouterTimeout;
    options.total_timeout = kRouterTimeout;
    session::JsonValue body = {{"player", request.player_id},
                               {"name", request.display_name},
                               {"instance", instance_text(request.instance)},
                               {"loadout", request.starter_loadout ? "starter" : "custom"},
                               {"map", request.map},
                               {"region", request.region}};
    Result<session::JsonValue> reply = platform::perform_json_request(
        options, url, {{"Authorization", fmt::format("Bearer {}", token)}}, body);
    if (!reply.ok()) return fail(reply.error());
    const session::JsonValue& doc = reply.value();
    // The types are checked first because get<std::string>() throws on a value that is not a
    // string, and callers expect a failed Result instead.
    if (!doc.is_object() || !doc.contains("address") || !doc["address"].is_string() ||
        !doc.contains("token") || !doc["token"].is_string()) {
      return fail("the router's answer holds no address and token");
    }
    return TicketGrant{doc["address"].get<std::string>(), doc["token"].get<std::string>()};
  };
}

namespace {

// At most this many members are read from the router's party.
constexpr std::size_t kMostPartyMembers = 8;

// Keeps two cases apart: a null party is a success holding an empty optional, meaning the player
// has none, while a missing party key is a failure.
Result<std::optional<PartyView>> read_party(const session::JsonValue& doc) {
  if (!doc.is_object() || !doc.contains("party")) return fail("the router's answer holds no party");
  const session::JsonValue& party = doc["party"];
  if (party.is_null()) return std::optional<PartyView>{};
  if (!party.is_object() || !party.contains("leader_id") || !party["leader_id"].is_number_unsigned() ||
      !party.contains("members") || !party["members"].is_array()) {
    return fail("the router's party is malformed");
  }
  PartyView view;
  view.leader_id = party["leader_id"].get<std::uint64_t>();
  for (const session::JsonValue& entry : party["members"]) {
    // The limit is tested before the entry is checked, so with ten entries the last two are
    // ignored even if malformed, while a bad entry among the first eight fails the whole party.
    if (view.members.size() == kMostPartyMembers) break;
    if (!entry.is_object() || !entry.contains("player_id") || !entry["player_id"].is_number_unsigned() ||
        !entry.contains("display_name") || !entry["display_name"].is_string()) {
      return fail("the router's party member is malformed");
    }
    PartyMember member;
    member.player_id = entry["player_id"].get<std::uint64_t>();
    member.display_name = entry["display_name"].get<std::string>();
    // Optional, unlike the id and name: a missing or non-boolean value counts as false.
    member.scripted = entry.contains("scripted") && entry["scripted"].is_boolean() && entry["scripted"].get<bool>();
    view.members.push_back(std::move(member));
  }
  return std::optional<PartyView>{std::move(view)};
}

}  // namespace

PartySource router_party_source(std::string router_url, std::string service_token,
                                std::optional<std::filesystem::path> trusted_ca) {
  while (!router_url.empty() && router_url.back() == '/') router_url.pop_back();
  return [url = router_url + "/server/party", token = std::move(service_token),
          ca = std::move(trusted_ca)](std::uint64_t player_id) -> Result<std::optional<PartyView>> {
    platform::HttpClientOptions options;
    options.ca_file = ca;
    options.connect_timeout = kRouterTimeout;
    options.total_timeout = kRouterTimeout;
    const session::JsonValue body = {{"player", player_id}};
    Result<session::JsonValue> reply = platform::perform_json_request(
        options, url, {{"Authorization", fmt::format("Bearer {}", token)}}, body);
    if (!reply.ok()) return fail(reply.error());
    return read_party(reply.value());
  };
}

LoopbackWorld::LoopbackWorld(WorldOptions options)
    : options_(std::move(options)), book_(options_.ticket_key) {}

LoopbackWorld::~LoopbackWorld() = default;

// Client threads call this at the same time and no lock is taken here, so the callback has to cope
// with concurrent calls.
void LoopbackWorld::log(const std::string& line) const {
  if (options_.log) options_.log(line);
}

// The returned callable holds a bare pointer to this world, so the world must outlive whatever
// uses it.
Authenticator LoopbackWorld::authenticator() {
  return [this](const std::optional<ConnectRequest>& request) -> AuthReply {
    if (!request) return AuthReply::reject("malformed Connect");
    Result<Ticket> ticket = book_.admit(request->token, unix_now());
    if (!ticket.ok()) {
      log(fmt::format("refused a client: {}", ticket.error().message()));
      return AuthReply::reject(ticket.error().message());
    }
    return AuthReply::accept(ticket->player_id, "loopback-world");
  };
}

// Creates the record on first sight of an id and hands out the same one afterwards, so the name
// given matters only at creation. The lock covers the whole call because the reference points into
// the shared map.
std::shared_ptr<PlayerRecord> LoopbackWorld::player(std::uint64_t player_id,
                                                    const std::string& display_name) {
  const std::lock_guard lock(players_mutex_);
  std::shared_ptr<PlayerRecord>& record = players_[player_id];
  if (!record) {
    record = std::make_shared<PlayerRecord>();
    record->state = new_player_state(player_id, display_name);
    if (options_.full_hideout) fill_hideout(record->state);
  }
  return record;
}

Status LoopbackWorld::play(TestSession& session, const std::atomic<bool>& stop) {
  // The wait has to come first: the book holds an admitted ticket for this token only once the
  // authenticator has run.
  if (!session.wait_authenticated(kAuthenticationWait)) return fail("the client did not authenticate");
  const std::optional<std::string> token = session.token();
  std::optional<Ticket> ticket = token ? book_.take_admitted(*token) : std::nullopt;
  if (!ticket) return fail("no admitted ticket for the client");
  std::shared_ptr<PlayerRecord> record = player(ticket->player_id, ticket->display_name);
  {
    // A new name (an upgraded guest) is the one shown from now on.
    const std::lock_guard lock(record->mutex);
    record->state.display_name = ticket->display_name;
  }
  const InstanceKind kind = ticket->instance;
  if (ticket->host_id) {
    log(fmt::format("player {} ({}) visits {}'s hideout", ticket->player_id, ticket->display_name,
                    ticket->host_name));
  } else {
    log(fmt::format("player {} ({}) joins the {}", ticket->player_id, ticket->display_name,
                    instance_text(kind)));
  }
  if (kind == InstanceKind::Raid) {
    // The first callable supplies a new instance id and the second a fresh set of containers. The
    // id counter is the one hideouts draw from, so raids and hideouts don't share numbers.
    std::shared_ptr<RaidLoot> loot = raids_.join(
        ticket->map, [this] { return next_instance_.fetch_add(1); },
        [] { return tools::build_raid_entities().containers; });
    const std::uint64_t instance_id = loot->instance_id();
    return play_raid(
        {session, options_, std::move(record), std::move(*ticket), instance_id, std::move(loot)}, stop);
  }
  // Each hideout run takes a new id, even for the same player, and its loot pointer stays null.
  const std::uint64_t instance_id = next_instance_.fetch_add(1);
  return play_hideout({session, options_, std::move(record), std::move(*ticket), instance_id, {}}, stop);
}

void LoopbackWorld::serve(TestServer& server, const std::atomic<bool>& stop) {
  struct Run {
    std::thread thread;
    // Shared with the thread, so the flag stays valid when the vector moves its Run entries.
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Run> runs;
  while (!stop.load()) {
    // Only runs whose flag is set are joined, so the accept loop never waits on a client that is
    // still playing.
    std::erase_if(runs, [](Run& run) {
      if (!run.done->load()) return false;
      run.thread.join();
      return true;
    });
    std::shared_ptr<TestSession> session = server.wait_session(kServePoll);
    if (!session) continue;
    auto done = std::make_shared<std::atomic<bool>>(false);
    // The session is captured by value to keep it alive for the whole run. The references to this
    // and stop hold because serve joins every thread before it returns.
    runs.push_back({std::thread([this, session, done, &stop] {
                      const Status played = play(*session, stop);
                      if (!played.ok())
                        log(fmt::format("a client's run ended: {}", played.error().message()));
                      done->store(true);
                    }),
                    done});
  }
  // Destroying a joinable std::thread ends the process, so the remaining runs are waited for here.
  // They were given the same stop flag, and serve returns only once each play call has.
  for (Run& run : runs) run.thread.join();
}

}  // namespace ferrow::tools::world
