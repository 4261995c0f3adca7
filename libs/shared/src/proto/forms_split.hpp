#pragma once

#include "ferrow/shared/proto/wire_forms.hpp"

// The definitions of the forms FERROW_WIRE_FORMS(extern, T) declares that the
// client itself uses, in two parts, for records whose forms are too large to compile in one unit: the
// codec (size, write, read) and the diagnostic text. The JSON forms are made in
// ferrow::wire_json, which only the tools and tests link.
#define FERROW_WIRE_CODEC_FORMS(T)                           \
  namespace ferrow::wire {                                   \
  template std::size_t encoded_size<T>(const T&);            \
  template void write_value<T>(Writer&, const T&);           \
  template void read_value<T>(Reader&, T&);                  \
  }
#define FERROW_WIRE_TEXT_FORMS(T)                       \
  namespace ferrow::wire {                              \
  template void append_text<T>(std::string&, const T&); \
  }
