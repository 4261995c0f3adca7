/*
 * Defines the records a client can send to a game server and gathers them into one variant, whose
 * alternative order fixes the index a message has on the wire. A record carries a name and a
 * `fields` list that hands its members to a visitor; messages without a payload are `Unit`
 * aliases, and shapes that recur are templates told apart by a name parameter. A sender fills in a
 * record, stores it in `ClientMessage` and passes that to the encoder, while the decoder rebuilds
 * the variant from a body or reports a wire error. The box functions at the end reach a message
 * held in a `ClientMessageBox`.
 */
#pragma once

#include <utility>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ferrow/shared/compiled_variant.hpp"
#include "ferrow/shared/proto/client_message_box.hpp"
#include "ferrow/shared/proto/common.hpp"
#include "ferrow/shared/proto/wire_forms.hpp"
#include "ferrow/shared/result.hpp"
#include "ferrow/shared/wire/error.hpp"

// The messages the client sends to a game server. The alternative order of
// `ClientMessage` is the wire index (0 Connect ... 75 LaunchCargo).
namespace ferrow::proto {

using wire::BoundedIndex;
using wire::FixedName;

// The version the client announces in Connect.
inline constexpr std::string_view kClientVersion = "0.3.2";

namespace client_msg {

// Shapes several messages share.

template <FixedName Name>
struct MissionRequest {
  // The name is a template argument, so two aliases of one shape are two distinct types:
  // AcceptMission and TurnInMission hold the same member yet take separate places (23 and 24) in
  // the variant.
  static constexpr std::string_view kName = Name.view();
  // A default-built request already names this mission; there is no "none" state, so the sender
  // has to set the field.
  MissionId mission = MissionId::IntroAliveWithoutValue;
  // `S` deduces to the const or the non-const record, so one member list can serve a visitor that
  // reads the members and one that fills them in. The calls run in wire order: moving one changes
  // the message layout even though the code still compiles.
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("mission", s.mission);
  }
  friend bool operator==(const MissionRequest&, const MissionRequest&) = default;
};

// Shared by CraftRecipe (45) and CraftRecipeWith (46). The payloads are identical, so the
// alternative's index is what separates the two on the wire.
template <FixedName Name>
struct RecipeRequest {
  static constexpr std::string_view kName = Name.view();
  std::uint32_t recipe_id = 0;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("recipe_id", s.recipe_id);
  }
  friend bool operator==(const RecipeRequest&, const RecipeRequest&) = default;
};

// Ping{7} and Pong{7} hold the same number but are different types at indexes 21 and 22, so they
// can't be assigned or compared to each other by mistake.
template <FixedName Name>
struct OpaqueValue {  // Ping and Pong: an opaque u64
  static constexpr std::string_view kName = Name.view();
  std::uint64_t value = 0;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("value", s.value);
  }
  friend bool operator==(const OpaqueValue&, const OpaqueValue&) = default;
};

// Shared by StartHack (48) and LaunchCargo (75), which sit far apart in the variant. A change to
// this shape changes both messages.
template <FixedName Name>
struct EntityRequest {
  static constexpr std::string_view kName = Name.view();
  std::uint64_t entity_id = 0;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
  }
  friend bool operator==(const EntityRequest&, const EntityRequest&) = default;
};

// The record names one cell and a count but no destination, so the direction of a transfer has to
// follow from which alias is sent, TransferStack (36) or TransferStackB (37).
template <FixedName Name>
struct StackTransfer {
  static constexpr std::string_view kName = Name.view();
  GridCell cell;
  std::uint32_t count = 0;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("cell", s.cell);
    v("count", s.count);
  }
  friend bool operator==(const StackTransfer&, const StackTransfer&) = default;
};

// Moves a stack between the backpack and the cargo pod.
template <FixedName Name>
struct CargoMove {
  static constexpr std::string_view kName = Name.view();
  GridCell cell;
  std::uint32_t count = 0;
  std::uint8_t item_byte = 0;
  // Empty is a state of its own, distinct from a target at the point (0, 0), so a move without a
  // chosen destination must leave this unset rather than zeroed.
  std::optional<GridPoint> target;
  // The bound 4 is part of the type, unlike the plain bytes and counts above it. GridMove and
  // PaneMove use the same type for their rotation.
  BoundedIndex<4> rotation;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("cell", s.cell);
    v("count", s.count);
    v("item_byte", s.item_byte);
    v("target", s.target);
    v("rotation", s.rotation);
  }
  friend bool operator==(const CargoMove&, const CargoMove&) = default;
};

// The text is an owned std::string, so a queued message stays valid after the input buffer it was
// filled from is gone.
template <FixedName Name>
struct TextRequest {
  static constexpr std::string_view kName = Name.view();
  std::string text;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("text", s.text);
  }
  friend bool operator==(const TextRequest&, const TextRequest&) = default;
};

// Shared by UnequipSlot (32) and SelectEquipmentSlot (56). A default-built request names the
// primary weapon slot, not an empty choice.
template <FixedName Name>
struct SlotRequest {
  static constexpr std::string_view kName = Name.view();
  EquipmentSlot slot = EquipmentSlot::weapon_primary();
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("slot", s.slot);
  }
  friend bool operator==(const SlotRequest&, const SlotRequest&) = default;
};

// 0: the first message on the authentication stream.
struct Connect {
  static constexpr std::string_view kName = "Connect";
  // Braces are needed here: std::string's constructor from a string_view is explicit, so `=
  // kClientVersion` would not compile. A default-built Connect thus already announces the current
  // version.
  std::string client_version{kClientVersion};
  // Starts empty, unlike the version, so whoever opens the connection has to fill it in.
  std::string token;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("client_version", s.client_version);
    v("token", s.token);
  }
  friend bool operator==(const Connect&, const Connect&) = default;
};
using SignalA = Unit<"SignalA">;
using SignalB = Unit<"SignalB">;
using ChoiceRequest = Newtype<"ChoiceRequest", BoundedIndex<13>>;
// 4: one per fixed prediction step.
struct Input {
  static constexpr std::string_view kName = "Input";
  // If it rises by one per step, at the 60 steps a second of kPredictionStep the 32 bits last
  // about 828 days (4294967296 / 60 seconds) before the number wraps to 0.
  std::uint32_t sequence = 0;
  Vec2 movement;
  std::uint8_t flags = 0;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("sequence", s.sequence);
    v("movement", s.movement);
    v("flags", s.flags);
  }
  friend bool operator==(const Input&, const Input&) = default;
};
// 5: the next input sequence, the aim angle and the world point under the pointer.
struct AimUpdate {
  static constexpr std::string_view kName = "AimUpdate";
  // Ties the aim to the input stream: after an Input with sequence 41, the next input sequence is
  // 42, and that is the number to put here. Both fields are 32 bits wide, so they wrap at the same
  // point.
  std::uint32_t input_sequence = 0;
  float angle = 0.0f;
  Vec2 target;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("input_sequence", s.input_sequence);
    v("angle", s.angle);
    v("target", s.target);
  }
  // The angle is compared as a float, so 0.0 equals -0.0, and a message whose angle is NaN is
  // unequal even to itself. Code that drops repeated updates by comparing them would never drop
  // such a message.
  friend bool operator==(const AimUpdate&, const AimUpdate&) = default;
};
// The name describes the shape and not a purpose: a 32-bit number followed by a point. The number
// comes first on the wire.
struct PointRequest {
  static constexpr std::string_view kName = "PointRequest";
  std::uint32_t value = 0;
  Vec2 point;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("value", s.value);
    v("point", s.point);
  }
  friend bool operator==(const PointRequest&, const PointRequest&) = default;
};
// The press carries the point fired at, while its counterpart FireReleased is a bare signal. Aim
// that changes between the two travels in AimUpdate.
struct FirePressed {
  static constexpr std::string_view kName = "FirePressed";
  Vec2 target;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("target", s.target);
  }
  friend bool operator==(const FirePressed&, const FirePressed&) = default;
};
using FireReleased = Unit<"FireReleased">;
// Carries the resulting state and not a flip, so a repeated message says the same thing again
// instead of undoing the first.
struct SetAiming {
  static constexpr std::string_view kName = "SetAiming";
  bool aiming = false;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("aiming", s.aiming);
  }
  friend bool operator==(const SetAiming&, const SetAiming&) = default;
};
using Reload = Unit<"Reload">;
using CycleWeaponOption = Unit<"CycleWeaponOption">;
using SwitchAmmoType = Unit<"SwitchAmmoType">;
using UseAmmoItem = Newtype<"UseAmmoItem", ItemKind>;
using SignalC = Unit<"SignalC">;
using SignalD = Unit<"SignalD">;
using DismissRecap = Unit<"DismissRecap">;
using RequestStarterLoadout = Unit<"RequestStarterLoadout">;
using RequestCustomLoadout = Unit<"RequestCustomLoadout">;
// 19: the drop-zone picker's launch.
struct InitiatePartyDrop {
  static constexpr std::string_view kName = "InitiatePartyDrop";
  std::uint32_t location_index = 0;
  MapTemplate map_template = MapTemplate::Hideout;
  // A whole byte and not a bool: the record keeps values above 1, and equality tells 1 from 2.
  // PartyDropReady holds its choice in the same form.
  std::uint8_t use_starter_loadout = 0;
  DropTarget drop_target;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("location_index", s.location_index);
    v("map_template", s.map_template);
    v("use_starter_loadout", s.use_starter_loadout);
    v("drop_target", s.drop_target);
  }
  friend bool operator==(const InitiatePartyDrop&, const InitiatePartyDrop&) = default;
};
// Despite the name, the message carries an explicit value byte beside the channel and is not a
// bare flip. The channel's bound is part of its type; the value can be any byte.
struct ToggleDebugData {
  static constexpr std::string_view kName = "ToggleDebugData";
  BoundedIndex<10> channel;
  std::uint8_t value = 0;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("channel", s.channel);
    v("value", s.value);
  }
  friend bool operator==(const ToggleDebugData&, const ToggleDebugData&) = default;
};
using Ping = OpaqueValue<"Ping">;
using Pong = OpaqueValue<"Pong">;
using AcceptMission = MissionRequest<"AcceptMission">;
using TurnInMission = MissionRequest<"TurnInMission">;
using AbandonMission = MissionRequest<"AbandonMission">;
// Both ids are plain integers, so the second one is part of the record even when it isn't used. It
// then holds its default 0, with no separate "absent" state as an optional would give.
struct Interact {
  static constexpr std::string_view kName = "Interact";
  std::uint64_t entity_id = 0;
  std::uint64_t secondary_id = 0;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("secondary_id", s.secondary_id);
  }
  friend bool operator==(const Interact&, const Interact&) = default;
};
struct SelectBenchTab {
  static constexpr std::string_view kName = "SelectBenchTab";
  BoundedIndex<4> tab;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("tab", s.tab);
  }
  friend bool operator==(const SelectBenchTab&, const SelectBenchTab&) = default;
};
// Opening names a target, while CloseMenu is a bare signal that doesn't say which menu is meant.
struct OpenMenu {
  static constexpr std::string_view kName = "OpenMenu";
  MenuTarget target;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("target", s.target);
  }
  friend bool operator==(const OpenMenu&, const OpenMenu&) = default;
};
using CloseMenu = Unit<"CloseMenu">;
// The source is a whole GridCell here. EquipFromPane spells its source out as two coordinates and
// a pane byte, so the two layouts aren't interchangeable.
struct EquipFromGrid {
  static constexpr std::string_view kName = "EquipFromGrid";
  GridCell cell;
  EquipmentSlot slot = EquipmentSlot::weapon_primary();
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("cell", s.cell);
    v("slot", s.slot);
  }
  friend bool operator==(const EquipFromGrid&, const EquipFromGrid&) = default;
};
// The pane byte comes last, after the slot, and not next to the coordinates it belongs to. For x =
// 3, y = 1 in pane 2, the visitor sees 3, 1, the slot, then 2.
struct EquipFromPane {
  static constexpr std::string_view kName = "EquipFromPane";
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  EquipmentSlot slot = EquipmentSlot::weapon_primary();
  std::uint8_t pane = 0;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("x", s.x);
    v("y", s.y);
    v("slot", s.slot);
    v("pane", s.pane);
  }
  friend bool operator==(const EquipFromPane&, const EquipFromPane&) = default;
};
using UnequipSlot = SlotRequest<"UnequipSlot">;
// Both ends have the same type, so swapping them compiles and reverses the move. A default-built
// message moves the primary weapon slot onto itself, so both must be set.
struct MoveEquipped {
  static constexpr std::string_view kName = "MoveEquipped";
  EquipmentSlot from = EquipmentSlot::weapon_primary();
  EquipmentSlot to = EquipmentSlot::weapon_primary();
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("from", s.from);
    v("to", s.to);
  }
  friend bool operator==(const MoveEquipped&, const MoveEquipped&) = default;
};
using CellRequestA = CellXY<"CellRequestA">;
// Names a pane but no cell within it, so the message leaves the exact place open. UnequipSlot (32)
// goes further and names no destination at all.
struct UnequipToPane {
  static constexpr std::string_view kName = "UnequipToPane";
  EquipmentSlot slot = EquipmentSlot::weapon_primary();
  std::uint8_t pane = 0;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("slot", s.slot);
    v("pane", s.pane);
  }
  friend bool operator==(const UnequipToPane&, const UnequipToPane&) = default;
};
using TransferStack = StackTransfer<"TransferStack">;
using TransferStackB = StackTransfer<"TransferStackB">;
using CargoMoveA = CargoMove<"CargoMoveA">;
using CargoMoveB = CargoMove<"CargoMoveB">;
// There is no count, so this message can't express moving part of a stack; StackTransfer and
// CargoMove are the shapes that carry one.
struct GridMove {
  static constexpr std::string_view kName = "GridMove";
  GridCell from;
  GridCell to;
  BoundedIndex<4> rotation;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("from", s.from);
    v("to", s.to);
    v("rotation", s.rotation);
  }
  friend bool operator==(const GridMove&, const GridMove&) = default;
};
// One pane byte covers both ends, so a move from one pane to another can't be expressed here. The
// four coordinates are all plain bytes, which means a swapped pair compiles; keep the order from
// x, from y, to x, to y.
struct PaneMove {
  static constexpr std::string_view kName = "PaneMove";
  std::uint8_t from_x = 0;
  std::uint8_t from_y = 0;
  std::uint8_t to_x = 0;
  std::uint8_t to_y = 0;
  BoundedIndex<4> rotation;
  std::uint8_t pane = 0;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("from_x", s.from_x);
    v("from_y", s.from_y);
    v("to_x", s.to_x);
    v("to_y", s.to_y);
    v("rotation", s.rotation);
    v("pane", s.pane);
  }
  friend bool operator==(const PaneMove&, const PaneMove&) = default;
};
using CellRequestB = CellXY<"CellRequestB">;
using ItemKindRequestB = Newtype<"ItemKindRequestB", ItemKind>;
using SignalE = Unit<"SignalE">;
using CraftRecipe = RecipeRequest<"CraftRecipe">;
using CraftRecipeWith = RecipeRequest<"CraftRecipeWith">;
using ScanBlueprint = CellXY<"ScanBlueprint">;
using StartHack = EntityRequest<"StartHack">;
using CellRequestC = CellXY<"CellRequestC">;
struct LaunchMapKey {
  static constexpr std::string_view kName = "LaunchMapKey";
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  // An empty option differs from one that holds 0, so "no choice" must not be sent as 0.
  std::optional<std::uint8_t> aux_option;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("x", s.x);
    v("y", s.y);
    v("aux_option", s.aux_option);
  }
  friend bool operator==(const LaunchMapKey&, const LaunchMapKey&) = default;
};
using SalvageItem = CellXY<"SalvageItem">;
// Names one item by its location; RepairAll, the next alternative, is a bare signal that needs
// none.
struct RepairItem {
  static constexpr std::string_view kName = "RepairItem";
  ItemLocation location;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("location", s.location);
  }
  friend bool operator==(const RepairItem&, const RepairItem&) = default;
};
using RepairAll = Unit<"RepairAll">;
using CellRequestD = CellXY<"CellRequestD">;
// 55: quick slots 0-5; the target is the pointer's world point for a throwable.
struct UseQuickSlot {
  static constexpr std::string_view kName = "UseQuickSlot";
  // The byte could hold values up to 255, so the 0-5 range is kept by the code that fills it in
  // and not by the type, in contrast to the BoundedIndex members elsewhere.
  std::uint8_t slot_index = 0;
  // Leave it empty when the slot's item needs no point: a Vec2 of (0, 0) would be read as a real
  // place in the world.
  std::optional<Vec2> target;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("slot_index", s.slot_index);
    v("target", s.target);
  }
  friend bool operator==(const UseQuickSlot&, const UseQuickSlot&) = default;
};
using SelectEquipmentSlot = SlotRequest<"SelectEquipmentSlot">;
using TabPressed = Unit<"TabPressed">;
using UseArmorRepairKit = Unit<"UseArmorRepairKit">;
using UseWeaponRepairKit = Unit<"UseWeaponRepairKit">;
// The slot is part of every such request, but the item may be absent, so an empty item and a
// particular item are two different requests for the same slot.
struct SlotItemRequest {
  static constexpr std::string_view kName = "SlotItemRequest";
  EquipmentSlot slot = EquipmentSlot::weapon_primary();
  std::optional<ItemKind> item;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("slot", s.slot);
    v("item", s.item);
  }
  friend bool operator==(const SlotItemRequest&, const SlotItemRequest&) = default;
};
// 61: a chat line in the proximity channel (channel 0).
struct ProximityChat {
  static constexpr std::string_view kName = "ProximityChat";
  // The default is already the proximity channel, so a sender sets just the text.
  std::uint32_t channel = 0;
  std::string text;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("channel", s.channel);
    v("text", s.text);
  }
  friend bool operator==(const ProximityChat&, const ProximityChat&) = default;
};
struct PartyDropReady {
  static constexpr std::string_view kName = "PartyDropReady";
  std::uint8_t use_starter_loadout = 0;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("use_starter_loadout", s.use_starter_loadout);
  }
  friend bool operator==(const PartyDropReady&, const PartyDropReady&) = default;
};
using CancelPartyDrop = Unit<"CancelPartyDrop">;
using LeavePartyDrop = Unit<"LeavePartyDrop">;
using TextRequestA = TextRequest<"TextRequestA">;
using TextRequestB = TextRequest<"TextRequestB">;
// 67: the settings pair: chat visible (1 shown, 0 hidden) and an extra value.
struct UpdateSettings {
  static constexpr std::string_view kName = "UpdateSettings";
  // Starts at 1, where the other integer members in these records start at 0, so a default-built
  // settings message shows the chat instead of hiding it.
  std::uint8_t chat_visible = 1;
  // An empty value and an index of 0 are different settings. The type matches the payload of
  // ChoiceRequest (3), but nothing here links the two.
  std::optional<BoundedIndex<13>> extra;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("chat_visible", s.chat_visible);
    v("extra", s.extra);
  }
  friend bool operator==(const UpdateSettings&, const UpdateSettings&) = default;
};
// Has the same layout as TextRequest, but its visitor receives the member name "arguments" where
// the template would pass "text". The arguments travel as one unsplit string.
struct AdminCommand {
  static constexpr std::string_view kName = "AdminCommand";
  std::string arguments;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("arguments", s.arguments);
  }
  friend bool operator==(const AdminCommand&, const AdminCommand&) = default;
};
// The tick is 32 bits wide, so code that works with 64-bit ticks has to narrow them before filling
// this in.
struct SnapshotAck {
  static constexpr std::string_view kName = "SnapshotAck";
  std::uint32_t tick = 0;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("tick", s.tick);
  }
  friend bool operator==(const SnapshotAck&, const SnapshotAck&) = default;
};
using Disconnecting = Unit<"Disconnecting">;
// A marker at a world position, unrelated to Ping (21), which carries an opaque number.
struct PlacePing {
  static constexpr std::string_view kName = "PlacePing";
  Vec2 position;
  BoundedIndex<4> kind;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("position", s.position);
    v("kind", s.kind);
  }
  friend bool operator==(const PlacePing&, const PlacePing&) = default;
};
using PartyChanged = Unit<"PartyChanged">;
// The weapon is given as an ItemLocation and the mod by two byte coordinates, weapon first.
// ExtractMod differs in naming its mod by kind instead of by position.
struct InstallMod {
  static constexpr std::string_view kName = "InstallMod";
  ItemLocation weapon;
  std::uint8_t mod_x = 0;
  std::uint8_t mod_y = 0;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("weapon", s.weapon);
    v("mod_x", s.mod_x);
    v("mod_y", s.mod_y);
  }
  friend bool operator==(const InstallMod&, const InstallMod&) = default;
};
struct ExtractMod {
  static constexpr std::string_view kName = "ExtractMod";
  ItemLocation weapon;
  // The default is a real mod kind, so an extract request whose mod was never set still names one
  // and looks complete.
  ItemKind mod = ItemKindTag::ModArmorPlate;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("weapon", s.weapon);
    v("mod", s.mod);
  }
  friend bool operator==(const ExtractMod&, const ExtractMod&) = default;
};
using LaunchCargo = EntityRequest<"LaunchCargo">;

}  // namespace client_msg

using ClientMessage = CompiledVariant<
    client_msg::Connect, client_msg::SignalA, client_msg::SignalB, client_msg::ChoiceRequest,
    client_msg::Input, client_msg::AimUpdate, client_msg::PointRequest, client_msg::FirePressed,
    client_msg::FireReleased, client_msg::SetAiming, client_msg::Reload, client_msg::CycleWeaponOption,
    client_msg::SwitchAmmoType, client_msg::UseAmmoItem, client_msg::SignalC, client_msg::SignalD,
    client_msg::DismissRecap, client_msg::RequestStarterLoadout, client_msg::RequestCustomLoadout,
    client_msg::InitiatePartyDrop, client_msg::ToggleDebugData, client_msg::Ping, client_msg::Pong,
    client_msg::AcceptMission, client_msg::TurnInMission, client_msg::AbandonMission, client_msg::Interact,
    client_msg::SelectBenchTab, client_msg::OpenMenu, client_msg::CloseMenu, client_msg::EquipFromGrid,
    client_msg::EquipFromPane, client_msg::UnequipSlot, client_msg::MoveEquipped, client_msg::CellRequestA,
    client_msg::UnequipToPane, client_msg::TransferStack, client_msg::TransferStackB, client_msg::CargoMoveA,
    client_msg::CargoMoveB, client_msg::GridMove, client_msg::PaneMove, client_msg::CellRequestB,
    client_msg::ItemKindRequestB, client_msg::SignalE, client_msg::CraftRecipe, client_msg::CraftRecipeWith,
    client_msg::ScanBlueprint, client_msg::StartHack, client_msg::CellRequestC, client_msg::LaunchMapKey,
    client_msg::SalvageItem, client_msg::RepairItem, client_msg::RepairAll, client_msg::CellRequestD,
    client_msg::UseQuickSlot, client_msg::SelectEquipmentSlot, client_msg::TabPressed,
    client_msg::UseArmorRepairKit, client_msg::UseWeaponRepairKit, client_msg::SlotItemRequest,
    client_msg::ProximityChat, client_msg::PartyDropReady, client_msg::CancelPartyDrop,
    client_msg::LeavePartyDrop, client_msg::TextRequestA, client_msg::TextRequestB,
    client_msg::UpdateSettings, client_msg::AdminCommand, client_msg::SnapshotAck, client_msg::Disconnecting,
    client_msg::PlacePing, client_msg::PartyChanged, client_msg::InstallMod, client_msg::ExtractMod,
    client_msg::LaunchCargo>;

// Taken from the variant itself, so it follows the alternative list without being kept by hand.
inline constexpr std::size_t kClientMessageCount = std::variant_size_v<ClientMessage>;
// Stops the build when a message is added or dropped without a deliberate change here, since that
// would shift the index of the messages after it. It checks the number alone: swapping two
// alternatives still gives 76 and passes, yet changes what both mean on the wire.
static_assert(kClientMessageCount == 76);

// The body of one client message (the transport frames it). Never fails.
[[nodiscard]] std::vector<std::uint8_t> encode_client_message(const ClientMessage& message);
// The exact size `encode_client_message` produces.
[[nodiscard]] std::size_t client_message_size(const ClientMessage& message);
// Reads a client message from the front of a body (test servers, tools).
[[nodiscard]] Result<ClientMessage, wire::WireError> decode_client_message(
    std::span<const std::uint8_t> body);
// The variant name of a message ("Connect").
[[nodiscard]] std::string_view client_message_name(const ClientMessage& message);

// The message in `box`, which must hold one.
[[nodiscard]] const ClientMessage& boxed(const ClientMessageBox& box);
// Moves the message out of `box`, which must hold one.
[[nodiscard]] ClientMessage take_boxed(ClientMessageBox&& box);

}  // namespace ferrow::proto

// Placed after the namespace closes, so the type is spelled with its full name, and after the
// variant's definition, so the type is already known here.
FERROW_WIRE_FORMS(extern, ferrow::proto::ClientMessage)
