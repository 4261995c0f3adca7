#pragma once

#include <cstddef>
#include <string>

#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/shared/wire/json_fwd.hpp"
#include "ferrow/shared/wire/json_reader.hpp"

namespace ferrow::wire {

template <class T>
Json to_json(const T& value);
template <class T>
void append_text(std::string& out, const T& value);

}  // namespace ferrow::wire

// The wire forms of a large record (its size pass, write pass, decoder, JSON
// rendering and reading, and diagnostic text) are made once, in a library, instead of in
// every file that encodes, decodes or prints a message holding the record:
// the record's header declares them with FERROW_WIRE_FORMS(extern, T); this
// library's sources define the codec and the diagnostic text
// (src/proto/forms_split.hpp), ferrow::wire_json the JSON forms.
#define FERROW_WIRE_FORMS(extern_or_nothing, T)                           \
  namespace ferrow::wire {                                                \
  extern_or_nothing template std::size_t encoded_size<T>(const T&);       \
  extern_or_nothing template void write_value<T>(Writer&, const T&);      \
  extern_or_nothing template void read_value<T>(Reader&, T&);             \
  extern_or_nothing template Json to_json<T>(const T&);                   \
  extern_or_nothing template void JsonReader::read<T>(const Json&, T&);   \
  extern_or_nothing template void append_text<T>(std::string&, const T&); \
  }
