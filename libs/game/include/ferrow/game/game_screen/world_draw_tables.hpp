#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "ferrow/gfx/types.hpp"
#include "ferrow/renderer/world/sprite_registry.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/prop_kind.hpp"
#include "ferrow/shared/proto/entity_snapshots.hpp"

// The fixed data the game screen's world draw reads: prop footprints and tints,
// door and corpse sprites, map point glyphs, the character sheet's rows and
// weapon cuts, and the body colours of every kind of character.
namespace ferrow::game {

// ---- Props ----

// A prop's size in tiles, before rotation.
struct PropFootprint {
  std::uint8_t w = 1;
  std::uint8_t h = 1;
  friend constexpr bool operator==(const PropFootprint&, const PropFootprint&) = default;
};

namespace detail {
constexpr std::array<PropFootprint, kPropKindCount> make_prop_footprints() {
  std::array<PropFootprint, kPropKindCount> table{};
  const auto set = [&table](std::initializer_list<std::uint8_t> kinds, PropFootprint size) {
    for (const std::uint8_t kind : kinds) table[kind] = size;
  };
  set({4, 6, 8, 32, 35, 43, 52, 53, 58, 65, 72, 73, 76, 84, 88, 89, 90, 94, 96}, {2, 1});
  set({5, 13, 14, 20, 34, 37, 38, 41, 44, 50, 51, 64}, {1, 2});
  set({7, 12, 18, 46, 55, 57, 67, 68, 69, 70, 71, 80, 82, 95, 97, 98}, {2, 2});
  set({10, 40}, {3, 1});
  set({11, 92}, {3, 2});
  set({56}, {5, 5});
  return table;
}
}  // namespace detail

// Every prop kind's size in tiles at orientation 0; kinds not sized here are 1 x 1.
inline constexpr std::array<PropFootprint, kPropKindCount> kPropFootprints =
    game::detail::make_prop_footprints();

// Orientations 2 and 3 lay a prop on its side.
[[nodiscard]] constexpr bool prop_lies_rotated(std::uint8_t orientation) { return orientation == 2 || orientation == 3; }

// A prop's footprint as placed: width and height exchanged when it lies rotated.
[[nodiscard]] constexpr PropFootprint prop_footprint(PropKind kind, std::uint8_t orientation) {
  const auto index = static_cast<std::size_t>(kind);
  const PropFootprint base = index < kPropFootprints.size() ? kPropFootprints[index] : PropFootprint{};
  return prop_lies_rotated(orientation) ? PropFootprint{base.h, base.w} : base;
}

// The coloured crates (kinds 67 to 71) carry their own tint, RGB out of 255.
inline constexpr std::uint8_t kFirstTintedProp = 67;
inline constexpr std::array<std::array<std::uint8_t, 3>, 5> kPropTints = {{
    {255, 180, 60},
    {80, 160, 255},
    {80, 220, 100},
    {180, 100, 255},
    {255, 220, 60},
}};

// The tint of a tinted kind as fractions, or none.
[[nodiscard]] constexpr std::optional<gfx::Vec3> prop_tint(PropKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  if (index < kFirstTintedProp || index >= kFirstTintedProp + kPropTints.size()) return std::nullopt;
  const auto& rgb = kPropTints[index - kFirstTintedProp];
  return gfx::Vec3{rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f};
}

// Props that stand up off the floor sort by their lower edge on a higher layer:
// the depth extra added to their anchor row, or none for a flat prop.
[[nodiscard]] constexpr std::optional<float> raised_prop_depth_extra(PropKind kind) {
  switch (static_cast<std::uint8_t>(kind)) {
    case 0:
    case 75:
    case 85:
    case 86:
      return 1.0f;
    case 12:
      return 2.0f;
    default:
      return std::nullopt;
  }
}

// The green a highlighted extraction prop pulses through, out of 255.
inline constexpr float kHighlightGreenBase = 195.0f;
inline constexpr float kHighlightGreenSwing = 18.0f;
inline constexpr float kHighlightGreenRate = 2.5f;  // radians per second
inline constexpr float kHighlightBlue = 0.282353f;
// The triangle over a highlighted prop: its colour factors and character.
inline constexpr gfx::Vec3 kHighlightMarkColour{1.0f, 0.803922f, 0.352941f};
inline constexpr char32_t kHighlightMark = U'\u25B2';
// A launch vehicle's tint when its record asks for one.
inline constexpr gfx::Vec3 kVehicleTint{1.0f, 0.803922f, 0.470588f};
// The prop kind whose picture every launch and arrival vehicle shows.
inline constexpr PropKind kVehicleProp = static_cast<PropKind>(57);

// ---- Doors ----

// The first door sprite of each door type, and the step of each orientation.
inline constexpr std::array<render::SpriteId, 4> kDoorBaseSprites = {585, 591, 597, 603};
inline constexpr std::array<render::SpriteId, 4> kDoorOrientationOffsets = {0, 2, 4, 4};
// Orientation 3 shows orientation 2's picture mirrored.
inline constexpr std::uint8_t kMirroredDoorOrientation = 3;

// The sprite of a door: its state byte exclusive-or its type's first sprite, plus
// the orientation's step. Types and orientations wrap at 4 (the wire bounds them).
[[nodiscard]] constexpr render::SpriteId door_sprite(std::uint8_t state, std::uint8_t type,
                                                     std::uint8_t orientation) {
  return (state ^ kDoorBaseSprites[type % 4]) + kDoorOrientationOffsets[orientation % 4];
}

// ---- Map points ----

struct MapPointGlyph {
  std::uint8_t kind = 0;
  char32_t glyph = 0;
  gfx::Vec3 colour;
};

// The map point kinds drawn as a glyph.
inline constexpr std::array<MapPointGlyph, 7> kMapPointGlyphs = {{
    {0, U'+', {1.0f, 0.843137f, 0.0f}},
    {5, U'Q', {0.784314f, 0.784314f, 0.392157f}},
    {7, U'+', {1.0f, 0.54902f, 0.0f}},
    {11, U'?', {1.0f, 1.0f, 0.392157f}},
    {12, U'$', {1.0f, 0.784314f, 0.196078f}},
    {13, U'+', {1.0f, 0.266667f, 0.533333f}},
    {14, U'L', {1.0f, 0.666667f, 0.0f}},
}};

[[nodiscard]] constexpr const MapPointGlyph* map_point_glyph(std::uint8_t kind) {
  for (const MapPointGlyph& row : kMapPointGlyphs) {
    if (row.kind == kind) return &row;
  }
  return nullptr;
}

// Map points of this kind carry the marker sprite while the snapshot asks for markers.
inline constexpr std::uint8_t kMarkedMapPointKind = 2;
inline constexpr render::SpriteId kMapMarkerSprites[2] = {705, 706};

// ---- Kit colours ----

// The four colours the kit material paints a body with.
struct KitColours {
  gfx::Vec3 fabric;
  gfx::Vec3 plate;
  gfx::Vec3 accent;
  gfx::Vec3 face;
};

namespace kits {
inline constexpr KitColours kSlate{
    {0.18f, 0.196f, 0.227f}, {0.337f, 0.365f, 0.408f}, {0.561f, 0.627f, 0.706f}, {0.878f, 0.722f, 0.584f}};
inline constexpr KitColours kRust{
    {0.608f, 0.373f, 0.216f}, {0.451f, 0.431f, 0.392f}, {0.608f, 0.216f, 0.176f}, {0.824f, 0.667f, 0.49f}};
inline constexpr KitColours kSteel{
    {0.314f, 0.333f, 0.373f}, {0.149f, 0.165f, 0.196f}, {0.863f, 0.843f, 0.784f}, {0.471f, 0.784f, 0.863f}};
inline constexpr KitColours kRustMasked{
    {0.608f, 0.373f, 0.216f}, {0.451f, 0.431f, 0.392f}, {0.608f, 0.216f, 0.176f}, {0.157f, 0.118f, 0.078f}};
inline constexpr KitColours kSteelShrouded{
    {0.314f, 0.333f, 0.373f}, {0.149f, 0.165f, 0.196f}, {0.863f, 0.843f, 0.784f}, {0.094f, 0.094f, 0.11f}};
}  // namespace kits

// The faces of the two armours that cover the head.
inline constexpr gfx::Vec3 kShroudFace{0.094f, 0.094f, 0.11f};
inline constexpr gfx::Vec3 kBulwarkFace{0.157f, 0.118f, 0.078f};

// ---- Corpses ----

// How a corpse visual is drawn: its sprite and, for a kit-mask body, its colours.
struct CorpseLook {
  render::SpriteId sprite = 0;
  std::optional<KitColours> kit;  // none: a plain sprite
};

// By `corpse_visual`. Visuals 4 to 6 (drones and the turret base) are plain pictures.
inline constexpr std::array<CorpseLook, 10> kCorpseLooks = {{
    {273, game::kits::kSlate},
    {274, game::kits::kRust},
    {275, game::kits::kSteel},
    {351, game::kits::kRustMasked},
    {352, std::nullopt},
    {353, std::nullopt},
    {354, std::nullopt},
    {708, game::kits::kSteelShrouded},
    {709, game::kits::kRust},
    {710, game::kits::kSteel},
}};

[[nodiscard]] constexpr const CorpseLook& corpse_look(proto::CorpseVisual visual) {
  return kCorpseLooks[static_cast<std::size_t>(visual) % kCorpseLooks.size()];
}

// A corpse's light is scaled down as it is searched and emptied.
inline constexpr std::array<float, 3> kCorpseLightFactors = {1.0f, 0.7f, 0.4f};
// A looted container's prop is drawn as dim as an emptied corpse.
inline constexpr float kLootedContainerLight = kCorpseLightFactors[2];

[[nodiscard]] constexpr float corpse_light_factor(proto::CorpseVisualState state) {
  return kCorpseLightFactors[static_cast<std::size_t>(state) % kCorpseLightFactors.size()];
}

// ---- Characters ----

// The sheet's cell size, and the first row of each animation kind (row = first + motion).
inline constexpr float kCharacterCell = 64.0f;
inline constexpr std::array<std::uint8_t, 9> kAnimationRows = {0, 3, 6, 9, 12, 15, 22, 25, 28};

// The Characters sheet cell of (kind, motion, frame); kinds past the table use kind 0.
[[nodiscard]] constexpr gfx::Rect character_cell(std::uint8_t kind, std::uint8_t motion, std::uint32_t frame) {
  const std::uint8_t first = kind < kAnimationRows.size() ? kAnimationRows[kind] : kAnimationRows[0];
  return gfx::Rect{static_cast<float>(frame) * kCharacterCell,
                   static_cast<float>(first + motion) * kCharacterCell, kCharacterCell, kCharacterCell};
}

// The animation kind of an enemy without an armour look, by archetype.
inline constexpr std::array<std::uint8_t, 7> kArchetypeAnimationKinds = {1, 2, 3, 1, 2, 4, 4};
// The archetype that hovers (its body bobs).
inline constexpr std::uint8_t kHoveringArchetype = 5;

// Where each weapon visual's picture lies on the Characters sheet.
inline constexpr std::array<gfx::Rect, 13> kWeaponVisualRects = {{
    {10, 1236, 40, 22},
    {78, 2068, 33, 26},
    {80, 1238, 32, 18},
    {138, 1238, 44, 18},
    {200, 1238, 48, 20},
    {262, 1236, 52, 22},
    {324, 1236, 56, 24},
    {400, 1238, 34, 20},
    {206, 1302, 36, 18},
    {388, 1300, 60, 26},
    {266, 1299, 48, 24},
    {326, 1297, 58, 24},
    {16, 2069, 32, 22},
}};

[[nodiscard]] constexpr std::optional<gfx::Rect> weapon_visual_rect(std::uint32_t visual) {
  if (visual >= kWeaponVisualRects.size()) return std::nullopt;
  return kWeaponVisualRects[visual];
}

// Faces, chosen by entity id modulo 7.
inline constexpr std::array<gfx::Vec3, 7> kSkinTones = {{
    {0.918f, 0.788f, 0.663f},
    {0.851f, 0.706f, 0.561f},
    {0.824f, 0.667f, 0.49f},
    {0.714f, 0.565f, 0.392f},
    {0.612f, 0.431f, 0.278f},
    {0.447f, 0.298f, 0.176f},
    {0.322f, 0.2f, 0.11f},
}};

[[nodiscard]] constexpr gfx::Vec3 skin_tone(std::uint64_t entity_id) { return kSkinTones[entity_id % kSkinTones.size()]; }

// Every player wears the same kit; the face is their skin tone.
inline constexpr gfx::Vec3 kPlayerFabric{0.69f, 0.722f, 0.769f};
inline constexpr gfx::Vec3 kPlayerPlate{0.831f, 0.847f, 0.863f};
inline constexpr gfx::Vec3 kPlayerAccent{0.878f, 0.706f, 0.118f};

// The face of a head-covering armour look (3 and 4), else the given face.
[[nodiscard]] constexpr gfx::Vec3 face_with_armour(gfx::Vec3 face, std::optional<proto::ArmorVisual> armour) {
  if (armour == proto::ArmorVisual::WraithShroud) return kShroudFace;
  if (armour == proto::ArmorVisual::Bulwark) return kBulwarkFace;
  return face;
}

// The kit of a player with this entity id and armour look.
[[nodiscard]] constexpr KitColours player_kit(std::uint64_t entity_id, std::optional<proto::ArmorVisual> armour) {
  return {kPlayerFabric, kPlayerPlate, kPlayerAccent, face_with_armour(skin_tone(entity_id), armour)};
}

// Factions 4 and 6 dress by their armour look instead of their faction.
[[nodiscard]] constexpr KitColours armour_kit(std::optional<proto::ArmorVisual> armour) {
  if (!armour.has_value()) return game::kits::kRust;
  switch (*armour) {
    case proto::ArmorVisual::Unarmored: return game::kits::kSlate;
    case proto::ArmorVisual::Vanguard:
    case proto::ArmorVisual::CitadelExo: return game::kits::kSteel;
    case proto::ArmorVisual::Bulwark: return game::kits::kRustMasked;
    case proto::ArmorVisual::WraithShroud: return game::kits::kSteelShrouded;
    default: return game::kits::kRust;
  }
}

// The kit of an enemy: its faction's colours with the skin tone of its id and the
// face of a head-covering armour, or for factions 4 and 6 the armour look's set.
[[nodiscard]] constexpr KitColours enemy_kit(std::uint8_t faction, std::uint64_t entity_id,
                                             std::optional<proto::ArmorVisual> armour) {
  const gfx::Vec3 face = face_with_armour(skin_tone(entity_id), armour);
  switch (faction) {
    case 0: return {game::kits::kSlate.fabric, game::kits::kSlate.plate, game::kits::kSlate.accent, face};
    case 1:
    case 5: return {game::kits::kRust.fabric, game::kits::kRust.plate, game::kits::kRust.accent, face};
    case 2:
      return {{0.165f, 0.31f, 0.659f}, {0.055f, 0.086f, 0.2f}, {0.871f, 0.855f, 0.816f}, face};
    case 3:
      return {kPlayerFabric, kPlayerPlate, kPlayerAccent, face};
    default:
      return armour_kit(armour);
  }
}

// The kit material's wear for an armour condition ratio (clamped to [0, 1]).
[[nodiscard]] constexpr float wear_from_condition(float ratio) {
  if (!(ratio > 0.0f)) return 1.0f;  // also NaN: a broken reading shows worn
  if (ratio < 0.2f) return 0.82f;
  if (ratio < 0.4f) return 0.6f;
  if (ratio < 0.6f) return 0.38f;
  if (ratio < 0.8f) return 0.18f;
  return 0.0f;
}

// The conditions arrive in percent.
inline constexpr float kConditionPercent = 100.0f;

// ---- Effects ----

// The glow of a projectile and its tracer by ammunition, RGB out of 255.
inline constexpr std::array<std::uint8_t, 3> kKineticGlow = {255, 230, 150};
inline constexpr std::array<std::uint8_t, 3> kSabotGlow = {150, 200, 255};
inline constexpr std::array<std::uint8_t, 3> kOtherGlow = {255, 255, 255};

[[nodiscard]] inline gfx::Vec3 ammo_glow_colour(std::optional<ItemKind> ammo) {
  auto rgb = kKineticGlow;
  if (ammo.has_value()) {
    switch (ammo->tag()) {
      case ItemKindTag::AmmoLightKinetic:
      case ItemKindTag::AmmoMediumKinetic:
      case ItemKindTag::AmmoHeavyKinetic:
        rgb = kKineticGlow;
        break;
      case ItemKindTag::AmmoLightSabot:
      case ItemKindTag::AmmoMediumSabot:
      case ItemKindTag::AmmoHeavySabot:
        rgb = kSabotGlow;
        break;
      default:
        rgb = kOtherGlow;
        break;
    }
  }
  return {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f};
}

// Party members' names and pings, by place in the party modulo 4, RGB out of 255.
inline constexpr std::array<std::array<std::uint8_t, 3>, 4> kPartyNameColours = {{
    {0, 120, 255},
    {0, 200, 80},
    {255, 160, 0},
    {180, 80, 255},
}};

[[nodiscard]] constexpr gfx::Color party_name_colour(std::size_t index, float alpha) {
  const auto& rgb = kPartyNameColours[index % kPartyNameColours.size()];
  return {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, alpha};
}

}  // namespace ferrow::game
