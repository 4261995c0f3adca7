#pragma once

// Precompiled for the client's libraries: the standard headers nearly every
// unit includes. Only stable, cheap headers belong here. A project header
// would be parsed into every unit of the library whether it uses it or not,
// and GCC then also instantiates, in every one of those units, each template
// the header's inline code uses.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>
