/*
 * Converts LightFlicker, a mode plus shared a, b and c fields, to and from the WireFlicker
 * variant, which carries just the fields its mode uses. The codec, JSON and text hooks below go
 * through that conversion, so the formats agree on what is kept. A field the mode lacks is
 * dropped: c of a FadeOut comes back as LightFlicker's default.
 */
#include "ferrow/shared/proto/world_entities.hpp"

#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/shared/wire/debug_text.hpp"
#include "ferrow/shared/wire/json.hpp"

namespace ferrow::proto {

WireFlicker to_wire(const LightFlicker& flicker) {
  switch (flicker.mode) {
    case FlickerMode::Steady: return flicker::Steady{};
    case FlickerMode::Flicker: return flicker::Flicker{flicker.a, flicker.b, flicker.c};
    case FlickerMode::Pulse: return flicker::Pulse{flicker.a, flicker.b, flicker.c};
    case FlickerMode::FadeOut: return flicker::FadeOut{flicker.a, flicker.b};
  }
  // Reached when mode holds a value outside the enumerators; it is then sent as Steady.
  return flicker::Steady{};
}

LightFlicker from_wire(const WireFlicker& flicker) {
  LightFlicker out;
  // The variant index becomes the mode, so WireFlicker's alternatives must stand in the order of
  // FlickerMode's values.
  out.mode = static_cast<FlickerMode>(flicker.index());
  std::visit(
      [&out](const auto& mode) {
        using M = std::decay_t<decltype(mode)>;
        if constexpr (std::is_same_v<M, flicker::Flicker> || std::is_same_v<M, flicker::Pulse>) {
          out.a = mode.a;
          out.b = mode.b;
          out.c = mode.c;
        } else if constexpr (std::is_same_v<M, flicker::FadeOut>) {
          out.a = mode.a;
          out.b = mode.b;
        }
      },
      flicker);
  return out;
}

std::string debug_text(const WorldEntityDelta& delta) {
  return wire::debug_text(delta);
}

}  // namespace ferrow::proto

namespace ferrow::wire {

std::size_t CustomCodec<LightFlicker>::size(const LightFlicker& value) {
  return encoded_size(proto::to_wire(value));
}

void CustomCodec<LightFlicker>::write(Writer& writer, const LightFlicker& value) {
  write_value(writer, proto::to_wire(value));
}

void CustomCodec<LightFlicker>::read(Reader& reader, LightFlicker& value) {
  proto::WireFlicker wire;
  read_value(reader, wire);
  // After a failed read the caller's value stays as it was.
  if (reader.ok()) value = proto::from_wire(wire);
}

Json CustomJson<LightFlicker>::write(const LightFlicker& value) {
  return to_json(proto::to_wire(value));
}

void CustomJson<LightFlicker>::read(JsonReader& reader, const Json& node, LightFlicker& value) {
  proto::WireFlicker wire;
  reader.read(node, wire);
  if (reader.ok()) value = proto::from_wire(wire);
}

void CustomText<LightFlicker>::write(std::string& out, const LightFlicker& value) {
  append_text(out, proto::to_wire(value));
}

}  // namespace ferrow::wire
