#pragma once

// Reading what station screens queued and drew.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ferrow/client_lib/ui/ui_action.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/shared/proto/client_message.hpp"

namespace ferrow::test {

// The tags of the actions, in order.
inline std::vector<std::uint8_t> action_tags(const std::vector<client::ui::UiAction>& actions) {
  std::vector<std::uint8_t> tags;
  for (const auto& action : actions) tags.push_back(action.tag());
  return tags;
}

// The game messages among the actions, in order.
inline std::vector<proto::ClientMessage> game_messages(const std::vector<client::ui::UiAction>& actions) {
  std::vector<proto::ClientMessage> messages;
  for (const auto& action : actions) {
    if (const auto* send = action.get_if<client::ui::ui_action::SendGameMessage>())
      messages.push_back(send->message);
  }
  return messages;
}

// The first text drawn with exactly this content.
inline std::optional<gfx::RecordingCanvas::Text> drawn_text(const gfx::RecordingCanvas& canvas,
                                                            std::string_view content) {
  for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
    if (text.text == content) return text;
  }
  return std::nullopt;
}

inline constexpr std::uint8_t kSendTag = 0;
inline constexpr std::uint8_t kCloseTag = 13;

}  // namespace ferrow::test
