#include "hud_pages.hpp"

#include <string>
#include <string_view>
#include <utility>

#include "ferrow/client_lib/ui/chat_display.hpp"

namespace ferrow::tools {
namespace {

using client::ui::ChatChannel;
using client::ui::ChatDisplay;
using client::ui::ChatLine;

constexpr gfx::Color kWorldFill{0.16f, 0.2f, 0.16f, 1.0f};

ChatLine chat_line(std::string sender, std::string text, ChatChannel channel) {
  ChatLine line;
  line.sender = std::move(sender);
  line.text = std::move(text);
  line.channel = channel;
  return line;
}

void type(ChatDisplay& chat, std::string_view text) {
  for (const char32_t c : gfx::decode_utf8(text)) chat.type_char(c);
}

}  // namespace

void draw_chat_page(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point size) {
  canvas.draw_rect({0, 0, size.x, size.y}, kWorldFill);
  ChatDisplay chat;
  chat.in_party = true;
  chat.push_line(chat_line("Rook", "anyone near the north gate?", ChatChannel::Say));
  chat.push_line(chat_line("Warden", "Server restarts in 10 minutes", ChatChannel::ServerGlobal));
  chat.push_line(chat_line("Mira", "pushing to the extraction pad, cover the ridge", ChatChannel::Party));
  chat.push_line(chat_line("Tallis", "got a spare stim pack if you need one later tonight", ChatChannel::Direct));
  chat.push_line(chat_line("Quill", "lfg for an expedition", ChatChannel::Global));
  chat.push_system_line(0, "Inventory full");
  chat.push_system_line(0, "Inventory full");
  chat.push_system_line(0, "Inventory full");
  chat.open = true;
  type(chat, "/t Tallis ");
  type(chat, "thanks, meet at the pad");
  chat.draw(canvas, font, size.x, size.y);
}

}  // namespace ferrow::tools
