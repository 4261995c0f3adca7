#pragma once

#include <optional>
#include <variant>

#include "ferrow/shared/proto/notification.hpp"
#include "ferrow/shared/vec2.hpp"

// The toast event alone, for the screens and the screen stack that show or
// hold notices without handling the other client events.
namespace ferrow::session {

namespace toast_event {
// A notice by its kind: a toast card, a chat-log system line or a floating
// text at `position` (at the local player without one).
struct Show {
  proto::Notification notification;
  std::optional<Vec2> position;
  friend bool operator==(const Show&, const Show&) = default;
};
}  // namespace toast_event

using ToastEvent = std::variant<session::toast_event::Show>;

}  // namespace ferrow::session
