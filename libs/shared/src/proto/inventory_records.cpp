#include "ferrow/shared/proto/inventory_records.hpp"
#include <utility>

#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/shared/wire/debug_text.hpp"
#include "ferrow/shared/wire/json.hpp"

namespace ferrow::wire {

namespace {

constexpr std::uint32_t kQuarterTurns = 4;

// A grid item as it stands on the wire.
struct GridItemRecord {
  static constexpr std::string_view kName = "GridItem";
  ItemKind kind = ItemKindTag::Scrap;
  std::uint32_t count = 0;
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  ItemState state;
  BoundedIndex<kQuarterTurns> rotation;
  std::optional<ItemGrade> grade;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("kind", s.kind);
    v("count", s.count);
    v("x", s.x);
    v("y", s.y);
    v("state", s.state);
    v("rotation", s.rotation);
    v("grade", s.grade);
  }
};

GridItemRecord to_record(const GridItem& item) {
  return GridItemRecord{item.kind, item.count, item.x,
                        item.y,    item.state, BoundedIndex<kQuarterTurns>(item.rotation % kQuarterTurns),
                        item.grade};
}

GridItem from_record(GridItemRecord&& record) {
  GridItem item;
  item.state = std::move(record.state);
  item.kind = record.kind;
  item.count = record.count;
  item.x = record.x;
  item.y = record.y;
  item.rotation = static_cast<std::uint8_t>(record.rotation.value());
  item.grade = record.grade;
  return item;
}

}  // namespace

std::size_t CustomCodec<GridItem>::size(const GridItem& value) {
  return encoded_size(to_record(value));
}

void CustomCodec<GridItem>::write(Writer& writer, const GridItem& value) {
  write_value(writer, to_record(value));
}

void CustomCodec<GridItem>::read(Reader& reader, GridItem& value) {
  GridItemRecord record;
  read_value(reader, record);
  if (reader.ok()) value = from_record(std::move(record));
}

Json CustomJson<GridItem>::write(const GridItem& value) {
  return to_json(to_record(value));
}

void CustomJson<GridItem>::read(JsonReader& reader, const Json& node, GridItem& value) {
  GridItemRecord record;
  reader.read(node, record);
  if (reader.ok()) value = from_record(std::move(record));
}

void CustomText<GridItem>::write(std::string& out, const GridItem& value) {
  append_text(out, to_record(value));
}

}  // namespace ferrow::wire
