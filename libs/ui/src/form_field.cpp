#include "ferrow/ui/form_field.hpp"

#include "ferrow/shared/utf8.hpp"

#include "utf8_bytes.hpp"

namespace ferrow::ui::account {
namespace {

using utf8_bytes::is_continuation;

constexpr char32_t kFirstPrintable = 0x20;
constexpr char32_t kFirstC1Control = 0x7F;  // DEL, then the C1 controls
constexpr char32_t kLastC1Control = 0x9F;
// No UTF-8 sequence is longer than this.
constexpr std::size_t kMaxSequenceBytes = 4;

bool is_control(char32_t ch) {
  return ch < kFirstPrintable || (ch >= kFirstC1Control && ch <= kLastC1Control);
}

bool takes(const FormEntry& entry, char32_t ch) {
  return !is_control(ch) && (entry.accepts == nullptr || entry.accepts(ch));
}

std::size_t sequence_length(unsigned char lead) {
  if (lead >= 0xF0U) return 4;
  if (lead >= 0xE0U) return 3;
  if (lead >= 0xC0U) return 2;
  return 1;
}

// Removes the last character: its whole UTF-8 sequence when the entry ends in
// one, else (ill-formed bytes of a pre-filled entry) the last byte.
void remove_last_character(std::string& entry) {
  if (entry.empty()) return;
  std::size_t start = entry.size() - 1;
  while (start > 0 && entry.size() - start < kMaxSequenceBytes && is_continuation(entry[start])) --start;
  const std::size_t length = entry.size() - start;
  if (is_continuation(entry[start]) || sequence_length(static_cast<unsigned char>(entry[start])) != length) {
    start = entry.size() - 1;
  }
  entry.erase(start);
}

}  // namespace

void advance_caret(Caret& caret, float dt) {
  caret.timer += dt;
  if (caret.timer >= kCaretBlinkSeconds) {
    caret.timer = 0.0f;
    caret.visible = !caret.visible;
  }
}

void apply_typing(std::span<const FormEntry> entries, std::size_t& focus, std::span<const gfx::TypedEvent> typed,
                  const SubmitTyped& submit) {
  using Kind = gfx::TypedEvent::Kind;
  std::string encoded;
  for (const gfx::TypedEvent& step : typed) {
    const FormEntry* entry = focus < entries.size() ? &entries[focus] : nullptr;
    if (step.kind == Kind::Character) {
      if (entry == nullptr || entry->text == nullptr || !takes(*entry, step.character)) continue;
      encoded.clear();
      append_utf8(encoded, step.character);
      std::string& text = *entry->text;
      const bool fits = entry->open_ended ? text.size() < entry->limit : text.size() + encoded.size() <= entry->limit;
      if (fits) text += encoded;
    } else if (step.kind == Kind::Backspace) {
      if (entry != nullptr && entry->text != nullptr) remove_last_character(*entry->text);
    } else if (step.key == gfx::Key::Tab) {
      if (!entries.empty()) focus = focus + 1 < entries.size() ? focus + 1 : 0;
    } else if (step.key == gfx::Key::Return || step.key == gfx::Key::KpEnter) {
      if (submit && !submit()) return;
    } else if (step.key == gfx::Key::Escape) {
      // Escape backs out of the form (its screen's keys say how): what was
      // typed after it was not meant for the form.
      return;
    }
  }
}

std::string masked(std::string_view entry) {
  return std::string(entry.size(), '*');
}

}  // namespace ferrow::ui::account
