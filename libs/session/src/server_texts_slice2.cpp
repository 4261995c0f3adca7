/*
 * Instantiates slice 2, covering the message alternatives from 4 to 22.
 */
#include "server_texts_slices.hpp"

namespace ferrow::session::server_texts_detail {

template void bound_slice<2>(proto::ServerMessage&);

}  // namespace ferrow::session::server_texts_detail
