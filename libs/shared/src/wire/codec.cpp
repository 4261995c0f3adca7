/*
 * Fails the reader with an invalid-length error for a length of zero.
 */
#include "ferrow/shared/wire/codec.hpp"

namespace ferrow::wire::detail {

void fail_empty_delta(Reader& reader) {
  reader.fail(WireError::invalid_length(0, kDeltaExpecting));
}

}  // namespace ferrow::wire::detail
