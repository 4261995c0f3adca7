#pragma once

#include <string_view>
#include <variant>

#include <boost/preprocessor/repetition/repeat_from_to.hpp>

#include "ferrow/shared/proto/wire_forms.hpp"
#include "ferrow/shared/wire/json.hpp"

// The JSON forms FERROW_WIRE_FORMS(extern, T) declares for the large records:
// the JSON rendering and the JSON reading, each in units of their own, since
// either alone is a large instantiation.
#define FERROW_WIRE_JSON_WRITE_FORMS(T) \
  namespace ferrow::wire {              \
  template Json to_json<T>(const T&);   \
  }
#define FERROW_WIRE_JSON_READ_FORMS(T) \
  template void ferrow::wire::JsonReader::read<T>(const ferrow::wire::Json&, T&);
// The reading of a record that another source of this library defines.
#define FERROW_WIRE_JSON_EXTERN_READ_FORMS(T) extern FERROW_WIRE_JSON_READ_FORMS(T)

// Reading the payloads of the alternatives [first, last) of the variant
// `Variant`: a variant of many alternatives reads its payloads in sources of
// their own (FERROW_WIRE_JSON_READ_PAYLOADS), declared to every one of those
// sources and to the one that reads the variant by a header of their own
// (FERROW_WIRE_JSON_EXTERN_PAYLOADS), before any of them defines one.
#define FERROW_WIRE_JSON_PAYLOAD_TYPE(index, Variant) std::variant_alternative_t<index, Variant>
#define FERROW_WIRE_JSON_READ_PAYLOAD(z, index, Variant)                                             \
  template void                                                                                      \
  ferrow::wire::JsonReader::read_alternative_payload<FERROW_WIRE_JSON_PAYLOAD_TYPE(index, Variant)>( \
      const ferrow::wire::Json*, std::string_view, FERROW_WIRE_JSON_PAYLOAD_TYPE(index, Variant)&);
#define FERROW_WIRE_JSON_EXTERN_PAYLOAD(z, index, Variant) \
  extern FERROW_WIRE_JSON_READ_PAYLOAD(z, index, Variant)
#define FERROW_WIRE_JSON_READ_PAYLOADS(Variant, first, last) \
  BOOST_PP_REPEAT_FROM_TO(first, last, FERROW_WIRE_JSON_READ_PAYLOAD, Variant)
#define FERROW_WIRE_JSON_EXTERN_PAYLOADS(Variant, first, last) \
  BOOST_PP_REPEAT_FROM_TO(first, last, FERROW_WIRE_JSON_EXTERN_PAYLOAD, Variant)
