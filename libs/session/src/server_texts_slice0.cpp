/*
 * Instantiates slice 0 together with the WorldSnapshot walk and bound, which keyframe updates in
 * slice 1 need too.
 */
#include "server_texts_slices.hpp"

namespace ferrow::session::server_texts_detail {

template bool walk<proto::WorldSnapshot, BoundedCheck>(const proto::WorldSnapshot&, TextPlace, BoundedCheck&);
template void bound<proto::WorldSnapshot>(proto::WorldSnapshot&, TextPlace);
template void bound_slice<0>(proto::ServerMessage&);

}  // namespace ferrow::session::server_texts_detail
