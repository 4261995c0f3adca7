// What the screens read of the game session.
#include <utility>

#include <variant>

#include <fmt/format.h>

#include "ferrow/session/game_session.hpp"
#include "ferrow/shared/saturating.hpp"

namespace ferrow::session {

namespace {

constexpr EntityDebugLabel::Colour kInterpolatingColour{0, 255, 0};
constexpr EntityDebugLabel::Colour kExtrapolatingColour{255, 0, 0};
constexpr EntityDebugLabel::Colour kBlendingColour{255, 165, 0};
constexpr float kPercentScale = 100.0f;

struct DebugLabelText {
  std::string text;
  EntityDebugLabel::Colour colour;
};

// A missing state, given as null, reads the same as interpolating: both fall through to the last
// line.
DebugLabelText label_for(const ExtrapolationState* state) {
  if (state != nullptr) {
    if (const auto* running = std::get_if<Extrapolating>(state)) {
      // The number is the tick at which running on began, not how long it has lasted: a start at
      // tick 120 shows as "Extrap(120t)".
      return {fmt::format("Extrap({}t)", running->start_tick), kExtrapolatingColour};
    }
    if (const auto* blending = std::get_if<Blending>(state)) {
      // A progress of 0.25 becomes 25 and shows as "Correct(25%)".
      return {fmt::format("Correct({}%)", saturating_cast<std::uint32_t>(blending->progress * kPercentScale)),
              kBlendingColour};
    }
  }
  return {"Interp", kInterpolatingColour};
}

}  // namespace

// Prefers the place where the entity is drawn and falls back to the server's position. The
// fallback serves entities without a drawn position, such as the local player as CharacterPass
// sets it up. An unknown id, or an entity with neither component, gives nullopt.
std::optional<Vec2> GameSession::entity_position(std::uint64_t server_id) const {
  const std::optional<Entity> entity = world_.find(server_id);
  if (!entity) return std::nullopt;
  if (const auto* drawn = world_.store().get<InterpolatedPosition>(*entity)) return drawn->position;
  if (const auto* authoritative = world_.store().get<AuthoritativeState>(*entity))
    return authoritative->position;
  return std::nullopt;
}

std::optional<float> GameSession::entity_render_scale(std::uint64_t server_id) const {
  const std::optional<Entity> entity = world_.find(server_id);
  if (!entity) return std::nullopt;
  // The eased scale in use now, which can still differ from the target the last snapshot set.
  if (const auto* scale = world_.store().get<InterpolatedRenderScale>(*entity)) return scale->current;
  return std::nullopt;
}

std::optional<Vec2> GameSession::local_predicted_position() const {
  std::optional<Vec2> found;
  world_.store().each<LocalPlayer, PredictedState>(
      [&](Entity, const LocalPlayer&, const PredictedState& state) {
        // Keeps the first match, should the store hold more than one local player.
        if (!found) found = state.position;
      });
  return found;
}

// Answered by the prediction, which is given the world and the player id;
// local_predicted_position() above reads the stored component directly.
std::optional<Vec2> GameSession::local_render_position() const {
  return prediction_.local_render_position(world_, local_player_id_);
}

std::pair<std::vector<TrackedMission>, std::vector<MissionSummary>> GameSession::mission_lists() const {
  // Both lists are copies, so the caller can keep them while the session goes on changing its own.
  return {missions_.missions(), mission_summaries_};
}

std::unordered_set<ItemKind> GameSession::mission_item_kinds() const {
  return missions_.wanted_item_kinds();
}

std::optional<RegionBannerView> GameSession::region_banner() const {
  return shared_->region_banner();
}
void GameSession::age_region_banner(float dt) {
  shared_->age_region_banner(dt);
}
void GameSession::clear_region_banner() {
  shared_->clear_region_banner();
}

std::vector<std::uint64_t> GameSession::snapshot_id_list() const {
  // The handle keeps the snapshot alive while its ids are copied out. No snapshot and a snapshot
  // without marked ids look the same to the caller: an empty list.
  const std::shared_ptr<const proto::WorldSnapshot> current = shared_->current_snapshot();
  if (!current) return {};
  return current->tail.marked_entity_ids;
}

std::optional<float> GameSession::average_rtt_ms() const {
  return prediction_.average_rtt_ms();
}

std::shared_ptr<const MapData> GameSession::map_data() const {
  return shared_->ready_map_data();
}

std::uint32_t GameSession::client_tick() const {
  return prediction_.client_tick();
}
std::uint32_t GameSession::input_sequence() const {
  // A const look at the sequence, for callers that must not take a number; next_input_sequence()
  // is the call for those that do.
  return prediction_.peek_input_sequence();
}
std::uint32_t GameSession::next_input_sequence() {
  return prediction_.next_input_sequence();
}
std::uint32_t GameSession::server_tick() const {
  // The prediction keeps an estimate of the server's time, which is turned into a tick here.
  return tick_of_estimate(prediction_.server_tick_estimate());
}

std::vector<EntityDebugLabel> entity_debug_labels(const EntityWorld& world) {
  std::vector<EntityDebugLabel> labels;
  const ReplicatedStore& store = world.store();
  // Visits remote entities that have a server state, so the local player, which CharacterPass
  // gives no RemoteEntity, gets no label from it.
  store.each<RemoteEntity, AuthoritativeState>(
      [&](Entity entity, const RemoteEntity&, const AuthoritativeState& authoritative) {
        const auto* drawn = store.get<InterpolatedPosition>(entity);
        DebugLabelText text = label_for(store.get<ExtrapolationState>(entity));
        const auto* server_id = store.get<ServerId>(entity);
        // The label stands at the drawn position, or at the server's when nothing has been drawn
        // yet. An entity without a server id is reported with id 0.
        labels.push_back(EntityDebugLabel{std::move(text.text), Vec2{},
                                          drawn != nullptr ? drawn->position : authoritative.position,
                                          text.colour, server_id != nullptr ? server_id->id : 0});
      });
  return labels;
}

std::vector<EntityDebugLabel> GameSession::entity_debug_labels() const {
  // The namespace is needed: inside the class the bare name finds this member, which hides the
  // free function.
  return session::entity_debug_labels(world_);
}

void GameSession::mark_tiles(std::span<const TileMark> marks) {
  shared_->mark_tiles(marks);
}

void GameSession::mark_all_tiles() {
  shared_->mark_all_tiles();
}

}  // namespace ferrow::session
