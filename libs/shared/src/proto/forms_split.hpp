#pragma once

#include "ferrow/shared/proto/wire_forms.hpp"

// The definitions FERROW_WIRE_FORMS(, T) makes, in three parts, for records whose
// forms are too large to compile in one unit: the codec (size, write, read), the
// written texts (JSON, diagnostic text) and JSON reading.
#define FERROW_WIRE_CODEC_FORMS(T)                           \
  namespace ferrow::wire {                                   \
  template std::size_t encoded_size<T>(const T&);            \
  template void write_value<T>(Writer&, const T&);           \
  template void read_value<T>(Reader&, T&);                  \
  }
#define FERROW_WIRE_TEXT_FORMS(T)                            \
  namespace ferrow::wire {                                   \
  template Json to_json<T>(const T&);                        \
  template void append_text<T>(std::string&, const T&);      \
  }
#define FERROW_WIRE_JSON_READ_FORMS(T)                       \
  namespace ferrow::wire {                                   \
  template void JsonReader::read<T>(const Json&, T&);        \
  }
