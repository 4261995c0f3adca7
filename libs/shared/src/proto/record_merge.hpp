#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "ferrow/shared/error.hpp"
#include "ferrow/shared/wire/types.hpp"

// Merging a delta record into its baseline record by their field lists. A
// delta's fields carry the names of the full record's fields, so the field of
// the full record that a delta field updates is found by name, once per pair
// of record types; that pairing also checks that both fields have the same
// type. A merge then copies the baseline and assigns every present delta field
// over its counterpart. Full-record fields that no delta field names keep the
// baseline's value.
namespace ferrow::proto::detail {

struct FieldSignature {
  std::string_view name;
  std::type_index type;
  bool masked;
};

struct SignatureCollector {
  std::vector<FieldSignature> fields;
  template <class F>
  void operator()(std::string_view name, const F&) {
    fields.push_back({name, std::type_index(typeid(F)), false});
  }
  template <class F>
  void operator()(std::string_view name, const wire::Masked<F>&, wire::Bit) {
    fields.push_back({name, std::type_index(typeid(F)), true});
  }
};

template <class Record>
std::vector<FieldSignature> field_signatures() {
  const Record record{};
  SignatureCollector collector;
  Record::fields(record, collector);
  return std::move(collector.fields);
}

inline constexpr std::size_t kMaxRecordFields = 96;

// The addresses of a full record's fields, in field-list order. Only the
// first `count` are set.
struct FieldAddresses {
  std::array<const void*, kMaxRecordFields> at;
  std::size_t count = 0;
  template <class F>
  void operator()(std::string_view, const F& field) {
    at[count++] = &field;
  }
};

// For each field of the delta, in field-list order, where the full record's
// field it updates lies: its byte offset from the start of the record. The
// records are standard-layout, so a field lies at the same offset in every
// record of its type, and a merge finds its fields without visiting the full
// record's list.
using MergeTargets = std::vector<std::size_t>;

template <class Full, class Delta>
MergeTargets build_merge_targets() {
  static_assert(std::is_standard_layout_v<Full>, "a merged record's fields lie at fixed offsets");
  const auto full = field_signatures<Full>();
  const auto delta = field_signatures<Delta>();
  if (full.size() > kMaxRecordFields)
    fatal(fmt::format("{} has more than {} fields", Full::kName, kMaxRecordFields));
  const Full blank{};
  FieldAddresses addresses;
  Full::fields(blank, addresses);
  const auto* const start = reinterpret_cast<const std::byte*>(&blank);
  MergeTargets targets(delta.size());
  std::vector<bool> updated(full.size(), false);
  for (std::size_t k = 0; k < delta.size(); ++k) {
    std::size_t j = 0;
    while (j < full.size() && full[j].name != delta[k].name) ++j;
    if (j == full.size() || full[j].type != delta[k].type) {
      fatal(fmt::format("{}::{} has no field of the same name and type in {}", Delta::kName, delta[k].name,
                        Full::kName));
    }
    if (updated[j]) fatal(fmt::format("{}::{} is listed twice", Delta::kName, delta[k].name));
    updated[j] = true;
    targets[k] = static_cast<std::size_t>(reinterpret_cast<const std::byte*>(addresses.at[j]) - start);
  }
  return targets;
}

template <class Full, class Delta>
const MergeTargets& merge_targets() {
  static const MergeTargets targets = build_merge_targets<Full, Delta>();
  return targets;
}

// Assigns every field a delta carries over its counterpart in the full record.
struct FieldMerger {
  const std::size_t* offsets;
  std::byte* record;

  // The targets paired these fields only when their types are the same.
  template <class F>
  [[nodiscard]] F& counterpart(std::size_t offset) const {
    return *std::launder(reinterpret_cast<F*>(record + offset));
  }
  template <class F>
  void operator()(std::string_view, const F& field) {
    counterpart<F>(*offsets++) = field;
  }
  template <class F>
  void operator()(std::string_view, const wire::Masked<F>& field, wire::Bit) {
    const std::size_t offset = *offsets++;
    if (field.present()) counterpart<F>(offset) = field.value();
  }
};

// Replaces every field of `merged` that the delta carries, whole: a present
// optional that is empty clears the field, a present list or table replaces
// the one held. Merging where the record is kept (rather than into a
// temporary that is then copied there) writes each field once.
// A list's merges look their targets up once and pass them in.
template <class Full, class Delta>
void merge_into(Full& merged, const Delta& delta, const MergeTargets& targets) {
  FieldMerger merge{targets.data(), reinterpret_cast<std::byte*>(&merged)};
  Delta::fields(delta, merge);
}

template <class Full, class Delta>
void merge_into(Full& merged, const Delta& delta) {
  merge_into(merged, delta, merge_targets<Full, Delta>());
}

// The baseline record merged with the delta (see merge_into).
template <class Full, class Delta>
Full merge_record(const Full& base, const Delta& delta) {
  Full merged = base;
  merge_into(merged, delta);
  return merged;
}

// True when the delta carries no field beyond the entity id.
struct PresenceProbe {
  bool any = false;
  template <class F>
  void operator()(std::string_view, const F&) {}
  template <class F>
  void operator()(std::string_view, const wire::Masked<F>& field, wire::Bit) {
    any = any || field.present();
  }
};

template <class Delta>
bool carries_no_field(const Delta& delta) {
  PresenceProbe probe;
  Delta::fields(delta, probe);
  return !probe.any;
}

}  // namespace ferrow::proto::detail
