#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ferrow/game/game_screen/animation_table.hpp"
#include "ferrow/game/game_screen/borrow_cell.hpp"
#include "ferrow/game/game_screen/dynamic_lights.hpp"
#include "ferrow/game/game_screen/timed_lights.hpp"
#include "ferrow/game/game_screen/visibility_pass.hpp"
#include "ferrow/game/game_screen/world_draw_commands.hpp"
#include "ferrow/game/game_screen/world_frame.hpp"
#include "ferrow/game/game_screen/world_pass_state.hpp"
#include "ferrow/renderer/world/map_drawing.hpp"
#include "ferrow/renderer/world/planet/renderer.hpp"
#include "ferrow/renderer/world/sprite_registry.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/session/monotonic_clock.hpp"
#include "ferrow/session/tile_mark.hpp"
#include "ferrow/session/toast_event.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/shared/explored_cells.hpp"
#include "ferrow/shared/light_sampling.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/particle.hpp"
#include "ferrow/shared/proto/roster_entry.hpp"
#include "ferrow/shared/proto/shared_value.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/tile_coord.hpp"
#include "ferrow/ui/chat_display.hpp"
#include "ferrow/ui/damage_indicators.hpp"
#include "ferrow/ui/game_screen_api.hpp"
#include "ferrow/ui/noise_indicator.hpp"
#include "ferrow/ui/players_panel.hpp"
#include "ferrow/ui/screen.hpp"
#include "ferrow/ui/toast_cards.hpp"
#include "ferrow/ui/world_text.hpp"

namespace ferrow::proto::server_msg {
struct PingPlaced;  // proto/server_records.hpp
}  // namespace ferrow::proto::server_msg

// The in-game screen: world view, HUD, chat, notices, the players panel and
// the debug overlays of a joined session.
namespace ferrow::game {

// A shot tracer: a streak from `start` toward `end` that travels, then lingers.
struct Tracer {
  std::uint64_t tag = 0;
  Vec2 start;
  Vec2 end;
  float travel = 0.0f;  // seconds to reach `end`
  float linger = 0.0f;  // seconds it stays after arriving
  float age = 0.0f;
  friend bool operator==(const Tracer&, const Tracer&) = default;
};
// The tag of a tracer whose shot names no ammunition (others carry the kind's index).
inline constexpr std::uint64_t kNoTracerAmmo = UINT64_MAX;

// Where a tracer is drawn this frame.
struct TracerSegment {
  std::uint64_t tag = 0;
  Vec2 start;
  Vec2 head;
  Vec2 direction;  // unit vector; zero for a tracer without length
  float alpha = 0.0f;
  friend bool operator==(const TracerSegment&, const TracerSegment&) = default;
};

// A notice delivered to the screen: a card, a chat line or a world text.
using Toast = session::toast_event::Show;
// One roster entry as the session delivers it.
using RosterEntry = proto::RosterEntry;

// The short-lived lights and the server tick whose effects were turned into them last.
struct TimedLightState {
  TimedLights lights;
  std::uint64_t vfx_tick = UINT64_MAX;  // no server tick yet
};

// The tracers and the server tick whose tracer events were added last.
struct TracerState {
  std::vector<Tracer> tracers;
  std::uint64_t tracers_tick = UINT64_MAX;
};

using TileLevelMap = std::unordered_map<TileCoord, float, TileCoordHash>;

// Limits on what the server's records can make the screen hold.
inline constexpr std::size_t kMaxPings = 64;
inline constexpr std::size_t kMaxTracers = 1'024;
inline constexpr float kMaxGlowRadius = 32.0f;
// The visible-set cache and the draw list are sized for an ordinary frame up front.
inline constexpr std::size_t kFrameVisibleSetReserve = 3'584;
inline constexpr std::size_t kDrawListReserve = 2'000;

// The flash levels a hit sets, and the time a ping stays.
inline constexpr float kHealthHitFlash = 0.25f;
inline constexpr float kShieldHitFlash = 0.2f;
inline constexpr float kArmorHitFlash = 0.2f;
inline constexpr float kShieldRechargeFlash = 0.15f;
inline constexpr float kJamFlash = 0.25f;
inline constexpr float kPingSeconds = 5.0f;

// The root screen of a joined session. Main thread only; other code finds it
// on the stack and reaches it through GameScreenApi or screen_as<GameScreen>.
// The fields are public: the draw pass and the HUD read them, tests set them.
class GameScreen final : public ui::Screen, public ui::GameScreenApi {
 public:
  // A screen with every field at its start value; `clock` gives `created_at`.
  [[nodiscard]] static std::unique_ptr<GameScreen> create(
      const session::MonotonicClock& clock = session::steady_monotonic_clock());

  // Screen slots.
  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::Game; }
  [[nodiscard]] bool is_overlay() const override { return false; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  // A click on the players panel's invite, or on the guest badge.
  void handle_clicks(ui::ScreenContext& ctx) override;
  void draw(ui::DrawContext& ctx) override;
  // The toast cards, above every overlay.
  void draw_foreground(ui::DrawContext& ctx) override;
  [[nodiscard]] bool captures_input() const override { return chat.open || players_panel.open; }
  [[nodiscard]] bool is_transparent() const override { return false; }
  bool on_client_event(const session::ClientEvent& event) override;

  // GameScreenApi.
  void show_toast(const Toast& toast) override;
  void clear_instance_state() override;
  void push_system_chat_line(std::string line) override;
  [[nodiscard]] const ui::ExploredCells& explored_cells() const override { return explored_tiles; }
  [[nodiscard]] std::span<const ui::Ping> pings() const override { return ping_list; }

  // Fields, in the record's order.
  std::optional<std::uint64_t> seen_instance_id;
  std::optional<std::uint64_t> focus_id;
  ui::WorldTexts world_texts;
  ui::ToastCards toast_cards;
  // The cards were drawn since the last update: an opaque screen over this one
  // (the map) hides them, and a card no one saw waits instead of ageing.
  bool toast_cards_drawn = false;
  // This frame's draw showed the loading view, not the world: the cards drawn
  // over it are not seen yet (a notice that comes with a new hideout waits
  // for the hideout).
  bool loading_view_drawn = false;
  ui::NoiseIndicators noise_indicators;
  ui::DamageIndicators damage_indicators;
  std::vector<std::uint64_t> pending_region_reveals;
  std::vector<VisibleTile> visible_tiles;
  ui::ChatDisplay chat;
  std::vector<RosterEntry> roster;
  std::vector<ui::Ping> ping_list;  // at most kMaxPings, one per player
  std::optional<float> average_rtt_ms;
  session::MonotonicTime created_at{};
  // Selected row, idle time and open flag of the players panel.
  ui::PlayersPanel players_panel;
  ui::ExploredCells explored_tiles;
  std::unordered_set<std::uint64_t> revealed_regions;
  render::SpriteRegistry sprites;
  DynamicLights dynamic_lights;
  TileLevelMap dynamic_light_levels;
  std::unordered_map<std::uint64_t, float> glow_levels;
  AnimationTable animation_table = AnimationTable::default_table();
  BorrowCell<std::optional<render::planet::PlanetRenderer>> planet;
  BorrowCell<std::unordered_map<std::uint64_t, proto::Shared<ParticleSpawnConfig>>> emitter_visuals;
  BorrowCell<TimedLightState> timed_lights;
  BorrowCell<TracerState> tracers;
  BorrowCell<TileLevelMap> frame_visible_set;
  BorrowCell<std::vector<DrawItem>> draw_list;
  // The character states and working lists of the prop, character and effect passes.
  WorldPassState world_passes;
  BorrowCell<std::unordered_map<std::uint64_t, std::int32_t>> bar_progress;
  BorrowCell<std::unordered_map<std::uint64_t, double>> bar_change_time;
  BorrowCell<render::GlowMap> light_colour_cells;  // the dynamic light colours the map is tinted with
  BorrowCell<std::unordered_map<std::uint64_t, float>> effect_elapsed;
  BorrowCell<std::vector<EffectItem>> effect_items_base;   // particle layer 0
  BorrowCell<std::vector<EffectItem>> effect_items_upper;  // particle layers 1 to 3
  std::optional<Vec2> local_player_pos;
  float focus_alpha = 0.0f;
  float elapsed = 0.0f;
  float health_hit_flash = 0.0f;
  float shield_hit_flash = 0.0f;
  float armor_hit_flash = 0.0f;
  float shield_recharge_flash = 0.0f;
  float jam_flash = 0.0f;
  float low_health_time = 0.0f;
  float facing_angle = 0.0f;  // radians, in [0, 2 pi)
  float facing_velocity = 0.0f;
  bool show_network_debug = false;
  bool show_entity_debug = false;
  bool chat_visible = true;
  // The guest badge's button as last drawn; none on frames that did not draw
  // it. The HUD sets it, the frame's clicks hit-test it while the view is
  // unlimited (the update notes whether it is).
  std::optional<gfx::Rect> guest_badge_drawn;
  bool guest_badge_clickable = false;
  // The players panel's top as last drawn: below the mission tracker when one
  // shows. The HUD sets it, the frame's clicks hit-test the panel's rows with it.
  float players_panel_top = ui::kPlayersPanelTop;
  // What the open chat covered as last drawn (its log and input box); none on
  // frames that did not draw it open. The HUD sets it, the update hit-tests the
  // wheel with it.
  std::optional<gfx::Rect> chat_drawn;
  // The frame's key presses, by their place in the frame's typing, that went
  // to the chat line (it opened, sent or cancelled on them, or they typed into
  // it) and those typed while it was closed. The actions of the first are not
  // commands; those of the second are play even when the line opened later.
  std::bitset<gfx::kMaxKeysPressedInOrder> chat_keys;
  std::bitset<gfx::kMaxKeysPressedInOrder> play_keys;
  // How far the chat line has walked the frame's typing, and the key press it
  // waits at: a key the game acts on, typed while the line was closed. The
  // walk goes on once that key's action has been handed, unless the key ended
  // the frame's presses (it opened a screen or the players panel): the
  // typing after it was not meant for the game screen.
  std::size_t typing_walked = 0;
  std::optional<std::uint8_t> typing_waits_at;
  // The pointer as the last update saw it, for the HUD stage.
  gfx::Point pointer{};

  // The world pass's working state, kept between frames so steady frames do
  // not allocate.
  VisibilityPass visibility_pass;
  std::vector<ConeLight> cone_lights;
  LightGrid vision_overlay;  // one grid per map, cleared where stamped
  std::vector<session::TileMark> tile_marks;
  std::vector<gfx::Rect> overlay_stamps;  // the cell boxes stamped into `vision_overlay` last frame
  std::vector<ui::PanelRow> panel_rows;
  std::vector<ui::InstancePlayer> panel_players;
  WorldDrawScratch world_scratch;
  // Whether the system cursor should show, as the last draw decided.
  bool cursor_visible = true;

  // The opening of the draw: the loading or whole-map view, the backdrop, the map and
  // the values the later world passes share. None when the frame ends there.
  std::optional<WorldFrame> draw_world_setup(ui::DrawContext& ctx);
  // Keeps the frame's visible-tile map for readers after the draw.
  void finish_world_frame();

 private:
  GameScreen() = default;

  void world_toast(const Toast& toast);
  void place_ping(const proto::server_msg::PingPlaced& ping);
  void update_chat(const ui::ScreenContext& ctx, float dt, bool active);
  void update_players_panel(ui::ScreenContext& ctx, float dt, bool combat, bool view_unlimited);
  // What the players panel shows and hit-tests this frame.
  [[nodiscard]] ui::PlayersPanelInput players_panel_input(const ui::ScreenContext& ctx) const;
  // The chat line takes the frame's typing in the order typed: it opens on
  // Return or "/", takes characters and Backspaces while open, and sends on
  // Return or cancels on Escape; the keys it took are marked in chat_keys.
  void update_chat_typing(ui::ScreenContext& ctx, const gfx::TextInput& input);
  // Walks the frame's typing on from where it stopped, up to the next key the
  // game acts on while the line is closed.
  void walk_chat_typing(ui::ScreenContext& ctx, std::span<const gfx::TypedEvent> typed);
  // Answers whether the walk waits at this step.
  bool chat_key(ui::ScreenContext& ctx, const gfx::TypedEvent& press);
  // The action of one key or button, the chat's and the panel's rules first.
  void act_on(ui::ScreenContext& ctx, const ui::InputAction& action);
  // Queues an action that opens a screen over the game: the frame's later
  // presses are not the game's.
  static void open_over(ui::ScreenContext& ctx, ui::UiAction action);
  void players_panel_char(ui::ScreenContext& ctx, char32_t c);
  // The players panel's invite; while the social server is offline the chat
  // says so instead.
  void invite_from_panel(ui::ScreenContext& ctx, std::uint64_t player_id);
  void open_chat();
  // The open chat scrolls back by Page Up, forward by Page Down, and by the wheel
  // over it.
  void update_chat_scroll(const gfx::TextInput& input);
  void update_facing(float target, float dt);
  void update_backdrop(bool view_unlimited, float dt);
  void update_snapshot_state(const proto::WorldSnapshot& snapshot, float dt, bool view_unlimited);
  void world_pass(ui::ScreenContext& ctx, const proto::WorldSnapshot& snapshot, const MapData& map, float dt);
  void stamp_vision_overlay(const proto::WorldSnapshot& snapshot, const MapData& map);
  void add_glow_tiles(const proto::WorldSnapshot& snapshot, const MapData& map, float dt);
  void reveal_regions(const proto::WorldSnapshot& snapshot, const session::WorldEntityStore* store,
                      const MapData& map);
  void clear_world_outputs();
  void update_focus_and_health(const proto::WorldSnapshot& snapshot, float dt);
  void submit_chat(ui::ScreenContext& ctx);
  void run_slash_command(ui::ScreenContext& ctx, const ui::SlashCommand& command);
  void interact(ui::ScreenContext& ctx);
  // A quick slot's key pressed with nothing in the slot: a card says so.
  void say_quick_slot_empty(std::uint8_t slot);
  // Adds a system line to the chat; `column` > 0 makes it a table row whose
  // second column starts at that byte (ChatLine::column).
  void system_line(std::string_view text, std::size_t column = 0);
  void feedback(std::string text);

  // The steps of draw_world_setup (game_screen_draw_world.cpp).
  void draw_loading_view(ui::DrawContext& ctx);
  void prepare_whole_map(const MapData& map);
  void draw_whole_map(ui::DrawContext& ctx, const MapData& map);
  void build_cell_list(const ui::DrawContext& ctx, const MapData& map, bool visibility_mode);
  void draw_map_layer(ui::DrawContext& ctx, const MapData& map, const ui::ExploredCells& drawn, Vec2 viewer,
                      WorldFrame& frame);
  void build_frame_light(const MapData& map, const ui::ExploredCells& drawn, bool visibility_mode,
                         const render::WorldCamera* camera);
  void update_vehicle_timers(const proto::WorldSnapshot& snapshot, float dt);
  void update_entity_positions(const proto::WorldSnapshot& snapshot, const session::WorldEntityStore* store);
  void spawn_timed_effects(const proto::WorldSnapshot& snapshot);
  [[nodiscard]] std::optional<EffectItem> next_effect_item(
      std::span<const proto::ParticleEmitterSnapshot> emitters, std::size_t& next) const;
  void build_effect_items(const proto::WorldSnapshot& snapshot, bool visibility_mode);
  void build_character_refs(const ui::DrawContext& ctx, const proto::WorldSnapshot& snapshot,
                            WorldFrame& frame);
  void draw_base_particles(ui::DrawContext& ctx);
  void draw_drop_shadows(ui::DrawContext& ctx, const proto::WorldSnapshot& snapshot, const MapData& map,
                         const WorldFrame& frame);
  // The props, characters and effects over the map, then the HUD stage
  // (game_screen_draw.cpp).
  void draw_world_passes(ui::DrawContext& ctx, const WorldFrame& frame);
  void draw_hud_stage(ui::DrawContext& ctx, const WorldFrame& frame);
};

// One segment per tracer, in order, for the draw pass.
[[nodiscard]] std::vector<TracerSegment> tracer_segments(std::span<const Tracer> tracers);

// The world point under screen point (sx, sy): the camera's inverse projection.
[[nodiscard]] Vec2 screen_to_world(const render::WorldCamera& camera, float sx, float sy);

}  // namespace ferrow::game
