/*
 * Carries the characters of one snapshot into the entity world as a single pass. Constructing a
 * CharacterPass opens the pass and applies the local player, apply_remote() then follows for each
 * other character, and finish() despawns whatever was not marked as seen. That makes the order
 * binding: a character applied after finish() would come too late to be spared. The local player
 * gets state for prediction, remote ones get state for interpolation and running on. Two functions
 * at the end work out movement speed factors.
 */
#include "ferrow/session/snapshot_characters.hpp"
#include <utility>

#include <variant>

#include "ferrow/session/movement_prediction.hpp"

namespace ferrow::session {
namespace {

constexpr float kPercent = 100.0f;
// Kinds 0, 1 and 10 of the channelled actions slow the player to this.
constexpr float kSlowActionFactor = 0.5f;

// The drawn scale eases towards the snapshot's; a new entity starts there.
void set_render_scale(ReplicatedStore& store, Entity entity, float scale) {
  if (InterpolatedRenderScale* existing = store.get<InterpolatedRenderScale>(entity)) {
    existing->target = scale;
    return;
  }
  store.set(entity, InterpolatedRenderScale{.current = scale, .target = scale});
}

template <class C>
void add_if_missing(ReplicatedStore& store, Entity entity, C value) {
  // A value already there is left alone, so a visual offset in progress survives the next
  // snapshot.
  if (!store.has<C>(entity)) store.set(entity, std::move(value));
}

// The latest state becomes the previous one and the update the latest; both
// are changed where they are kept, field by field.
void advance_remote(AuthoritativeState& latest, PreviousState& previous, const RemoteCharacterUpdate& remote,
                    std::uint32_t tick) {
  // Saved before the latest state is overwritten. With the latest at tick 100 and an update for
  // tick 103, previous becomes 100 and latest 103.
  previous.position = latest.position;
  previous.tick = latest.tick;
  latest.position = remote.position;
  latest.velocity = remote.velocity;
  latest.tick = tick;
  latest.movement_locked = false;
}

// An update ends running on: ease back from where the entity was drawn.
void end_running_on(ExtrapolationState& state, const InterpolatedPosition& drawn) {
  // Applies just to an entity that is running on: one already blending keeps its progress instead
  // of starting again from zero.
  if (std::holds_alternative<Extrapolating>(state)) state = Blending{.progress = 0.0f, .from = drawn.position};
}

}  // namespace

CharacterPass::CharacterPass(EntityWorld& world, std::uint32_t server_tick, const LocalCharacterUpdate& local)
    : world_(world), server_tick_(server_tick) {
  // Must precede the first mark_seen(), or the local player's mark would not belong to this pass.
  world_.begin_seen_pass();
  ReplicatedStore& store = world_.store();
  const Entity entity = world_.get_or_spawn(local.id);
  world_.mark_seen(entity);

  store.set(entity, AuthoritativeState{.position = local.position,
                                       .velocity = local.velocity,
                                       .tick = server_tick_,
                                       .movement_locked = local.movement_locked});
  add_if_missing(store, entity, LocalPlayer{});
  add_if_missing(store, entity, VisualOffset{});

  // An existing prediction keeps its own position and velocity; the snapshot supplies just the
  // inputs to its speed. Correcting the position is the work of reconciliation.
  if (PredictedState* predicted = store.get<PredictedState>(entity)) {
    predicted->speed_factor = local.speed_factor;
    predicted->aiming = local.aiming;
  } else {
    // The first prediction starts at the server's position, with the previous position equal to
    // it, so there is no movement between the two.
    store.set(entity, PredictedState{.position = local.position,
                                     .velocity = {},
                                     .previous_position = local.position,
                                     .previous_velocity = {},
                                     .speed_factor = local.speed_factor,
                                     .height_level = 0,
                                     .aiming = local.aiming});
  }
  set_render_scale(store, entity, local.render_scale);
}

void CharacterPass::apply_remote(const RemoteCharacterUpdate& remote) {
  ReplicatedStore& store = world_.store();
  const Entity entity = world_.get_or_spawn(remote.id);
  world_.mark_seen(entity);

  // A character seen before has every component already: it is updated in
  // place, its components looked up together.
  const auto [latest_seen, previous_seen, remote_seen, state_seen, drawn_seen, scale_seen] =
      store.get_each<AuthoritativeState, PreviousState, RemoteEntity, ExtrapolationState, InterpolatedPosition,
                     InterpolatedRenderScale>(entity);
  // Every pointer is checked because each is dereferenced or relied on below. A new character
  // takes the slower path twice: its first update creates no PreviousState, its second adds that,
  // and from the third on this branch applies.
  if (latest_seen != nullptr && previous_seen != nullptr && remote_seen != nullptr && state_seen != nullptr &&
      drawn_seen != nullptr && scale_seen != nullptr) [[likely]] {
    advance_remote(*latest_seen, *previous_seen, remote, server_tick_);
    // Just the target moves; the drawn scale eases towards it.
    scale_seen->target = remote.render_scale;
    end_running_on(*state_seen, *drawn_seen);
    return;
  }

  // One missing a component gets it back as it goes.
  if (AuthoritativeState* latest = store.get<AuthoritativeState>(entity)) {
    PreviousState* previous = store.get<PreviousState>(entity);
    // The empty state is filled at once by advance_remote() with what was the latest until now.
    if (previous == nullptr) previous = store.set(entity, PreviousState{});
    if (previous != nullptr) advance_remote(*latest, *previous, remote, server_tick_);
  } else {
    store.set(entity, AuthoritativeState{.position = remote.position,
                                         .velocity = remote.velocity,
                                         .tick = server_tick_,
                                         .movement_locked = false});
  }
  add_if_missing(store, entity, RemoteEntity{});
  ExtrapolationState* state = store.get<ExtrapolationState>(entity);
  // A new character starts out interpolating, so the final step of this method leaves it
  // unchanged.
  if (state == nullptr) state = store.set(entity, ExtrapolationState{Interpolating{}});
  const InterpolatedPosition* drawn = store.get<InterpolatedPosition>(entity);
  // A new character is drawn first at the position the server gives.
  if (drawn == nullptr) drawn = store.set(entity, InterpolatedPosition{remote.position});
  set_render_scale(store, entity, remote.render_scale);

  if (state != nullptr && drawn != nullptr) end_running_on(*state, *drawn);
}

void CharacterPass::finish() {
  // Removes the entities not marked since the pass began, which is how a character missing from
  // the snapshot disappears.
  world_.despawn_unseen();
}

float action_speed_factor(std::optional<std::uint8_t> channeled_action_kind) {
  if (!channeled_action_kind) return 1.0f;
  switch (*channeled_action_kind) {
    case 0:
    case 1:
    case 10: return kSlowActionFactor;
    default: return 1.0f;
  }
}

float movement_speed_factor(const SpeedFactorInput& encumbrance,
                            std::optional<std::int32_t> armour_speed_percent) {
  const float load_factor = encumbrance_speed_factor(encumbrance);
  // The percentage is relative to normal speed: -10 gives 0.9, and no armour value counts as 0 and
  // gives 1.
  const float armour_factor = 1.0f + static_cast<float>(armour_speed_percent.value_or(0)) / kPercent;
  // The base speed is multiplied in and divided out again, so the result is a plain factor: 0.9
  // for armour and 0.5 for load give 0.45. Leaving the pair out can change how the result rounds.
  return armour_factor * kBaseMoveSpeed * load_factor / kBaseMoveSpeed;
}

}  // namespace ferrow::session
