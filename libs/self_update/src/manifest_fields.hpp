/*
 * Describes each record as a compile-time tuple of names and member pointers, so that generic code
 * can walk the fields without knowing the record. RecordFields holds the tuple and for_each_field
 * runs a callable over it. The order of a list is part of the format: it decides the positions in
 * the array form and the order of the written output.
 */
#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>

#include "ferrow/self_update/manifest.hpp"

// The fields of the channel's records, each listed once, in declaration order:
// the reader and the compact writer both walk these lists.
namespace ferrow::update::fields {

// T travels with the pointer, so a callback that touches record.*(field.member) gets the real
// field type and with it the right overload.
template <class Record, class T>
struct Field {
  std::string_view name;
  T Record::*member;
};

// Has no general definition, so using a type without a specialization fails to compile.
template <class Record>
struct RecordFields;

template <>
struct RecordFields<ArtifactInfo> {
  static constexpr std::string_view kName = "ArtifactInfo";
  static constexpr auto kList =
      std::make_tuple(Field<ArtifactInfo, std::string>{"url", &ArtifactInfo::url},
                      Field<ArtifactInfo, std::string>{"sha256", &ArtifactInfo::sha256},
                      Field<ArtifactInfo, std::uint64_t>{"size", &ArtifactInfo::size});
};

template <>
struct RecordFields<UpdateManifest> {
  static constexpr std::string_view kName = "UpdateManifest";
  static constexpr auto kList = std::make_tuple(
      Field<UpdateManifest, std::uint32_t>{"manifest_version", &UpdateManifest::manifest_version},
      Field<UpdateManifest, std::string>{"version", &UpdateManifest::version},
      Field<UpdateManifest, std::string>{"git_sha", &UpdateManifest::git_sha},
      Field<UpdateManifest, std::string>{"released_at", &UpdateManifest::released_at},
      Field<UpdateManifest, PlatformMap>{"platforms", &UpdateManifest::platforms});
};

template <>
struct RecordFields<SignedManifest> {
  static constexpr std::string_view kName = "SignedManifest";
  static constexpr auto kList =
      std::make_tuple(Field<SignedManifest, UpdateManifest>{"manifest", &SignedManifest::manifest},
                      Field<SignedManifest, std::string>{"signature", &SignedManifest::signature});
};

template <class Record>
inline constexpr std::size_t kFieldCount = std::tuple_size_v<decltype(RecordFields<Record>::kList)>;

// Calls fn(field) for each field in declaration order.
template <class Record, class Fn>
constexpr void for_each_field(Fn&& fn) {
  // The comma fold calls fn strictly left to right on the same object, which lets callers count
  // fields in a captured variable.
  std::apply([&](const auto&... field) { (fn(field), ...); }, RecordFields<Record>::kList);
}

}  // namespace ferrow::update::fields
