#include "ferrow/shared/proto/client_message_box.hpp"

#include "ferrow/shared/proto/client_message.hpp"

namespace ferrow::proto {

ClientMessageBox::ClientMessageBox(ClientMessageBox&&) noexcept = default;
ClientMessageBox& ClientMessageBox::operator=(ClientMessageBox&&) noexcept = default;
ClientMessageBox::~ClientMessageBox() = default;

}  // namespace ferrow::proto
