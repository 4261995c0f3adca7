/*
 * Finds how long a server text may be from the field and record that hold it, and bounds the texts
 * of a whole message in place.
 */
#include "ferrow/session/server_texts.hpp"

#include "server_texts_slices.hpp"

namespace ferrow::session {

TextKind text_kind(TextPlace place) {
  // The first match wins, so an entry naming a record must come before one for the same field with
  // an empty record.
  for (const TextField& entry : kTextFields) {
    if (entry.field == place.field && (entry.record.empty() || entry.record == place.record))
      return entry.kind;
  }
  return TextKind::Name;
}

bool is_bounded_for(TextPlace place, std::string_view text) {
  const TextKind kind = text_kind(place);
  return kind == TextKind::Key || is_display_text(text, max_scalars(kind));
}

void bound_server_texts(proto::ServerMessage& message) {
  // Each slice bounds the message only when its alternative is one of the slice's.
  server_texts_detail::bound_slice<0>(message);
  server_texts_detail::bound_slice<1>(message);
  server_texts_detail::bound_slice<2>(message);
  server_texts_detail::bound_slice<3>(message);
}

void bound_server_texts(proto::SocialServerMessage& message) {
  server_texts_detail::bound(message, TextPlace{});
}

}  // namespace ferrow::session
