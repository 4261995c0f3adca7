#pragma once

#include <nlohmann/json_fwd.hpp>

namespace ferrow::wire {

// JSON documents keep their keys in insertion order: records print their
// fields in wire order.
using Json = nlohmann::ordered_json;

class JsonReader;

}  // namespace ferrow::wire
