/*
 * Draws HUD pages from hand-made player, chat, mission and roster data, with no server or running
 * game behind them. The first two pages call the HUD's drawing functions one by one, while the
 * stage pages go through game::draw_game_hud with a context from stage_context. A page lays the
 * ground first, then fills a snapshot and the state to draw from its own locals. Clocks, ticks and
 * pointer are fixed, so animations are caught at a chosen moment. The icon sheet and map renderer
 * are built on first use and shared by later pages.
 */
#include "hud_frame_pages.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ferrow/game/game_screen/hud_composition.hpp"
#include "ferrow/game/hud/hud.hpp"
#include "ferrow/game/hud/hud_overlays.hpp"
#include "ferrow/renderer/icons/sheet_builder.hpp"
#include "ferrow/renderer/world/kit_material.hpp"
#include "ferrow/renderer/world/map_renderer.hpp"
#include "ferrow/renderer/world/sheet_textures.hpp"
#include "ferrow/shared/equipment.hpp"
#include "ferrow/shared/item_stats.hpp"
#include "ferrow/ui/render_state.hpp"
#include "ferrow/ui/ui_renderer.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/proto/server_records.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/renderer/icons/icon_sheet.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/session/mission_records.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/proto/social.hpp"

namespace ferrow::tools {
namespace {

using ui::UiRenderer;

// The ground under a HUD page: the dark ground of a raid at night, or the lit
// floor of a hideout room, whose light tiles the HUD's texts must read on too.
struct Ground {
  gfx::Color fill;
  gfx::Color line;
};
// The grid lines are lighter than the fill on the dark ground and darker than it on the lit floor,
// so the grid stays visible on both.
constexpr Ground kDarkGround{{0.1f, 0.13f, 0.1f, 1.0f}, {0.14f, 0.18f, 0.14f, 1.0f}};
constexpr Ground kLitFloor{{0.62f, 0.62f, 0.6f, 1.0f}, {0.52f, 0.52f, 0.5f, 1.0f}};
constexpr float kGridStep = 64.0f;

void draw_ground(gfx::Canvas& canvas, gfx::Point size, const Ground& ground = kDarkGround) {
  // The scene region covers the whole page and lasts until this function returns, so what a page
  // draws afterwards is outside it.
  const gfx::RegionScope scene(canvas, {gfx::RegionKind::Scene, {0.0f, 0.0f, size.x, size.y}});
  canvas.draw_rect({0.0f, 0.0f, size.x, size.y}, ground.fill);
  // Lines start at 0 and repeat every 64 px while still inside the page: a width of 1280 gives 20
  // vertical lines, at 0 to 1216. A zero size gives none.
  for (float x = 0.0f; x < size.x; x += kGridStep)
    canvas.draw_line({x, 0.0f}, {x, size.y}, 1.0f, ground.line);
  for (float y = 0.0f; y < size.y; y += kGridStep)
    canvas.draw_line({0.0f, y}, {size.x, y}, 1.0f, ground.line);
}

// The item sheet, painted once per run.
const render::icons::ItemIconSheet& icon_sheet() {
  static const render::icons::ItemIconSheet sheet = [] {
    auto built = render::icons::build_item_icon_sheet();
    // A failed build yields a default-constructed sheet instead of null, so callers can hold a
    // reference without checking it.
    return built.ok() ? std::move(built).value() : render::icons::ItemIconSheet{};
  }();
  return sheet;
}

// A map renderer over the embedded sheets, for the fire-mode glyph; none when the
// sheets cannot be loaded. One window per run, so the textures stay valid.
render::MapRenderer* map_renderer(gfx::Canvas& canvas) {
  // Only the first call's canvas is used to load the textures; later calls ignore their argument.
  // A failed load is kept as well: it is not tried again, and later calls return null.
  static std::optional<render::MapRenderer> renderer = [&canvas]() -> std::optional<render::MapRenderer> {
    auto sheets = render::load_sheet_textures(canvas, gfx::Texture{});
    auto kit = render::KitMaterial::create(canvas);
    if (!sheets.ok() || !kit.ok()) return std::nullopt;
    return render::MapRenderer::create(1, sheets.value(), kit.value());
  }();
  return renderer ? &*renderer : nullptr;
}

// A weapon of the catalogue with at least two fire modes.
ItemKind selectable_weapon() {
  // Tags are tried in ascending order and the first match wins. Kinds without weapon stats give
  // null and are skipped. Two modes are required because busy_player selects option index 1, the
  // second one.
  for (int tag = 0; tag < static_cast<int>(kItemKindCount); ++tag) {
    const WeaponStats* weapon = weapon_stats_of(static_cast<ItemKindTag>(tag));
    if (weapon != nullptr && weapon->fire_modes.size() >= 2) return static_cast<ItemKindTag>(tag);
  }
  return ItemKindTag::WeaponViper;
}

// The same id is written as a plain 7 in StageSession::local_player_id and in the rosters and
// party list, so a change here must be made there too.
constexpr std::uint64_t kStagePlayerId = 7;

// Combines many conditions in one player so that a single frame shows them together: wounded,
// overloaded, bleeding, with a blocked shield, a worn weapon, a second weapon stowed and quick
// slots in use. Fields not set here keep their defaults.
proto::PlayerSnapshot busy_player() {
  proto::PlayerSnapshot player;
  player.position = {10.0f, 10.0f};
  player.health = 62;
  player.max_health = 100;
  player.stamina = 45.0f;
  // 44 carried against a limit of 40 is a load of 110 percent, so the player counts as over the
  // limit.
  player.carry_weight = 44.0f;
  player.max_carry_weight = 40.0f;
  // The table is filled completely before it is moved into the shared equipment below; the local
  // must not be read after that move.
  EquipmentTable equipment;
  ArmorSlotData armor;
  armor.item_kind = ItemKindTag::ArmorVanguardRig;
  equipment.emplace(EquipmentSlot::armor(), armor);
  player.equipment = proto::SharedEquipment(std::move(equipment));
  player.shield_current = 14.0f;
  player.shield_regen_blocked = true;
  player.armor_condition = 65.0f;
  player.hemorrhage_active = true;
  player.weapon_type = selectable_weapon();
  player.weapon_option_index = 1;
  player.weapon_ammo_clip = 18;
  player.loaded_ammo_type = ItemKindTag::AmmoMediumSabot;
  player.loaded_ammo_available = 12;
  player.weapon_condition = 0.35f;
  player.weapon_durability = 0.9f;
  player.reticle_timer = proto::ReticleTimer{{}, 0.3f, 1.0f};
  proto::StowedWeaponSummary stowed;
  stowed.item_kind = ItemKindTag::WeaponHornet;
  stowed.condition = 55.0f;
  player.stowed_weapon = stowed;
  // Slots 0, 1, 2 and 4 are filled and slot 3 keeps its default, which leaves a gap in the row.
  // Slot 2 is the odd one: it has no item and a count of 0, and names its kind in the third field
  // instead.
  player.quick_slots[0] = proto::QuickSlotSummary{ItemKindTag::Bandage, 3, std::nullopt, 0};
  player.quick_slots[1] = proto::QuickSlotSummary{ItemKindTag::StimPack, 1, std::nullopt, 0};
  player.quick_slots[2] = proto::QuickSlotSummary{std::nullopt, 0, ItemKindTag::MediKit, 0};
  player.quick_slots[4] = proto::QuickSlotSummary{ItemKindTag::GrenadeFrag, 2, std::nullopt, 0};
  return player;
}

// The player of the HUD stages: busy, but not bleeding, with the id the
// stages' hits name.
proto::PlayerSnapshot stage_player() {
  proto::PlayerSnapshot player = busy_player();
  player.player_id = kStagePlayerId;
  player.hemorrhage_active = false;
  return player;
}

// The requirement is a scrap collection whatever the text says; only the target and the count
// vary. `completed` is not worked out from the counts, so the caller must keep them in step, as
// with 1 of 1 and true.
proto::ObjectiveSnapshot objective(const char* text, std::uint32_t done, std::uint32_t target,
                                   bool completed) {
  proto::ObjectiveSnapshot o;
  o.description = text;
  o.requirement = proto::requirement::CollectItems{ItemKindTag::Scrap, target};
  o.progress = proto::objective_progress::Count{done};
  o.completed = completed;
  return o;
}

// A session of the stage pages: a tracked mission and an action in progress.
class StageSession final : public session::SessionView {
 public:
  // Pages set these two members directly before drawing. action_progress() returns a reference to
  // this one, so the session must outlive any use of that result.
  session::ActionProgress progress{};
  std::vector<session::TrackedMission> missions;

  // This session knows no entities, so a lookup gives nullopt for every id, the local player's own
  // included.
  std::optional<Vec2> entity_position(std::uint64_t) const override { return std::nullopt; }
  std::optional<float> entity_render_scale(std::uint64_t) const override { return std::nullopt; }
  std::optional<Vec2> local_predicted_position() const override { return std::nullopt; }
  std::optional<Vec2> local_render_position() const override { return std::nullopt; }
  std::pair<std::vector<session::TrackedMission>, std::vector<session::MissionSummary>> mission_lists()
      const override {
    // The tracked missions are copied on each call, and the second list, the summaries, stays
    // empty.
    return {missions, {}};
  }
  std::unordered_set<ItemKind> mission_item_kinds() const override { return {}; }
  std::optional<session::RegionBannerView> region_banner() const override { return std::nullopt; }
  void age_region_banner(float) override {}
  void clear_region_banner() override {}
  std::vector<std::uint64_t> snapshot_id_list() const override { return {}; }
  std::optional<float> average_rtt_ms() const override { return 38.5f; }
  std::shared_ptr<const MapData> map_data() const override { return nullptr; }
  std::optional<std::uint64_t> local_player_id() const override { return 7; }
  // The client runs 4 ticks ahead of server_tick() below, 48215 against 48211. Stage pages that
  // set a snapshot tick use the server's number.
  std::uint32_t client_tick() const override { return 48215; }
  std::uint32_t input_sequence() const override { return 912; }
  // Returns a constant and advances nothing, so repeated calls keep agreeing with
  // input_sequence().
  std::uint32_t next_input_sequence() override { return 912; }
  std::uint32_t server_tick() const override { return 48211; }
  std::vector<session::EntityDebugLabel> entity_debug_labels() const override { return {}; }
  void mark_tiles(std::span<const session::TileMark>) override {}
  const session::ActionProgress& action_progress() const override { return progress; }
};

render::WorldCamera page_camera(gfx::Point size) {
  render::WorldCamera camera;
  // The focus equals the position busy_player sets, (10, 10), which puts that player at the
  // camera's focus. Move both together, along with the aim position in draw_hud_page.
  camera.focus_x = 10.0f;
  camera.focus_y = 10.0f;
  camera.viewport_w = size.x;
  camera.viewport_h = size.y;
  return camera;
}

}  // namespace

// Later calls paint over earlier ones, so the ground and vignettes come first and the crosshair
// last.
void draw_hud_page(gfx::Canvas& canvas, gfx::Point size) {
  draw_ground(canvas, size);
  UiRenderer ui;
  ui.set_screen_size(size);
  proto::WorldSnapshot snapshot;
  snapshot.local_player = busy_player();

  // The pointer has rested on quick slot 0 for a second.
  constexpr double kNow = 12.0;
  // The offsets count from the bottom right corner: on a 1280 by 720 page the pointer is at (1114,
  // 614). They are tied to where the HUD places its quick slots and must follow if that layout
  // moves.
  const gfx::Point pointer{size.x - 186.0f + 20.0f, size.y - 126.0f + 20.0f};
  ui.quick_slots[0].hover_active = true;
  // A single drawn frame cannot build up hover time, so the slot is marked as hovered since 11.0
  // while the frame's clock reads 12.0.
  ui.quick_slots[0].hover_started = kNow - 1.0;

  game::draw_status_vignettes(canvas, ui, {.health_hit = 0.35f});
  // The renderer can be null when its sheets fail to load. The registry pointer is then null too,
  // instead of being taken from a missing renderer.
  const render::MapRenderer* map = map_renderer(canvas);
  game::draw_hud(canvas, ui, snapshot, icon_sheet(), map, map != nullptr ? &map->registry : nullptr,
                 {.now = kNow, .pointer = pointer});
  game::draw_action_progress(canvas, ui, "Reloading", gfx::Color::from_rgba8(255, 204, 0), 0.4f);
  // The last argument works up from the bottom edge by 10 + 160 + 8 + 60 = 238 px, which is 482 on
  // a page 720 px high.
  game::draw_pad_status(canvas, ui, "Launch expedition", 1.0f, size.y - 10.0f - 160.0f - 8.0f - 60.0f);
  const std::vector<proto::ObjectiveSnapshot> objectives = {
      objective("Recover scrap from the old depot", 3, 4, false),
      objective("Find the relay key", 0, 1, false), objective("Reach the landing zone", 1, 1, true)};
  game::draw_mission_tracker(canvas, ui, "Salvage Run", 1, objectives);
  const std::vector<game::PulseRing> rings = {{320.0f, 300.0f, 40.0f, 0.6f, 0, 0.5f},
                                              {900.0f, 260.0f, 60.0f, 0.3f, 1, 0.8f},
                                              {760.0f, 420.0f, 30.0f, 0.8f, 2, 0.3f}};
  game::draw_pulse_rings(canvas, rings);
  game::CrosshairInput aim;
  // Taken from the snapshot so that the crosshair and the HUD show the same moment of the weapon's
  // cycle.
  aim.weapon_cycle = snapshot.local_player.reticle_timer;
  aim.player = {10.0f, 10.0f};
  // The aim lies 180 px right of the centre and 60 px above it, at (820, 300) on a 1280 by 720
  // page. The HUD call above is given another pointer, over the quick slot, so one picture shows
  // both hovering and aiming.
  aim.pointer = {size.x / 2.0f + 180.0f, size.y / 2.0f - 60.0f};
  aim.spread = 0.08f;
  aim.sway = {0.02f, 0.01f};
  aim.now = kNow;
  game::draw_crosshair(canvas, ui, page_camera(size), aim);
}

// Shows a downed player at 12 of 100 health with a jammed, empty weapon. The focus band goes
// between the vignettes and the HUD, so the HUD stays on top of it. The map renderer and registry
// are passed as null, so this page draws without them.
void draw_hud_scope_page(gfx::Canvas& canvas, gfx::Point size) {
  draw_ground(canvas, size);
  UiRenderer ui;
  ui.set_screen_size(size);
  proto::WorldSnapshot snapshot;
  // A reference, not a copy: the values set through it land in the snapshot that draw_hud reads.
  proto::PlayerSnapshot& player = snapshot.local_player;
  player.health = 12;
  player.max_health = 100;
  player.stamina = 10.0f;
  player.max_carry_weight = 40.0f;
  player.carry_weight = 20.0f;
  player.downed = proto::DownedState{18.0f, 30.0f, 0.0f};
  player.weapon_type = ItemKindTag::WeaponViper;
  player.weapon_ammo_clip = 0;
  player.loaded_ammo_type = ItemKindTag::AmmoLightKinetic;
  player.loaded_ammo_available = 0;
  player.weapon_condition = 0.0f;
  player.weapon_jammed = true;

  game::draw_status_vignettes(canvas, ui, {.low_health_pulse = 0.07f, .jam = 0.2f});
  // The point sits off centre, at 60 percent of the width and 40 percent of the height: (768, 288)
  // on a 1280 by 720 page.
  game::draw_focus_band(canvas, ui, {size.x * 0.6f, size.y * 0.4f});
  game::draw_hud(canvas, ui, snapshot, icon_sheet(), nullptr, nullptr, {.now = 3.0});
  game::draw_unjam_prompt(canvas, ui);
}

// Draws the ground and readies the context a HUD stage page draws with; `ui`
// and `render` outlive the context.
ui::DrawContext stage_context(gfx::Canvas& canvas, gfx::Point size, UiRenderer& ui, ui::RenderState& render,
                              const Ground& ground = kDarkGround) {
  draw_ground(canvas, size, ground);
  ui.set_screen_size(size);
  // The context starts from the render state, and the UI renderer, icon sheet and map renderer are
  // then attached by hand. The map renderer may be null. Pages declare `ui` and `render` before
  // the context so that they are destroyed after it.
  ui::DrawContext ctx = ui::draw_context_from(canvas, render, 0.0f);
  ctx.ui = &ui;
  ctx.icon_sheet = &icon_sheet();
  ctx.map_renderer = map_renderer(canvas);
  return ctx;
}

// The HUD of a stage page, at the page's time, with the pointer right of the player.
void draw_stage_hud(const ui::DrawContext& ctx, const game::GameHudState& state, const game::GameHudFlags& flags,
                    const proto::WorldSnapshot& snapshot, gfx::Point size) {
  (void)game::draw_game_hud(ctx, state, flags, snapshot, page_camera(size),
                            {.now = 12.0, .pointer = {size.x / 2.0f + 150.0f, size.y / 2.0f + 40.0f}});
}

// Also the background of GameStandIn, which calls this on every draw. The HUD state is rebuilt
// from locals each time, so nothing builds up between frames.
void draw_hud_stage_page(gfx::Canvas& canvas, gfx::Point size) {
  UiRenderer ui;
  ui::RenderState render;
  ui::DrawContext ctx = stage_context(canvas, size, ui, render);

  proto::WorldSnapshot snapshot;
  snapshot.local_player = stage_player();
  snapshot.tick = 48211;

  ui::DamageIndicators hits;
  proto::DamageNumberSnapshot hit;
  hit.amount = 40;
  hit.target_id = kStagePlayerId;
  hit.hit_angle = 2.2f;
  // The same id serves as the hit's target and as the local player, so the hit is one that this
  // player takes.
  hits.update(std::span(&hit, 1), kStagePlayerId, 0.0f);
  ui::NoiseIndicators noises;
  proto::NoiseEvent noise;
  noise.x = 13.0f;
  noise.y = 8.0f;
  noise.range = 20.0f;
  noise.intensity = 0.8f;
  // The first update brings in the noise with a last argument of 0; the second brings no new event
  // and passes 0.3, so the indicator is drawn a little after it began.
  noises.update(std::span(&noise, 1), 1.0f, 0.0f);
  noises.update({}, 1.0f, 0.3f);

  ui::ChatDisplay chat;
  ui::ChatLine line;
  line.sender = "Mira";
  line.text = "meet at the launch pad";
  line.channel = ui::ChatChannel::Say;
  chat.push_line(line);
  const std::vector<ui::InstancePlayer> roster = {{"Rook", 7, true}, {"Mira", 50, true}, {"Vex", 11, false}};
  ui::PlayersPanel panel;
  panel.open = true;

  game::GameHudState state;
  // The state holds pointers to the indicators, chat and panel above, so those locals must stay
  // alive until draw_stage_hud returns.
  state.damage_indicators = &hits;
  state.noise_indicators = &noises;
  state.chat = &chat;
  state.chat_visible = true;
  state.roster = roster;
  state.players_panel = &panel;
  state.show_network_debug = true;
  state.average_rtt_ms = 38.5f;
  state.elapsed = 4.0f;
  game::GameHudFlags flags;
  flags.is_guest = true;
  flags.display_name = "Rook";
  // The width follows the label, with 20 px added, and the right edge stays 55 px from the page's
  // edge. A label measuring 120 px gives a width of 140, and on a 1280 px page the button starts
  // at x = 1085.
  const float button_width = canvas.measure_text("[ Create Account ]", ui.font, 14).width + 20.0f;
  flags.guest_button = {size.x - button_width - 15.0f - 40.0f, 6.0f, button_width, 24.0f};
  draw_stage_hud(ctx, state, flags, snapshot, size);
}

void draw_hud_station_chat_page(gfx::Canvas& canvas, gfx::Point size) {
  UiRenderer ui;
  ui::RenderState render;
  ui::DrawContext ctx = stage_context(canvas, size, ui, render);

  proto::WorldSnapshot snapshot;
  snapshot.local_player = stage_player();
  proto::InteractionFocusSnapshot focus;
  focus.prompt = "Open stash";
  snapshot.tail.interaction_focus = focus;

  ui::ChatDisplay chat;
  constexpr std::array<std::string_view, 4> kTalk{
      "meet at the north launch pad in five minutes and bring the spare medkits along",
      "I still need two circuit boards for the bench, anyone have some to spare?",
      "careful near the east gate, a patrol of three came through there last raid",
      "on my way, saving the fuel canisters for the recycler before we go out"};
  for (std::size_t i = 0; i < 8; ++i) {
    ui::ChatLine line;
    line.sender = i % 2 == 0 ? "Mira" : "Vex";
    line.text = std::string(kTalk[i % kTalk.size()]);
    line.channel = i % 3 == 0 ? ui::ChatChannel::Party : ui::ChatChannel::Say;
    chat.push_line(line);
  }
  chat.in_party = true;
  chat.open = true;
  // The unsent message goes in one character at a time. The cast gives the right code point
  // because the text is plain ASCII; a character of several UTF-8 bytes would be split into
  // separate wrong ones.
  for (const char c : std::string_view("almost there, one more stop at the stash and then I head out to the pad"))
    chat.type_char(static_cast<char32_t>(c));

  game::GameHudState state;
  state.chat = &chat;
  state.chat_visible = true;
  state.focus_alpha = 1.0f;
  state.elapsed = 4.0f;
  game::GameHudFlags flags;
  flags.show_cursor = true;
  draw_stage_hud(ctx, state, flags, snapshot, size);
}

namespace {

// Shared by the tracker panel page and the lit floor page. Only the ground differs, so the two
// pictures can be compared for how well the same HUD reads on each.
void draw_tracker_panel_stage(gfx::Canvas& canvas, gfx::Point size, const Ground& ground) {
  UiRenderer ui;
  ui::RenderState render;
  ui::DrawContext ctx = stage_context(canvas, size, ui, render, ground);
  StageSession session;
  session::TrackedMission mission;
  mission.title = "Salvage Run";
  mission.step_index = 1;
  mission.objectives = {objective("Recover scrap from the old depot", 3, 4, false),
                        objective("Find the relay key in the flooded tunnels", 0, 1, false),
                        objective("Reach the landing zone", 1, 1, true)};
  // The mission is copied into the session, so it must be complete by this point. The context gets
  // only pointers to the session and the social snapshot, which therefore have to live until the
  // HUD is drawn.
  session.missions.push_back(mission);
  ctx.session_view = &session;
  session::SocialSnapshot social;
  proto::PartyState party;
  // The leader is Mira, id 50, so the local player, id 7, is in the party without leading it. Both
  // ids return in the roster below, where 11 and 12 belong to players outside the party.
  party.leader_id = 50;
  using Member = std::pair<std::uint64_t, const char*>;
  for (const auto& [id, name] : {Member{50, "Mira"}, Member{7, "Guest-4821"}}) {
    proto::PartyMember member;
    member.user_id = id;
    member.display_name = name;
    party.members.push_back(member);
  }
  social.party = party;
  social.status = session::SocialStatus::Connected;
  ctx.social_snapshot = &social;

  proto::WorldSnapshot snapshot;
  snapshot.local_player = stage_player();
  snapshot.tick = 48211;
  const std::vector<ui::InstancePlayer> roster = {
      {"Guest-4821", 7, true}, {"Mira", 50, true}, {"Vex", 11, true}, {"Orin", 12, false}};
  ui::PlayersPanel panel;
  panel.open = true;

  game::GameHudState state;
  state.roster = roster;
  state.players_panel = &panel;
  state.show_network_debug = true;
  // The same figure that StageSession::average_rtt_ms() returns, so both sources of the round trip
  // time agree on this page.
  state.average_rtt_ms = 38.5f;
  state.elapsed = 4.0f;
  game::GameHudFlags flags;
  flags.show_cursor = true;
  draw_stage_hud(ctx, state, flags, snapshot, size);
}

}  // namespace

void draw_hud_tracker_panel_page(gfx::Canvas& canvas, gfx::Point size) {
  draw_tracker_panel_stage(canvas, size, kDarkGround);
}

void draw_hud_lit_floor_page(gfx::Canvas& canvas, gfx::Point size) {
  draw_tracker_panel_stage(canvas, size, kLitFloor);
}

void draw_hud_jammed_pad_page(gfx::Canvas& canvas, gfx::Point size) {
  UiRenderer ui;
  ui::RenderState render;
  ui::DrawContext ctx = stage_context(canvas, size, ui, render);

  proto::WorldSnapshot snapshot;
  snapshot.local_player = stage_player();
  snapshot.local_player.weapon_jammed = true;
  // The one page here that marks its snapshot as being in a match; the others keep the default.
  snapshot.in_match = true;
  proto::InteractionFocusSnapshot focus;
  focus.prompt = "Extraction pad";
  snapshot.tail.interaction_focus = focus;

  ui::ChatDisplay chat;
  for (const std::string_view said : {"pad is clear, go", "right behind you"}) {
    ui::ChatLine line;
    line.sender = "Mira";
    line.text = std::string(said);
    line.channel = ui::ChatChannel::Party;
    chat.push_line(line);
  }
  // Unlike the two pages with a message being typed, this one leaves `open` at its default and
  // types nothing.
  chat.in_party = true;

  game::GameHudState state;
  state.chat = &chat;
  state.chat_visible = true;
  state.focus_alpha = 1.0f;
  state.jam_flash = 0.2f;
  state.elapsed = 4.0f;
  draw_stage_hud(ctx, state, {}, snapshot, size);
}

void draw_hud_unlocking_chat_page(gfx::Canvas& canvas, gfx::Point size) {
  UiRenderer ui;
  ui::RenderState render;
  ui::DrawContext ctx = stage_context(canvas, size, ui, render);
  StageSession session;
  // The values are given by position, so they depend on the field order of ActionProgress. The HUD
  // gets them through the session view set on the next line.
  session.progress = {4.0f, 1.6f, 15, false};  // Unlocking
  ctx.session_view = &session;

  proto::WorldSnapshot snapshot;
  snapshot.local_player = stage_player();
  proto::InteractionFocusSnapshot focus;
  focus.prompt = "Hack vault";
  snapshot.tail.interaction_focus = focus;

  ui::ChatDisplay chat;
  constexpr std::array<std::string_view, 3> kTalk{"cover me while the vault opens, two more seconds",
                                                  "patrol coming from the east corridor",
                                                  "holding the door, take everything you can carry"};
  // Six lines cycle through three texts while the senders alternate, so each text is said once by
  // each of them: the first by Mira at i = 0 and by Vex at i = 3.
  for (std::size_t i = 0; i < 6; ++i) {
    ui::ChatLine line;
    line.sender = i % 2 == 0 ? "Mira" : "Vex";
    line.text = std::string(kTalk[i % kTalk.size()]);
    line.channel = ui::ChatChannel::Party;
    chat.push_line(line);
  }
  chat.in_party = true;
  chat.open = true;
  // A short message, where the station chat page types a long sentence, so the two pages show the
  // input at both lengths.
  for (const char c : std::string_view("on it")) chat.type_char(static_cast<char32_t>(c));

  game::GameHudState state;
  state.chat = &chat;
  state.chat_visible = true;
  state.focus_alpha = 1.0f;
  state.elapsed = 4.0f;
  game::GameHudFlags flags;
  flags.show_cursor = true;
  draw_stage_hud(ctx, state, flags, snapshot, size);
}

}  // namespace ferrow::tools
