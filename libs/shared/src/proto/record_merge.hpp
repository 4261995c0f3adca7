#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <typeindex>
#include <typeinfo>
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

// Where one field of the full record takes its merged value from.
struct MergeSource {
  static constexpr std::int16_t kKeep = -1;
  std::int16_t delta_field = kKeep;  // index in the delta's field list
  bool masked = false;               // present only when its bit was set
};

inline constexpr std::size_t kMaxDeltaFields = 64;

template <class Full, class Delta>
std::vector<MergeSource> build_merge_plan() {
  const auto full = field_signatures<Full>();
  const auto delta = field_signatures<Delta>();
  if (delta.size() > kMaxDeltaFields)
    fatal(fmt::format("{} has more than {} fields", Delta::kName, kMaxDeltaFields));
  std::vector<MergeSource> plan(full.size());
  for (std::size_t k = 0; k < delta.size(); ++k) {
    std::size_t j = 0;
    while (j < full.size() && full[j].name != delta[k].name) ++j;
    if (j == full.size() || full[j].type != delta[k].type) {
      fatal(fmt::format("{}::{} has no field of the same name and type in {}", Delta::kName, delta[k].name,
                        Full::kName));
    }
    plan[j] = MergeSource{static_cast<std::int16_t>(k), delta[k].masked};
  }
  return plan;
}

template <class Full, class Delta>
const std::vector<MergeSource>& merge_plan() {
  static const std::vector<MergeSource> plan = build_merge_plan<Full, Delta>();
  return plan;
}

// The addresses of a delta record's fields, in field-list order.
struct FieldAddresses {
  std::array<const void*, kMaxDeltaFields> at{};
  std::size_t count = 0;
  template <class F>
  void operator()(std::string_view, const F& field) {
    at[count++] = &field;
  }
  template <class F>
  void operator()(std::string_view, const wire::Masked<F>& field, wire::Bit) {
    at[count++] = &field;
  }
};

struct FieldAssigner {
  const std::vector<MergeSource>& plan;
  const FieldAddresses& delta;
  std::size_t next = 0;

  template <class F>
  void operator()(std::string_view, F& field) {
    const MergeSource source = plan[next++];
    if (source.delta_field == MergeSource::kKeep) return;
    const void* address = delta.at[static_cast<std::size_t>(source.delta_field)];
    // The plan paired these fields only when their types are the same.
    if (source.masked) {
      const auto& masked = *static_cast<const wire::Masked<F>*>(address);
      if (masked.present()) field = masked.value();
    } else {
      field = *static_cast<const F*>(address);
    }
  }
};

// The baseline record with every field the delta carries replaced whole: a
// present optional that is empty clears the field, a present list or table
// replaces the baseline's.
template <class Full, class Delta>
Full merge_record(const Full& base, const Delta& delta) {
  const std::vector<MergeSource>& plan = merge_plan<Full, Delta>();
  FieldAddresses addresses;
  Delta::fields(delta, addresses);
  Full merged = base;
  FieldAssigner assign{plan, addresses};
  Full::fields(merged, assign);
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
