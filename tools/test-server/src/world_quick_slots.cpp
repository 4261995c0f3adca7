/*
 * Spends what a quick slot holds and runs what follows from it: a medical item being applied, or
 * thrown items that fly and lie until their fuse ends. `use` checks a request and starts one of
 * the two, `step` moves their clocks on, and `action`, `speed_factor` and `show` give the result
 * to the tick's snapshot and movement. One application at a time is kept, and it blocks every
 * further use, throws included; thrown items run side by side. Step comes before show in a tick,
 * or the snapshot trails by one step.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "ferrow/shared/item_def.hpp"
#include "ferrow/tools/world/quick_slots.hpp"
#include "ferrow/tools/world/stations.hpp"

namespace ferrow::tools::world {
namespace {

using Tag = ItemKindTag;

// What applying a medical item shows and how long it takes. The speed
// factors are those the client predicts for the action kinds: the three
// dressings hold the player still, a stim does not.
struct MedicalUse {
  Tag kind;
  std::uint32_t action;
  float seconds;
  float speed_factor;
};
constexpr std::array kMedicalUses = {
    MedicalUse{Tag::Bandage, 2, 2.0f, 0.0f},     // "Applying Bandage"
    MedicalUse{Tag::MediKit, 3, 4.0f, 0.0f},     // "Applying MediKit"
    MedicalUse{Tag::TraumaPack, 4, 6.0f, 0.0f},  // "Applying TraumaPack"
    MedicalUse{Tag::StimPack, 5, 1.0f, 1.0f},    // "Injecting Stim"
};

constexpr std::string_view kFullHealth = "Already at full health";

constexpr Tag kFirstThrowable = Tag::GrenadeFrag;
constexpr Tag kLastThrowable = Tag::GrenadeIncendiary;
// Thrown items get ids of their own, clear of the scenarios' entities.
constexpr std::uint64_t kFirstThrownId = std::uint64_t{1} << 40;
// A thrown item turns this fast while it flies, in radians a second.
constexpr float kSpin = 9.0f;

const MedicalUse* medical_use(const ItemKind& kind) {
  const auto found = std::find_if(kMedicalUses.begin(), kMedicalUses.end(),
                                  [&](const MedicalUse& use) { return kind == ItemKind(use.kind); });
  return found == kMedicalUses.end() ? nullptr : &*found;
}

// A heal at full health heals nothing, unless there is a bleed for the
// dressing to stop.
bool heals_nothing(const ItemKind& kind, const Vitals& vitals) {
  // Asked before anything starts, so a refused heal costs neither the item nor the time. An item
  // whose definition is missing or has no Heal effect passes, whatever the player's health.
  const ItemDef* def = item_def(kind);
  const bool heal = def != nullptr && def->use_effect && def->use_effect->kind == UseEffect::Kind::Heal;
  return heal && vitals.health >= vitals.max_health && !vitals.bleeding;
}

std::optional<proto::ThrowableType> throwable_type(const ItemKind& kind) {
  // Relies on the throwable tags lying in one unbroken run and in the order of
  // proto::ThrowableType: the tag two past kFirstThrowable becomes type 2. Reordering either enum
  // alone sends the wrong type.
  const auto index = static_cast<unsigned>(kind.index());
  if (!kind.is_plain() || index < static_cast<unsigned>(kFirstThrowable) ||
      index > static_cast<unsigned>(kLastThrowable)) {
    return std::nullopt;
  }
  return static_cast<proto::ThrowableType>(index - static_cast<unsigned>(kFirstThrowable));
}

// Where a throw from `at` towards `target` comes down.
Vec2 landing(Vec2 at, Vec2 target) {
  const float dx = target.x - at.x;
  const float dy = target.y - at.y;
  const float distance = std::hypot(dx, dy);
  // A target at the thrower's own position returns here, before the division by its distance of 0.
  // A farther one is pulled back along the same line: were the reach 10, a throw from (0, 0) at
  // (30, 40) would have distance 50 and land at (6, 8).
  if (distance <= kThrowReach) return target;
  return {at.x + dx / distance * kThrowReach, at.y + dy / distance * kThrowReach};
}

}  // namespace

bool QuickSlotUse::use(PlayerState& state, const proto::client_msg::UseQuickSlot& request, Vec2 at,
                       const Vitals& vitals, Outbox& out) {
  // True comes back only when an item was spent. Each refusal below leaves the count and the
  // inventory version as they were.
  if (applying_ || request.slot_index >= proto::kQuickSlotCount) return false;
  const auto held = state.equipment.find(EquipmentSlot::quick(request.slot_index));
  if (held == state.equipment.end()) return false;
  auto* consumable = std::get_if<ConsumableSlotData>(&held->second);
  if (consumable == nullptr || consumable->count == 0) return false;
  const ItemKind kind = consumable->item_kind;
  if (heals_nothing(kind, vitals)) {
    const ItemDef* def = item_def(kind);
    out.push_back(notice(std::string(kFullHealth),
                         fmt::format("The {} stays in its slot.", def != nullptr ? def->name : "item")));
    return false;
  }
  if (const MedicalUse* medical = medical_use(kind)) {
    proto::ChanneledAction action;
    action.action = proto::ChanneledActionKind(medical->action);
    action.duration = medical->seconds;
    applying_ = Applying{action, medical->seconds, medical->speed_factor};
  } else if (const std::optional<proto::ThrowableType> type = throwable_type(kind)) {
    // A NaN or infinite target would spread through `landing` into every later position of the
    // item, so the throw is refused before it costs anything.
    if (!request.target || !std::isfinite(request.target->x) || !std::isfinite(request.target->y)) return false;
    Thrown thrown;
    thrown.record.entity_id = kFirstThrownId + thrown_count_++;
    thrown.record.position = at;
    thrown.record.fuse_remaining = kFuseSeconds;
    thrown.record.throwable_type = *type;
    thrown.from = at;
    thrown.to = landing(at, *request.target);
    thrown_.push_back(thrown);
  } else {
    return false;
  }
  // The slot goes with its last item, so no stack of 0 stays behind. The version is what tells the
  // snapshot's cached equipment list to be built anew.
  if (--consumable->count == 0) state.equipment.erase(held);
  ++state.inventory_version;
  return true;
}

void QuickSlotUse::step(float dt) {
  if (applying_) {
    applying_->left -= dt;
    if (applying_->left <= 0.0f) applying_.reset();
  }
  for (Thrown& thrown : thrown_) {
    thrown.age += dt;
    // Flight and fuse share one age. Progress stops at 1 on landing, and an item whose fuse
    // outlasts its flight then lies still at `to`, no longer turning, until it is removed below.
    const float flown = std::min(1.0f, thrown.age / kThrowFlightSeconds);
    proto::ThrowableSnapshot& record = thrown.record;
    record.progress = flown;
    record.position = {thrown.from.x + (thrown.to.x - thrown.from.x) * flown,
                       thrown.from.y + (thrown.to.y - thrown.from.y) * flown};
    if (flown < 1.0f) record.rotation += kSpin * dt;
    record.fuse_remaining = std::max(0.0f, kFuseSeconds - thrown.age);
  }
  std::erase_if(thrown_, [](const Thrown& thrown) { return thrown.age >= kFuseSeconds; });
}

std::optional<proto::ChanneledAction> QuickSlotUse::action() const {
  if (!applying_) return std::nullopt;
  return applying_->action;
}

float QuickSlotUse::speed_factor() const {
  return applying_ ? applying_->speed_factor : 1.0f;
}

void QuickSlotUse::show(proto::WorldSnapshot& snapshot) const {
  if (applying_) snapshot.local_player.channeled_action = applying_->action;
  if (thrown_.empty()) return;
  // The list is copied, extended and put back as a new one, which keeps the throwables the
  // snapshot already had.
  std::vector<proto::ThrowableSnapshot> throwables = *snapshot.throwables;
  for (const Thrown& thrown : thrown_) throwables.push_back(thrown.record);
  snapshot.throwables = proto::SharedList<proto::ThrowableSnapshot>(std::move(throwables));
}

}  // namespace ferrow::tools::world
