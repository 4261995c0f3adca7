#pragma once

// Helpers of the chat display's tests: typing into it, and lines as the log
// holds them.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/ui/chat_display.hpp"

namespace ferrow::ui::chat_test {

using Text = gfx::RecordingCanvas::Text;

inline void type(ChatDisplay& chat, std::string_view text) {
  for (const char32_t c : gfx::decode_utf8(text)) chat.type_char(c);
}

inline ChatLine say(std::string sender, std::string text, ChatChannel channel = ChatChannel::Say) {
  ChatLine line;
  line.sender = std::move(sender);
  line.text = std::move(text);
  line.channel = channel;
  return line;
}

inline std::vector<std::string> texts(const ChatDisplay& chat) {
  std::vector<std::string> out;
  for (const ChatLine& line : chat.lines()) out.push_back(line.text);
  return out;
}


}  // namespace ferrow::ui::chat_test
