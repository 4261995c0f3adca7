#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/proto/common.hpp"
#include "ferrow/shared/proto/index_enum.hpp"
#include "ferrow/shared/vec2.hpp"
#include "ferrow/shared/vfx_preset.hpp"
#include "ferrow/shared/wire/types.hpp"

// The side records of a world snapshot: round areas, rings, alert glyphs,
// ability warnings, light splats, mines, hit numbers, the interaction focus,
// server diagnostics, marks, drop pods, minimap events, lit areas, visual
// effects and tracers. A delta snapshot carries these lists whole.
namespace ferrow::proto {

// Which marker the game screen draws over the world-entity spots of kind 2.
enum class HighlightStyle : std::uint8_t { Hidden = 0, MarkerA = 1, MarkerB = 2 };
inline constexpr std::array<std::string_view, 3> kHighlightStyleNames = {"Hidden", "MarkerA", "MarkerB"};
[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(HighlightStyle) {
  return kHighlightStyleNames;
}

enum class AreaEffectKind : std::uint8_t { Neutral = 0, Danger = 1 };
inline constexpr std::array<std::string_view, 2> kAreaEffectKindNames = {"Neutral", "Danger"};
[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(AreaEffectKind) {
  return kAreaEffectKindNames;
}

enum class AlertGlyph : std::uint8_t { Question = 0, Exclamation = 1, Ellipsis = 2 };
inline constexpr std::array<std::string_view, 3> kAlertGlyphNames = {"Question", "Exclamation", "Ellipsis"};
[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(AlertGlyph) {
  return kAlertGlyphNames;
}

// Only `Radial` adds light.
enum class SplatMode : std::uint8_t { Off = 0, Radial = 1, Muted = 2 };
inline constexpr std::array<std::string_view, 3> kSplatModeNames = {"Off", "Radial", "Muted"};
[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(SplatMode) {
  return kSplatModeNames;
}

// How a hit number is shown: the plain styles show the amount, `Plus` a plus
// sign and the amount, `Plink` the text "PLINK!".
enum class DamageStyle : std::uint8_t { Plain0 = 0, Plain1 = 1, Plain2 = 2, Plus = 3, Plink = 4 };
inline constexpr std::array<std::string_view, 5> kDamageStyleNames = {"Plain0", "Plain1", "Plain2", "Plus",
                                                                      "Plink"};
[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(DamageStyle) {
  return kDamageStyleNames;
}

enum class DamageTone : std::uint8_t { Blue = 0, Grey = 1, Red = 2 };
inline constexpr std::array<std::string_view, 3> kDamageToneNames = {"Blue", "Grey", "Red"};
[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(DamageTone) {
  return kDamageToneNames;
}

// The shape of an ability warning.
enum class TelegraphKind : std::uint8_t {
  Line = 0,
  Chevron = 1,
  Ring = 2,
  Trail = 3,
  Circles = 4,
  Flash = 5,
  Label = 6,
  Hidden = 7,
};
inline constexpr std::array<std::string_view, 8> kTelegraphKindNames = {
    "Line", "Chevron", "Ring", "Trail", "Circles", "Flash", "Label", "Hidden"};
[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(TelegraphKind) {
  return kTelegraphKindNames;
}

// What the interact key does with the focus: six kinds open a screen, every
// other kind (named InteractN) sends the Interact request and leaves the rest
// to the server.
enum class InteractionKind : std::uint8_t {
  Interact0 = 0,
  DropPod = 1,
  Missions = 2,
  CraftingBench = 3,
  Recycler = 4,
  Interact5 = 5,
  Interact6 = 6,
  Interact7 = 7,
  Container = 8,
  Interact9 = 9,
  Interact10 = 10,
  Interact11 = 11,
  Interact12 = 12,
  Interact13 = 13,
  Interact14 = 14,
  Interact15 = 15,
  HackTerminal = 16,
};
inline constexpr std::array<std::string_view, 17> kInteractionKindNames = {
    "Interact0",  "DropPod",    "Missions",   "CraftingBench", "Recycler",    "Interact5",
    "Interact6",  "Interact7",  "Container",  "Interact9",     "Interact10",  "Interact11",
    "Interact12", "Interact13", "Interact14", "Interact15",    "HackTerminal"};
[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(InteractionKind) {
  return kInteractionKindNames;
}

// A round area drawn on the ground.
struct AreaEffectSnapshot {
  static constexpr std::string_view kName = "AreaEffectSnapshot";
  std::uint64_t entity_id = 0;
  Vec2 position;
  float size = 0.0f;  // tiles
  AreaEffectKind kind = AreaEffectKind::Neutral;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("position", s.position);
    v("size", s.size);
    v("kind", s.kind);
  }
  friend bool operator==(const AreaEffectSnapshot&, const AreaEffectSnapshot&) = default;
};

// An expanding dotted ring; the drawn radius is `radius` x `scale`.
struct PulseSnapshot {
  static constexpr std::string_view kName = "PulseSnapshot";
  std::uint64_t entity_id = 0;
  Vec2 position;
  float radius = 0.0f;
  float alpha = 0.0f;
  float scale = 0.0f;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("position", s.position);
    v("radius", s.radius);
    v("alpha", s.alpha);
    v("scale", s.scale);
  }
  friend bool operator==(const PulseSnapshot&, const PulseSnapshot&) = default;
};

// A glyph over an entity.
struct AlertMarkerSnapshot {
  static constexpr std::string_view kName = "AlertMarkerSnapshot";
  std::uint64_t entity_id = 0;
  Vec2 position;
  AlertGlyph glyph = AlertGlyph::Question;
  float alpha = 0.0f;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("position", s.position);
    v("glyph", s.glyph);
    v("alpha", s.alpha);
  }
  friend bool operator==(const AlertMarkerSnapshot&, const AlertMarkerSnapshot&) = default;
};

// The warning of a coming ability.
struct AbilityTelegraphSnapshot {
  static constexpr std::string_view kName = "AbilityTelegraphSnapshot";
  std::uint64_t owner_id = 0;
  TelegraphKind kind = TelegraphKind::Line;
  Vec2 position;
  std::optional<Vec2> target;
  float progress = 0.0f;  // 0 to 1 over the wind-up
  std::optional<float> radius;
  std::optional<std::string> label;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("owner_id", s.owner_id);
    v("kind", s.kind);
    v("position", s.position);
    v("target", s.target);
    v("progress", s.progress);
    v("radius", s.radius);
    v("label", s.label);
  }
  friend bool operator==(const AbilityTelegraphSnapshot&, const AbilityTelegraphSnapshot&) = default;
};

// Radial light added to the frame's light grid.
struct LightSplatSnapshot {
  static constexpr std::string_view kName = "LightSplatSnapshot";
  std::uint64_t entity_id = 0;
  Vec2 position;
  SplatMode mode = SplatMode::Off;
  float radius = 0.0f;
  float strength = 0.0f;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("position", s.position);
    v("mode", s.mode);
    v("radius", s.radius);
    v("strength", s.strength);
  }
  friend bool operator==(const LightSplatSnapshot&, const LightSplatSnapshot&) = default;
};

struct PlacedMineSnapshot {
  static constexpr std::string_view kName = "PlacedMineSnapshot";
  std::uint64_t entity_id = 0;
  Vec2 position;
  bool armed = false;
  float timer = 0.0f;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("position", s.position);
    v("armed", s.armed);
    v("timer", s.timer);
  }
  friend bool operator==(const PlacedMineSnapshot&, const PlacedMineSnapshot&) = default;
};

// A hit of this tick, shown as a floating number.
struct DamageNumberSnapshot {
  static constexpr std::string_view kName = "DamageNumberSnapshot";
  Vec2 position;
  std::int32_t amount = 0;
  std::optional<float> hit_angle;  // where the hit came from, radians
  DamageStyle style = DamageStyle::Plain0;
  DamageTone tone = DamageTone::Blue;
  std::uint64_t target_id = 0;
  std::optional<std::uint64_t> source_id;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("position", s.position);
    v("amount", s.amount);
    v("hit_angle", s.hit_angle);
    v("style", s.style);
    v("tone", s.tone);
    v("target_id", s.target_id);
    v("source_id", s.source_id);
  }
  friend bool operator==(const DamageNumberSnapshot&, const DamageNumberSnapshot&) = default;
};

// What the local player would interact with now.
struct InteractionFocusSnapshot {
  static constexpr std::string_view kName = "InteractionFocusSnapshot";
  std::uint64_t entity_id = 0;
  std::uint64_t secondary_id = 0;  // sent back with `entity_id` in the Interact request
  Vec2 position;
  std::string prompt;
  float value = 0.0f;  // the server's
  bool flag = false;   // the server's
  InteractionKind kind = InteractionKind::Interact0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("secondary_id", s.secondary_id);
    v("position", s.position);
    v("prompt", s.prompt);
    v("value", s.value);
    v("flag", s.flag);
    v("kind", s.kind);
  }
  friend bool operator==(const InteractionFocusSnapshot&, const InteractionFocusSnapshot&) = default;
};

struct DebugLine {
  static constexpr std::string_view kName = "DebugLine";
  Vec2 from;
  Vec2 to;
  bool flag = false;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("from", s.from);
    v("to", s.to);
    v("flag", s.flag);
  }
  friend bool operator==(const DebugLine&, const DebugLine&) = default;
};

struct DebugShape {
  static constexpr std::string_view kName = "DebugShape";
  float x = 0.0f;
  float y = 0.0f;
  float size = 0.0f;
  std::uint32_t word0 = 0;
  std::uint32_t word1 = 0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("x", s.x);
    v("y", s.y);
    v("size", s.size);
    v("word0", s.word0);
    v("word1", s.word1);
  }
  friend bool operator==(const DebugShape&, const DebugShape&) = default;
};

// Server diagnostics; the client reads only `show_rings`.
struct DebugData {
  static constexpr std::string_view kName = "DebugData";
  std::vector<DebugLine> lines_a;
  std::vector<DebugLine> lines_b;
  std::optional<DebugShape> focus;
  std::vector<Vec2> points;
  std::vector<DebugShape> shapes;
  bool show_rings = false;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("lines_a", s.lines_a);
    v("lines_b", s.lines_b);
    v("focus", s.focus);
    v("points", s.points);
    v("shapes", s.shapes);
    v("show_rings", s.show_rings);
  }
  friend bool operator==(const DebugData&, const DebugData&) = default;
};

// A mark on a streamed world entity.
struct EntityMarkSnapshot {
  static constexpr std::string_view kName = "EntityMarkSnapshot";
  std::uint64_t entity_id = 0;
  std::uint64_t key = 0;    // key of the mark's timer
  std::uint8_t state = 0;   // 0 still, 1 animated, 2 not drawn
  std::uint32_t value = 0;  // the server's
  bool flag = false;        // the server's

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("key", s.key);
    v("state", s.state);
    v("value", s.value);
    v("flag", s.flag);
  }
  friend bool operator==(const EntityMarkSnapshot&, const EntityMarkSnapshot&) = default;
};

struct DropPodSnapshot {
  static constexpr std::string_view kName = "DropPodSnapshot";
  std::uint64_t entity_id = 0;
  std::uint8_t state = 0;
  std::uint32_t start_tick = 0;  // when the current state began
  Vec2 position;
  std::uint8_t flags = 0;  // the server's

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("state", s.state);
    v("start_tick", s.start_tick);
    v("position", s.position);
    v("flags", s.flags);
  }
  friend bool operator==(const DropPodSnapshot&, const DropPodSnapshot&) = default;
};

// An event shown on the minimap at (`x`, `y`).
struct EventSnapshot {
  static constexpr std::string_view kName = "EventSnapshot";
  std::uint32_t event_id = 0;
  std::uint8_t kind = 0;
  std::string title;
  std::string text;
  std::optional<Vec2> from;
  std::optional<Vec2> to;
  std::uint32_t value = 0;
  bool flag = false;
  float x = 0.0f;
  float y = 0.0f;
  std::optional<std::uint8_t> tag;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("event_id", s.event_id);
    v("kind", s.kind);
    v("title", s.title);
    v("text", s.text);
    v("from", s.from);
    v("to", s.to);
    v("value", s.value);
    v("flag", s.flag);
    v("x", s.x);
    v("y", s.y);
    v("tag", s.tag);
  }
  friend bool operator==(const EventSnapshot&, const EventSnapshot&) = default;
};

// A round area that lights up map cells.
struct LitAreaSnapshot {
  static constexpr std::string_view kName = "LitAreaSnapshot";
  std::uint64_t entity_id = 0;
  Vec2 position;
  float radius = 0.0f;
  float intensity = 0.0f;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("position", s.position);
    v("radius", s.radius);
    v("intensity", s.intensity);
  }
  friend bool operator==(const LitAreaSnapshot&, const LitAreaSnapshot&) = default;
};

// A visual effect to start this tick.
struct VfxEvent {
  static constexpr std::string_view kName = "VfxEvent";
  VfxKind kind{};
  Vec2 position;
  float direction = 0.0f;  // 0 keeps the preset's own direction
  std::optional<std::uint64_t> attached_to;
  std::uint64_t seed = 0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("kind", s.kind);
    v("position", s.position);
    v("direction", s.direction);
    v("attached_to", s.attached_to);
    v("seed", s.seed);
  }
  friend bool operator==(const VfxEvent&, const VfxEvent&) = default;
};

// A shot tracer of this tick.
struct TracerEvent {
  static constexpr std::string_view kName = "TracerEvent";
  Vec2 start;
  Vec2 end;
  float speed = 0.0f;  // tiles per second
  std::optional<ItemKind> ammo_type;
  float value = 0.0f;  // the server's

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("start", s.start);
    v("end", s.end);
    v("speed", s.speed);
    v("ammo_type", s.ammo_type);
    v("value", s.value);
  }
  friend bool operator==(const TracerEvent&, const TracerEvent&) = default;
};

}  // namespace ferrow::proto
