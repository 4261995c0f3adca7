#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "ferrow/gfx/input.hpp"
#include "ferrow/shared/result.hpp"

#include "client_main.hpp"

// A tour of the whole loop: the client's own main state is given keys,
// clicks and typed text frame by frame, as a player gives them, until each
// step's goal shows in the client (a screen on top, a menu loaded, a focus in
// the world). The loop tests run a tour against the loopback world and the
// tour tool runs the same one in a window and photographs its stops.
namespace ferrow::tools::tour {

// What the client is given in one frame.
struct FrameInput {
  std::vector<gfx::Key> press;        // down in this frame, up after it
  std::vector<gfx::Key> hold;         // down while a step keeps naming them
  std::optional<gfx::Point> click;    // a left click at this point
  bool hold_left = false;             // the left button down while a step asks for it
  std::optional<gfx::Point> pointer;  // the pointer moves here (without a click)
  std::u32string type;                // typed characters
  float wheel = 0.0f;                 // a wheel movement
  bool close_window = false;          // the window manager asks to close the window
};

struct StepClock {
  double elapsed = 0.0;     // seconds since the step began
  std::uint64_t frame = 0;  // frames since the step began
};

struct TourStep {
  std::string name;
  std::function<FrameInput(app::MainState& state, const StepClock& clock)> act;
  std::function<bool(app::MainState& state)> done;
  double time_limit = 30.0;
  // A stop: the client runs this long once the goal is reached (fades end,
  // the world settles) and the frame is photographed under this name.
  std::optional<std::string> photo;
  double settle = 1.0;
  // Asked after each frame until the goal is reached: a text means the goal
  // cannot be reached any more, and the tour stops with it as its failure.
  std::function<std::optional<std::string>(app::MainState& state)> failure;
  // Once the goal is reached: a line the tour says of it (the tool prints it).
  std::function<std::string(app::MainState& state)> note;
};

// Runs the steps in order. Time is the caller's, in seconds.
class TourRunner {
 public:
  explicit TourRunner(std::vector<TourStep> steps);

  // Before a frame: the current step's input goes into `input`.
  void before_frame(app::MainState& state, gfx::InputState& input, double now);
  // After the frame: one-frame presses and clicks go up; the step is checked
  // and may end. Returns the name of a stop whose frame this is.
  std::optional<std::string> after_frame(app::MainState& state, gfx::InputState& input, double now);

  [[nodiscard]] bool finished() const { return index_ >= steps_.size() || failure_.has_value(); }
  [[nodiscard]] const std::optional<std::string>& failure() const { return failure_; }
  [[nodiscard]] std::string current() const;
  // The names of the steps done, in order.
  [[nodiscard]] const std::vector<std::string>& done_steps() const { return done_; }
  // The lines the steps said once done, in order.
  [[nodiscard]] const std::vector<std::string>& notes() const { return notes_; }

 private:
  void release_all(gfx::InputState& input);

  std::vector<TourStep> steps_;
  std::size_t index_ = 0;
  double started_ = -1.0;
  std::uint64_t frames_ = 0;
  std::optional<double> reached_;
  std::vector<gfx::Key> held_;
  std::vector<gfx::Key> pressed_;
  bool clicked_ = false;
  bool left_held_ = false;
  std::optional<std::string> failure_;
  std::vector<std::string> done_;
  std::vector<std::string> notes_;
};

// The whole loop as a new guest: sign-in, hideout, two missions accepted, a
// craft, a recycle, the missions turned in, an expedition launched through
// the drop-zone picker, the raid, extraction at a pad, the recap, the
// hideout again with the crafted item in storage, and the social screen
// with a friend online.
[[nodiscard]] std::vector<TourStep> extraction_tour();
// A new guest's raid that ends in death ("/admin die") and the death recap,
// then the hideout again.
[[nodiscard]] std::vector<TourStep> death_tour();
// A new guest who takes the accelerated deployment: straight into a raid,
// death there, the hideout, and the social screen with a friend online.
[[nodiscard]] std::vector<TourStep> accelerated_tour();
// A new guest's hideout with company: the vault hacked open and walked
// into, the invite of a friend (Vex) accepted in the social screen, the
// follow into Vex's hideout, and home again after leaving the party.
[[nodiscard]] std::vector<TourStep> party_tour();
// A new guest's raid with Standard Issue: the weapon fired and reloaded as
// the weapon panel shows it, a bandage dragged into the cargo pod of a field
// pad and launched home, then extraction and the hideout again.
[[nodiscard]] std::vector<TourStep> raid_tour();
// A new guest's missions from one instance to the next: two accepted, the
// second tracked, then Vex's hideout, the own hideout, a raid (ended by
// death) and the hideout again; at each the HUD's tracker follows the tracked
// mission, and P lists the missions in Vex's hideout and in the raid.
[[nodiscard]] std::vector<TourStep> tracker_tour();
// A new account's tracked mission across a sign-out: two missions
// accepted, the second tracked, Log Out, signed in again with the same name
// and password; the HUD's tracker, P and the operations terminal then name
// the same tracked mission.
[[nodiscard]] std::vector<TourStep> sign_in_again_tour();
// A new guest's party drop with a stranger made a friend: Nyx's friend
// request accepted and Nyx invited to the party in the social screen, then
// the drop pod, the drop-zone picker's default zone, the party's ready check
// naming that zone, and the raid once Nyx is ready.
[[nodiscard]] std::vector<TourStep> party_drop_tour();
// What a new guest owns: the scrap dropped with Delete in the hideout and
// dragged back from the GROUND pane, the bandages dragged onto quick slot 4
// and one applied with the key 4, then a raid with Standard Issue whose
// bandages go into a field pad's cargo pod and, not launched, come home with
// the extraction at that pad, the recap listing them.
[[nodiscard]] std::vector<TourStep> belongings_tour();
// A new guest's loot: the storage looked into, a raid with Standard Issue,
// the weapon locker opened (its items on two pages), an item taken from it
// into the backpack, extraction, and the item in storage at home.
[[nodiscard]] std::vector<TourStep> loot_tour();
// A new account that leaves a raid: in the raid, Escape, the settings by the
// keys and back, Down to Log Out and Enter, whose question Escape answers
// by staying; Enter and Enter again then log out, and signed in again the
// player is told at home what became of the raid.
[[nodiscard]] std::vector<TourStep> leave_raid_tour();
// A new guest's eight raids with Standard Issue into a full hideout (the
// world started with kFullHideoutOption): the hideout counted as it starts,
// then each raid extracted at the pad, its recap, the hideout's "Storage is
// full" notice and the GROUND pane at the floor's last row photographed, and
// home counted again (storage, backpack and floor): the tour fails, saying
// what is short, unless home gained every item the recap listed and the
// floor the count the notice gave.
[[nodiscard]] std::vector<TourStep> full_hideout_tour();
// The loopback world's option that starts every new player with storage and
// the floor full, which the full-hideout tour needs.
inline constexpr std::string_view kFullHideoutOption = "--full-hideout";
// The raid scenario alone (direct mode, no sign-in): the raid, then the
// inventory (I) and the mission tracker (P) with their menus loaded, and
// the weapon locker opened with E (its items on two pages).
[[nodiscard]] std::vector<TourStep> raid_alone_tour();

// The loopback world as a child process of tools/loopback/ferrow-loopback.
struct WorldUrls {
  std::string auth_url;
  std::string router_url;
  std::string social_url;
  std::string trusted_ca;
  std::string game_server;
};

class WorldProcess {
 public:
  // Starts the world with `game_server` and waits for its ready line; its
  // lines go to `log`. `options` are the launcher's own (kFullHideoutOption).
  [[nodiscard]] static Result<WorldProcess> start(const std::filesystem::path& launcher,
                                                  const std::filesystem::path& game_server,
                                                  const std::filesystem::path& log,
                                                  const std::vector<std::string>& options = {});
  WorldProcess(WorldProcess&& other) noexcept;
  WorldProcess& operator=(WorldProcess&& other) noexcept;
  WorldProcess(const WorldProcess&) = delete;
  WorldProcess& operator=(const WorldProcess&) = delete;
  // Closes its input, which stops the world, and waits for it.
  ~WorldProcess();

  [[nodiscard]] const WorldUrls& urls() const { return urls_; }
  // The client's command line for this world (sign-in screen first).
  [[nodiscard]] std::vector<std::string> client_argv() const;

 private:
  WorldProcess() = default;
  void stop();

  pid_t pid_ = -1;
  int stdin_fd_ = -1;
  WorldUrls urls_;
};

// The ready line's URLs: "ferrow-loopback: ready {json}".
[[nodiscard]] std::optional<WorldUrls> parse_ready_line(std::string_view line);

}  // namespace ferrow::tools::tour
