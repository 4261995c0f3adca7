#pragma once

#include "ferrow/shared/proto/wire_forms.hpp"
#include "ferrow/shared/wire/json.hpp"

// The JSON forms FERROW_WIRE_FORMS(extern, T) declares for the large records:
// the JSON rendering and the JSON reading, each in units of their own, since
// either alone is a large instantiation.
#define FERROW_WIRE_JSON_WRITE_FORMS(T) \
  namespace ferrow::wire {              \
  template Json to_json<T>(const T&);   \
  }
#define FERROW_WIRE_JSON_READ_FORMS(T)                \
  namespace ferrow::wire {                            \
  template void JsonReader::read<T>(const Json&, T&); \
  }
