// The decode and encode forms behind a MessageKind, for the files that make
// one family's kinds.
#pragma once

#include <span>
#include <utility>

#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/shared/wire/json.hpp"
#include "message_kind.hpp"

namespace ferrow::tools {

template <class T>
Result<wire::Json> decode_as(std::span<const std::uint8_t> body) {
  auto value = wire::decode<T>(body);
  if (!value.ok()) return fail(value.error().text());
  return wire::to_json(value.value());
}

template <class T>
Result<Body> encode_as(const wire::Json& document) {
  auto value = wire::from_json<T>(document);
  if (!value.ok()) return fail(std::move(value).error());
  return wire::encode(value.value());
}

template <class T>
MessageKind message_kind(std::string_view name) {
  return {name, decode_as<T>, encode_as<T>};
}

}  // namespace ferrow::tools
