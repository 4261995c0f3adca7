#include "ferrow/shared/proto/client_message_box.hpp"

#include <boost/preprocessor/repetition/repeat.hpp>

#include "ferrow/shared/proto/client_message.hpp"

namespace ferrow::proto {

// Defined here only: a file that names the message without holding one does
// not compile the variant's whole class.
struct ClientMessageHolder {
  ClientMessage value;
};

ClientMessageBox::ClientMessageBox(ClientMessageBox&&) noexcept = default;
ClientMessageBox& ClientMessageBox::operator=(ClientMessageBox&&) noexcept = default;
ClientMessageBox::~ClientMessageBox() = default;

template <class M>
ClientMessageBox::ClientMessageBox(std::in_place_type_t<M>, M&& message)
    : holder_(std::make_unique<ClientMessageHolder>(ClientMessageHolder{ClientMessage(std::move(message))})) {
}

const ClientMessage& boxed(const ClientMessageBox& box) {
  return box.holder().value;
}

ClientMessage take_boxed(ClientMessageBox&& box) {
  return std::move(box.holder().value);
}

// A whole message, and each of the kClientMessageCount alternatives.
template ClientMessageBox::ClientMessageBox(std::in_place_type_t<ClientMessage>, ClientMessage&&);
static_assert(kClientMessageCount == 76, "the count below names every alternative");
#define FERROW_CLIENT_MESSAGE_BOX_CONSTRUCTOR(z, index, unused)               \
  template ClientMessageBox::ClientMessageBox(                                \
      std::in_place_type_t<std::variant_alternative_t<index, ClientMessage>>, \
      std::variant_alternative_t<index, ClientMessage>&&);
BOOST_PP_REPEAT(76, FERROW_CLIENT_MESSAGE_BOX_CONSTRUCTOR, ~)
#undef FERROW_CLIENT_MESSAGE_BOX_CONSTRUCTOR

}  // namespace ferrow::proto
