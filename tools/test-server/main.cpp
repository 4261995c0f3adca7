// ferrow-test-server: the loopback game server for people. It accepts any
// token and answers Authenticated (--player-id N, default 1), or rejects
// (--reject REASON), or asks for an update (--update-required VERSION); an
// authenticated client then gets a Ping every --ping-interval-ms (default
// 1000, 0: none) with a rising value. Runs until interrupted.
//
// --scenario join plays the scripted join with every client that
// authenticates: the instance, its map in chunks and its world entities, then
// a keyframe and about ten seconds of deltas at 60 a second, then it closes.
//
// --scenario raid plays the raid world (every kind of thing the game screen
// draws) with one client at a time, 60 ticks a second, moving the player by
// the client's inputs until the client leaves; then it waits for the next.
// Its menus, item moves and containers answer as in the loopback world's
// raid, for a new player's things and containers stocked afresh.
//
//   ferrow-test-server --port 7777
//   ferrow-test-server --port 7777 --reject "server full"
//   ferrow-test-server --port 7777 --scenario join
//   ferrow-test-server --port 7777 --scenario raid
//   ferrow-test-server --port 7777 --scenario raid --color-factors 1.0,0.8,0.6
//
// --color-factors R,G,B sets the three colour factors the scenario's map
// carries (default 1.0 each); the client multiplies its map light by them.
//
// Faults of a real network and a real server, with every scenario:
// --drop-share S drops that share of datagrams in each direction;
// --delay-ms N delays every datagram by N ms in each direction, give or take
// --jitter-ms J; --stop-after-s N makes the server go silent N s after it
// started (every connection ends without a word, as when a server crashes);
// with --restart-after-s M it comes back on the same port M s after each
// stop, and stops again N s later.
//   ferrow-test-server --port 7777 --scenario raid --drop-share 0.05 --delay-ms 100 --jitter-ms 30
//   ferrow-test-server --port 7777 --scenario raid --stop-after-s 60 --restart-after-s 20
//
// --flood KIND (pings, chat, notices, menus, deltas or junk) makes the raid a
// hostile server's: after every tick's update it sends --flood-per-tick N
// (default 20000) messages of that kind (deltas against a tick the client
// never held, frames that do not decode).
//   ferrow-test-server --port 7777 --scenario raid --flood pings --flood-per-tick 20000
//
// --scenario world is the game server of the loopback world (tools/loopback
// starts it): each client connects with a ticket the instance router signed
// and plays its hideout or a raid; the player's state lasts for the run.
//   ferrow-test-server --port 0 --scenario world --world-secrets FILE
//       --router-url https://127.0.0.1:PORT --trusted-ca ca.pem
// With --full-hideout every new player starts with storage and the hideout's
// floor full of scrap, so that what comes home lies on the floor at once.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "ferrow/cli/command_line.hpp"
#include "ferrow/tools/flood.hpp"
#include "ferrow/tools/join_scenario.hpp"
#include "ferrow/tools/test_server.hpp"
#include "ferrow/tools/world/loopback_world.hpp"

namespace ferrow::tools {
namespace {

std::atomic<bool> g_stop{false};

void request_stop(int) {
  g_stop.store(true);
}

constexpr auto kPollInterval = std::chrono::milliseconds(50);

// When the server goes silent and comes back.
struct FaultTimes {
  std::optional<std::chrono::milliseconds> stop_after;
  std::optional<std::chrono::milliseconds> restart_after;
};

// Waits `wait`, or less when the program is asked to stop; true when the wait ran out.
bool wait_for(std::chrono::milliseconds wait) {
  const auto until = std::chrono::steady_clock::now() + wait;
  while (!g_stop.load()) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) return true;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kPollInterval, until - now));
  }
  return false;
}

// Silences the server and brings it back on a schedule, on a thread of its
// own, until the program is asked to stop.
class FaultSchedule {
 public:
  FaultSchedule(TestServer& server, FaultTimes times) {
    if (!times.stop_after) return;
    thread_ = std::thread([&server, times] {
      for (;;) {
        if (!wait_for(*times.stop_after)) return;
        server.go_silent();
        std::cout << "ferrow-test-server: stopped: every connection dropped without a word" << std::endl;
        if (!times.restart_after || !wait_for(*times.restart_after)) return;
        server.resume();
        std::cout << "ferrow-test-server: back on " << server.address() << std::endl;
      }
    });
  }
  ~FaultSchedule() {
    if (thread_.joinable()) thread_.join();
  }
  FaultSchedule(const FaultSchedule&) = delete;
  FaultSchedule& operator=(const FaultSchedule&) = delete;

 private:
  std::thread thread_;
};

struct Client {
  std::shared_ptr<TestSession> session;
  std::chrono::steady_clock::time_point next_ping;
  bool announced = false;
};

int run(const TestServerOptions& options, std::chrono::milliseconds ping_interval, const FaultTimes& faults) {
  auto started = TestServer::start(options);
  if (!started.ok()) {
    std::cerr << "ferrow-test-server: " << started.error().message() << std::endl;
    return 1;
  }
  auto& server = *started.value();
  std::cout << "ferrow-test-server: listening on " << server.address() << std::endl;
  const FaultSchedule schedule(server, faults);
  std::vector<Client> clients;
  std::uint64_t next_value = 1;
  while (!g_stop.load()) {
    if (auto session = server.wait_session(kPollInterval)) {
      clients.push_back({std::move(session), std::chrono::steady_clock::now(), false});
      std::cout << "ferrow-test-server: client connected" << std::endl;
    }
    const auto now = std::chrono::steady_clock::now();
    for (Client& client : clients) {
      if (client.session->is_closed() || !client.session->wait_authenticated(std::chrono::milliseconds(0)))
        continue;
      if (!client.announced) {
        client.announced = true;
        std::cout << "ferrow-test-server: client authenticated" << std::endl;
      }
      if (ping_interval.count() == 0 || now < client.next_ping) continue;
      client.next_ping = now + ping_interval;
      (void)client.session->send_message(encode_server_ping(next_value++));
    }
    std::erase_if(clients, [](const Client& client) { return client.session->is_closed(); });
  }
  return 0;
}

void print_report(const ScenarioReport& report) {
  std::cout
      << fmt::format(
             "ferrow-test-server: scenario done: ticks {}-{}, {} keyframes, {} deltas ({} left out), {} "
             "compressed, {} inputs applied, player at ({:.3f}, {:.3f}), last update {}",
             report.first_tick, report.last_tick, report.keyframes_sent, report.deltas_sent,
             report.deltas_skipped, report.compressed_bodies, report.inputs_applied,
             report.final_player_position.x, report.final_player_position.y,
             report.final_acknowledged ? "acknowledged" : "not acknowledged")
      << std::endl;
}

// Plays the join scenario with every client, each on a thread of its own.
int run_scenario(TestServerOptions options, const JoinScenarioOptions& scenario, const FaultTimes& faults) {
  options.on_command = join_scenario_commands();
  auto started = TestServer::start(options);
  if (!started.ok()) {
    std::cerr << "ferrow-test-server: " << started.error().message() << std::endl;
    return 1;
  }
  auto& server = *started.value();
  std::cout << "ferrow-test-server: listening on " << server.address() << std::endl;
  const FaultSchedule schedule(server, faults);
  std::cout << "ferrow-test-server: playing the join scenario with each client" << std::endl;
  std::vector<std::thread> runs;
  while (!g_stop.load()) {
    auto session = server.wait_session(kPollInterval);
    if (!session) continue;
    std::cout << "ferrow-test-server: client connected" << std::endl;
    runs.emplace_back([session, scenario] {
      JoinScenarioOptions own = scenario;
      JoinScenario run(own);
      const Result<ScenarioReport> done = run.run(*session, &g_stop);
      if (done.ok()) {
        print_report(done.value());
      } else {
        std::cout << "ferrow-test-server: scenario ended: " << done.error().message() << std::endl;
      }
    });
  }
  for (std::thread& run : runs) run.join();
  return 0;
}

// Plays the raid with one client after another.
int run_raid(TestServerOptions options, const JoinScenarioOptions& raid, const FaultTimes& faults) {
  options.on_command = join_scenario_commands();
  auto started = TestServer::start(options);
  if (!started.ok()) {
    std::cerr << "ferrow-test-server: " << started.error().message() << std::endl;
    return 1;
  }
  auto& server = *started.value();
  std::cout << "ferrow-test-server: listening on " << server.address() << std::endl;
  const FaultSchedule schedule(server, faults);
  std::cout << "ferrow-test-server: playing the raid with one client at a time" << std::endl;
  serve_clients_in_turn(server, raid, g_stop, [](const std::string& line) {
    std::cout << "ferrow-test-server: " << line << std::endl;
  });
  return 0;
}

struct WorldFlags {
  std::string secrets;
  std::string router_url;
  std::string trusted_ca;
  bool full_hideout = false;
};

// Serves the loopback world's hideouts and raids.
int run_world(TestServerOptions options, const WorldFlags& flags, const FaultTimes& faults) {
  Result<world::WorldSecrets> secrets = world::read_world_secrets(flags.secrets);
  if (!secrets.ok()) {
    std::cerr << "ferrow-test-server: " << secrets.error().message() << std::endl;
    return 1;
  }
  const auto say = [](const std::string& line) { std::cout << "ferrow-test-server: " << line << std::endl; };
  world::WorldOptions world_options;
  world_options.ticket_key = secrets->ticket_key;
  std::optional<std::filesystem::path> ca;
  if (!flags.trusted_ca.empty()) ca = flags.trusted_ca;
  world_options.tickets = world::router_ticket_source(flags.router_url, secrets->service_token, ca);
  world_options.parties = world::router_party_source(flags.router_url, secrets->service_token, ca);
  world_options.log = say;
  world_options.full_hideout = flags.full_hideout;
  world::LoopbackWorld world(std::move(world_options));
  options.authenticate = world.authenticator();
  auto started = TestServer::start(options);
  if (!started.ok()) {
    std::cerr << "ferrow-test-server: " << started.error().message() << std::endl;
    return 1;
  }
  auto& server = *started.value();
  std::cout << "ferrow-test-server: listening on " << server.address() << std::endl;
  const FaultSchedule schedule(server, faults);
  say("serving the loopback world's hideouts and raids");
  if (flags.full_hideout) say("every new player starts with storage and the hideout floor full");
  world.serve(server, g_stop);
  return 0;
}

}  // namespace
}  // namespace ferrow::tools

int main(int argc, char** argv) {
  using namespace ferrow::tools;
  ferrow::cli::Parser app{"A loopback game server that speaks the game link's protocol"};
  TestServerOptions options;
  std::uint16_t port = 0;
  std::uint64_t player_id = 1;
  std::string reject;
  std::string update_required;
  int ping_interval_ms = 1000;
  double drop_share = 0.0;
  app.add_option("--port", port, "UDP port to listen on (0: any)").required();
  app.add_option("--host", options.host, "Address to listen on").default_value("127.0.0.1");
  ferrow::cli::Option accept =
      app.add_option("--player-id", player_id, "Player id of the Authenticated answer").default_value(1);
  ferrow::cli::Option refuse = app.add_option("--reject", reject, "Refuse every client with this reason");
  ferrow::cli::Option update =
      app.add_option("--update-required", update_required, "Ask every client for this minimum version");
  accept.excludes(refuse).excludes(update);
  refuse.excludes(update);
  app.add_option("--ping-interval-ms", ping_interval_ms, "Ping authenticated clients this often (0: never)")
      .default_value(1000)
      .non_negative();
  app.add_option("--drop-share", drop_share, "Share of datagrams dropped in each direction")
      .default_value(0.0)
      .in_range(0.0, 1.0);
  int delay_ms = 0;
  int jitter_ms = 0;
  app.add_option("--delay-ms", delay_ms, "Delay of every datagram in each direction, in milliseconds")
      .default_value(0)
      .in_range(0, 60'000);
  app.add_option("--jitter-ms", jitter_ms, "Each datagram's delay varies by up to this, either way")
      .default_value(0)
      .in_range(0, 60'000);
  double stop_after_s = 0.0;
  double restart_after_s = 0.0;
  ferrow::cli::Option stop_after =
      app.add_option("--stop-after-s", stop_after_s,
                     "Go silent this many seconds after starting (and after each restart): every "
                     "connection ends without a word")
          .positive();
  app.add_option("--restart-after-s", restart_after_s,
                 "With --stop-after-s: come back on the same port this many seconds after each stop")
      .positive()
      .needs(stop_after);
  std::string scenario;
  app.add_option(
         "--scenario", scenario,
         "Play a scripted scenario with each client (join or raid), or serve the loopback world (world)")
      .one_of({"join", "raid", "world"});
  WorldFlags world_flags;
  app.add_option("--world-secrets", world_flags.secrets,
                 "Scenario world: the JSON file of the ticket key and the router's service token");
  app.add_option("--router-url", world_flags.router_url, "Scenario world: the instance router's base URL");
  app.add_option("--trusted-ca", world_flags.trusted_ca,
                 "Scenario world: a PEM file of authorities trusted for the router besides the system's");
  app.add_flag("--full-hideout", world_flags.full_hideout,
               "Scenario world: every new player starts with storage and the hideout floor full of scrap");
  std::uint32_t update_ticks = JoinScenarioOptions{}.update_ticks;
  app.add_option("--ticks", update_ticks, "Scenario join: updates after the first keyframe (60 a second)")
      .default_value(update_ticks)
      .positive();
  std::vector<float> color_factors{1.0f, 1.0f, 1.0f};
  app.add_option("--color-factors", color_factors,
                 "Scenarios: the map's colour factors R,G,B (the client uses 1.0 for one outside [0, 4])")
      .delimiter(',')
      .expected(3)
      .show_default();
  std::string flood;
  std::uint32_t flood_per_tick = 20'000;
  ferrow::cli::Option flooding =
      app.add_option("--flood", flood,
                     "Scenario raid: flood the client with messages of this kind after every tick")
          .one_of({"pings", "chat", "notices", "menus", "deltas", "junk"});
  app.add_option("--flood-per-tick", flood_per_tick, "With --flood: messages sent after every tick")
      .default_value(flood_per_tick)
      .positive()
      .needs(flooding);
  if (const std::optional<int> status = app.parse_or_report(argc, argv)) return *status;
  const std::array<float, 3> factors{color_factors[0], color_factors[1], color_factors[2]};

  options.port = port;
  options.drop_share = drop_share;
  options.delay = std::chrono::milliseconds(delay_ms);
  options.jitter = std::chrono::milliseconds(jitter_ms);
  FaultTimes faults;
  const auto to_ms = [](double seconds) {
    return std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000.0));
  };
  if (stop_after_s > 0.0) faults.stop_after = to_ms(stop_after_s);
  if (restart_after_s > 0.0) faults.restart_after = to_ms(restart_after_s);
  if (!reject.empty()) {
    options.auth = AuthReply::reject(reject);
  } else if (!update_required.empty()) {
    options.auth = AuthReply::update_required(update_required);
  } else {
    options.auth = AuthReply::accept(player_id);
  }
  std::signal(SIGINT, request_stop);
  std::signal(SIGTERM, request_stop);
  if (scenario == "join") {
    JoinScenarioOptions join;
    join.player_id = player_id;
    join.update_ticks = update_ticks;
    join.color_factors = factors;
    return run_scenario(options, join, faults);
  }
  if (scenario == "world") {
    if (world_flags.secrets.empty() || world_flags.router_url.empty()) {
      std::cerr << "ferrow-test-server: --scenario world needs --world-secrets and --router-url" << std::endl;
      return 2;
    }
    return run_world(options, world_flags, faults);
  }
  if (scenario == "raid") {
    JoinScenarioOptions raid = raid_scenario_options(player_id);
    raid.color_factors = factors;
    if (const std::optional<FloodKind> kind = flood_kind(flood)) {
      const ferrow::Vec2 spawn = ScenarioWorld(raid).spawn();
      raid.flood = std::make_shared<const Bytes>(flood_frames(*kind, flood_per_tick, spawn));
      std::cout << fmt::format("ferrow-test-server: flooding each client with {} {} after every tick", flood_per_tick,
                               flood)
                << std::endl;
    }
    return run_raid(options, raid, faults);
  }
  return run(options, std::chrono::milliseconds(ping_interval_ms), faults);
}
