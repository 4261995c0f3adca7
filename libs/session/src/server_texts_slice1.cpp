/*
 * Instantiates slice 1, which covers the world update alternative alone.
 */
#include "server_texts_slices.hpp"

namespace ferrow::session::server_texts_detail {

template void bound_slice<1>(proto::ServerMessage&);

}  // namespace ferrow::session::server_texts_detail
