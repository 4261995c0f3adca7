#pragma once

#include "ferrow/shared/proto/wire_forms.hpp"

// The definitions of the forms FERROW_WIRE_FORMS(extern, T) declares that the
// client itself uses, in two parts, for records whose forms are too large to compile in one unit: the
// codec (size, write, read) and the diagnostic text. The JSON forms are made in
// ferrow::wire_json, which only the tools and tests link.
#define FERROW_WIRE_CODEC_FORMS(T) FERROW_WIRE_CODEC_FORMS_AS(, T)
// The same, declared (`extern`) or defined (nothing): the codec of a part of a
// large record made in a source of its own, which the record's source and the
// part's declare first.
#define FERROW_WIRE_CODEC_FORMS_AS(extern_or_nothing, T)             \
  namespace ferrow::wire {                                           \
  extern_or_nothing template std::size_t encoded_size<T>(const T&);  \
  extern_or_nothing template void write_value<T>(Writer&, const T&); \
  extern_or_nothing template void read_value<T>(Reader&, T&);        \
  }
#define FERROW_WIRE_TEXT_FORMS(T)                       \
  namespace ferrow::wire {                              \
  template void append_text<T>(std::string&, const T&); \
  }
