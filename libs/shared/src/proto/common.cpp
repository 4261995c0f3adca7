/*
 * Defines how Vec2, ItemKind and EquipmentSlot are written and read where the general forms do not
 * fit. The binary codecs pair a size with a write, and the two must agree byte for byte. The JSON
 * and binary readers report bad input through the reader they are given, so a caller has to look
 * at the reader's state before using the value. The text forms only write.
 */
#include "ferrow/shared/proto/common.hpp"

#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/shared/wire/debug_text.hpp"
#include "ferrow/shared/wire/json.hpp"

namespace ferrow::wire {

namespace {

// Narrowed once to the type of the wire index, so that the range check compares like with like.
constexpr auto kItemKindCount32 = static_cast<std::uint32_t>(kItemKindCount);

}  // namespace

// ---- Vec2 ----

Json CustomJson<Vec2>::write(const Vec2& value) {
  Json object = Json::object();
  object["x"] = to_json(value.x);
  object["y"] = to_json(value.y);
  return object;
}

void CustomJson<Vec2>::read(JsonReader& reader, const Json& node, Vec2& value) {
  // The member count is checked too, so an object with x, y and a third key is refused before
  // either number is read.
  if (!node.is_object() || node.size() != 2) {
    return reader.fail(
        fmt::format("expected {{\"x\": ..., \"y\": ...}}, found {}", JsonReader::type_name(node)));
  }
  reader.read_member(node, "x", value.x);
  reader.read_member(node, "y", value.y);
}

void CustomText<Vec2>::write(std::string& out, const Vec2& value) {
  out += "Vec2 { x: ";
  append_float(out, value.x);
  out += ", y: ";
  append_float(out, value.y);
  out += " }";
}

// ---- ItemKind ----

std::size_t CustomCodec<ItemKind>::size(const ItemKind& value) {
  // A plain kind is its four-byte index alone. The two kinds with a payload add one more 32-bit
  // value, eight bytes in all, so a payload of another width needs a change here as well as in
  // write.
  return value.is_plain() ? sizeof(std::uint32_t) : 2 * sizeof(std::uint32_t);
}

void CustomCodec<ItemKind>::write(Writer& writer, const ItemKind& value) {
  writer.write_variant_index(value.index());
  if (value.tag() == ItemKindTag::EncryptedLocationData) write_value(writer, value.map_template());
  if (value.tag() == ItemKindTag::MapKey) writer.write_u32(value.template_id().value);
}

// Takes an index that is already read and reads just the payload, if the kind has one. The range
// check must come before the cast to ItemKindTag, since the tag is then stored without another
// look.
void CustomCodec<ItemKind>::read_other(Reader& reader, std::uint32_t index, ItemKind& value) {
  if (!reader.ok()) return;
  if (index >= kItemKindCount32) {
    reader.fail(WireError::invalid_variant_index(index, kItemKindCount32));
    return;
  }
  const auto tag = static_cast<ItemKindTag>(index);
  if (tag == ItemKindTag::EncryptedLocationData) {
    // Hideout is only a starting value for the read to replace. The kind is assigned even if that
    // read fails, so the reader's state tells whether it counts.
    MapTemplate map_template = MapTemplate::Hideout;
    read_value(reader, map_template);
    value = ItemKind::encrypted_location_data(map_template);
  } else if (tag == ItemKindTag::MapKey) {
    value = ItemKind::map_key(MapTemplateId{reader.read_u32()});
  } else {
    value = tag;
  }
}

Json CustomJson<ItemKind>::write(const ItemKind& value) {
  const std::string name(item_kind_name(value.tag()));
  // A plain kind becomes a bare string, and a kind with a payload becomes an object with one
  // member, such as {"MapKey": 7}.
  if (value.is_plain()) return Json(name);
  Json tagged = Json::object();
  if (value.tag() == ItemKindTag::EncryptedLocationData) {
    tagged[name] = to_json(value.map_template());
  } else {
    tagged[name] = value.template_id().value;
  }
  return tagged;
}

void CustomJson<ItemKind>::read(JsonReader& reader, const Json& node, ItemKind& value) {
  if (node.is_string()) {
    const auto tag = item_kind_tag_from_name(node.get_ref<const std::string&>());
    // A name that needs a payload is refused as a bare string: "MapKey" alone carries no id.
    // Building an ItemKind from the tag is how is_plain can be asked.
    if (!tag || !ItemKind(*tag).is_plain()) {
      return reader.fail(fmt::format("unknown item kind \"{}\"", node.get_ref<const std::string&>()));
    }
    value = *tag;
    return;
  }
  if (!node.is_object() || node.size() != 1) {
    return reader.fail(fmt::format("expected an item kind name or {{\"MapKey\": id}}, found {}",
                                   JsonReader::type_name(node)));
  }
  // Reading the first key relies on the check above, which leaves exactly one member.
  const std::string& name = node.begin().key();
  if (name == item_kind_name(ItemKindTag::EncryptedLocationData)) {
    MapTemplate map_template = MapTemplate::Hideout;
    reader.read_member(node, name, map_template);
    value = ItemKind::encrypted_location_data(map_template);
  } else if (name == item_kind_name(ItemKindTag::MapKey)) {
    std::uint32_t id = 0;
    reader.read_member(node, name, id);
    value = ItemKind::map_key(MapTemplateId{id});
  } else {
    reader.fail(fmt::format("unknown item kind with payload \"{}\"", name));
  }
}

void CustomText<ItemKind>::write(std::string& out, const ItemKind& value) {
  out += to_string(value);
}

// ---- EquipmentSlot ----

std::size_t CustomCodec<EquipmentSlot>::size(const EquipmentSlot& value) {
  // Counts a 64-bit length and then the bytes of the text, so a five-byte slot text takes 13
  // bytes.
  return sizeof(std::uint64_t) + value.to_string().size();
}

void CustomCodec<EquipmentSlot>::write(Writer& writer, const EquipmentSlot& value) {
  writer.write_string(value.to_string());
}

void CustomCodec<EquipmentSlot>::read(Reader& reader, EquipmentSlot& value) {
  std::string text;
  reader.read_string(text);
  // Stops here so that a failed string read is not followed by a parse error about text that never
  // arrived.
  if (!reader.ok()) return;
  auto parsed = EquipmentSlot::from_str(text);
  if (!parsed.ok()) return reader.fail(WireError::custom(parsed.error().message()));
  // The slot is replaced only after the whole text has parsed, so a refused text leaves the old
  // value in place.
  value = parsed.value();
}

Json CustomJson<EquipmentSlot>::write(const EquipmentSlot& value) {
  return Json(value.to_string());
}

void CustomJson<EquipmentSlot>::read(JsonReader& reader, const Json& node, EquipmentSlot& value) {
  if (!node.is_string()) {
    return reader.fail(fmt::format("expected an equipment slot text, found {}", JsonReader::type_name(node)));
  }
  auto parsed = EquipmentSlot::from_str(node.get_ref<const std::string&>());
  if (!parsed.ok()) return reader.fail(parsed.error().message());
  value = parsed.value();
}

// Spells out the tag's own name, for example Quick(2), and does not use the to_string text that
// the binary and JSON forms share.
void CustomText<EquipmentSlot>::write(std::string& out, const EquipmentSlot& value) {
  switch (value.tag()) {
    case EquipmentSlot::Tag::WeaponPrimary: out += "WeaponPrimary"; break;
    case EquipmentSlot::Tag::WeaponSecondary: out += "WeaponSecondary"; break;
    case EquipmentSlot::Tag::Armor: out += "Armor"; break;
    case EquipmentSlot::Tag::Quick:
      fmt::format_to(std::back_inserter(out), "Quick({})", value.quick_index());
      break;
  }
}

}  // namespace ferrow::wire
