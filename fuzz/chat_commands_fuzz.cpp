// The chat as a player types into it and servers write to it: the input's
// first half is typed (one character per 3 bytes, a line feed submitting the
// line, which may be a command), its second half is a server's line and
// notice; the chat is then drawn as the game screen draws it.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/ui/chat_display.hpp"
#include "ferrow/ui/slash_commands.hpp"
#include "fuzz_check.hpp"

namespace {

constexpr char32_t kSubmit = U'\n';

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ferrow;
  const std::size_t typed = size / 2;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const std::string_view server = all.substr(typed);

  ui::ChatDisplay chat;
  for (std::size_t i = 0; i + 3 <= typed; i += 3) {
    const char32_t character = static_cast<char32_t>(data[i] | (data[i + 1] << 8) | ((data[i + 2] & 0x1F) << 16));
    if (character == kSubmit) {
      const ui::ChatSubmit sent = chat.submit();
      if (const auto* message = std::get_if<ui::ChatMessage>(&sent)) {
        FUZZ_CHECK(message->text.size() <= ui::kChatMessageBytes);
      }
    } else {
      chat.type_char(character);
      FUZZ_CHECK(chat.input().size() <= ui::kChatMessageBytes);
    }
  }
  (void)ui::parse_slash_command(all.substr(0, typed));

  const std::string_view sender = server.substr(0, server.size() / 3);
  chat.push_line(ui::ChatLine{std::string(sender), std::string(server), ui::ChatChannel::Direct, 0.5f, 0.0f});
  chat.push_system_line(0, server, sender);
  chat.advance(0.25f);
  gfx::RecordingCanvas canvas;
  chat.draw(canvas, gfx::Font::builtin(), 1280.0f, 720.0f);
  return 0;
}
