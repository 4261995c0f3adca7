#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "ferrow/shared/particle.hpp"
#include "ferrow/shared/vfx_preset.hpp"
#include "ferrow/shared/wire/json_fwd.hpp"
#include "ferrow/shared/wire/reader.hpp"
#include "ferrow/shared/wire/types.hpp"
#include "ferrow/shared/wire/writer.hpp"

// Enumerations whose values this client knows only by number (the particle
// sprites, the particle draw layers, the visual effects) travel as their u32
// index below the value count, and print in JSON and text as that number.
namespace ferrow::wire {

template <class E, std::size_t N>
struct IndexEnumCodec {
  static constexpr auto kCount = static_cast<std::uint32_t>(N);
  static constexpr std::size_t kFixedSize = sizeof(std::uint32_t);
  static std::size_t size(const E&) { return kFixedSize; }
  static void write(Writer& writer, const E& value) {
    writer.write_variant_index(static_cast<std::uint32_t>(value));
  }
  // From a Reader, or from a FixedRun that holds the bytes.
  template <class Source>
  static void read(Source& reader, E& value) {
    const std::uint32_t index = reader.read_variant_index(kCount);
    if (index < kCount) value = static_cast<E>(index);
  }
};

template <class E, std::size_t N>
struct IndexEnumJson {
  static constexpr auto kCount = static_cast<std::uint32_t>(N);
  template <class J = Json>
  static J write(const E& value) {
    return J(static_cast<std::uint32_t>(value));
  }
  template <class JsonReading, class J>
  static void read(JsonReading& reader, const J& node, E& value) {
    std::uint32_t index = 0;
    reader.read(node, index);
    if (!reader.ok()) return;
    if (index >= kCount) return reader.fail(fmt::format("{} is not below {}", index, kCount));
    value = static_cast<E>(index);
  }
};

template <class E>
struct IndexEnumText {
  static void write(std::string& out, const E& value) { out += std::to_string(static_cast<unsigned>(value)); }
};

template <>
struct CustomCodec<ParticleKind> : IndexEnumCodec<ParticleKind, kParticleKindCount> {};
template <>
struct CustomJson<ParticleKind> : IndexEnumJson<ParticleKind, kParticleKindCount> {};
template <>
struct CustomText<ParticleKind> : IndexEnumText<ParticleKind> {};

template <>
struct CustomCodec<ParticleLayer> : IndexEnumCodec<ParticleLayer, kParticleLayerCount> {};
template <>
struct CustomJson<ParticleLayer> : IndexEnumJson<ParticleLayer, kParticleLayerCount> {};
template <>
struct CustomText<ParticleLayer> : IndexEnumText<ParticleLayer> {};

template <>
struct CustomCodec<VfxKind> : IndexEnumCodec<VfxKind, kVfxKindCount> {};
template <>
struct CustomJson<VfxKind> : IndexEnumJson<VfxKind, kVfxKindCount> {};
template <>
struct CustomText<VfxKind> : IndexEnumText<VfxKind> {};

}  // namespace ferrow::wire
