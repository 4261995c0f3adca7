#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "ferrow/shared/wire/json_fwd.hpp"

// The JSON reader's declaration, apart from the rendering and reading
// templates of json.hpp, so that the wire forms of large records can be
// declared compiled elsewhere without parsing those templates.
namespace ferrow::wire {

// Reads JSON into values and keeps the first error with the place it occurred.
class JsonReader {
 public:
  [[nodiscard]] bool ok() const { return error_.empty(); }
  [[nodiscard]] const std::string& error() const { return error_; }
  void fail(std::string_view message);

  template <class T>
  void read(const Json& node, T& value);

  // Reads node[key] (an object member) or element `index` under their path.
  template <class T>
  void read_member(const Json& object, std::string_view key, T& value);
  template <class T>
  void read_element(const Json& node, std::size_t index, T& value);

  // "number", "string", ...: for error texts.
  [[nodiscard]] static std::string_view type_name(const Json& node);

 private:
  template <class T>
  void read_integer(const Json& node, T& value);
  template <class T>
  void read_float(const Json& node, T& value);
  template <class T>
  void read_record(const Json& node, T& value);
  template <class V, std::size_t... Is>
  void read_variant(const Json& node, V& value, std::index_sequence<Is...>);
  template <class A>
  void read_alternative_payload(const Json* payload, std::string_view name, A& value);

  std::string path_ = "$";
  std::string error_;
};

}  // namespace ferrow::wire
