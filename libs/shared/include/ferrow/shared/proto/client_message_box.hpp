#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace ferrow::proto {

// Holds one `ClientMessage`; complete only in client_message_box.cpp.
struct ClientMessageHolder;

// One client message kept on the heap, for types that carry a message from
// one layer to another (a screen's request to send it) without making every
// file that names them read the whole client protocol. Made from a
// `ClientMessage` or any of its alternatives, and read with `boxed` or
// `take_boxed`, all where client_message.hpp is included. Moved, never copied;
// a box moved from holds nothing.
class ClientMessageBox {
 public:
  template <class M>
    requires(!std::is_same_v<std::remove_cvref_t<M>, ClientMessageBox>)
  // NOLINTNEXTLINE(google-explicit-constructor): queued as `SendGameMessage{client_msg::X{}}`
  ClientMessageBox(M&& message)
      : ClientMessageBox(std::in_place_type<std::remove_cvref_t<M>>,
                         std::remove_cvref_t<M>(std::forward<M>(message))) {}

  ClientMessageBox(ClientMessageBox&&) noexcept;
  ClientMessageBox& operator=(ClientMessageBox&&) noexcept;
  ClientMessageBox(const ClientMessageBox&) = delete;
  ClientMessageBox& operator=(const ClientMessageBox&) = delete;
  ~ClientMessageBox();

  [[nodiscard]] const ClientMessageHolder& holder() const { return *holder_; }
  [[nodiscard]] ClientMessageHolder& holder() { return *holder_; }

 private:
  // Boxes a `ClientMessage` or one of its alternatives. Building the variant
  // touches the destruction of every alternative, so each of these is
  // compiled once, in the library, instead of in every file that sends one.
  template <class M>
  ClientMessageBox(std::in_place_type_t<M>, M&& message);

  std::unique_ptr<ClientMessageHolder> holder_;
};

}  // namespace ferrow::proto
