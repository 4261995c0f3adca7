/*
 * Translates SDL events into calls on the input state. Key codes are mapped in two steps, runs of
 * letters, digits and function keys by arithmetic and the rest by a switch. Key presses and typed
 * text travel separately, so one keystroke can produce both. Only SDL_QUIT makes the event
 * function return true; a window's close is merely noted in the input for the window code to act
 * on.
 */
#include "sdl_keys.hpp"

#include <string_view>

#include "ferrow/gfx/font.hpp"

namespace ferrow::gfx {
namespace {

// Works by offset, so A to Z, Num0 to Num9 and F1 to F12 must each stay in unbroken order in Key.
// SDLK_c is 2 past SDLK_a, which gives Key::A + 2.
Key letter_or_digit(SDL_Keycode code) {
  if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
  if (code >= SDLK_0 && code <= SDLK_9)
    return static_cast<Key>(static_cast<int>(Key::Num0) + (code - SDLK_0));
  if (code >= SDLK_F1 && code <= SDLK_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
  return Key::Unknown;
}

}  // namespace

Key key_from_sdl(SDL_Keycode code) {
  if (const Key k = letter_or_digit(code); k != Key::Unknown) return k;
  switch (code) {
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN: return Key::Return;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::BackSpace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_INSERT: return Key::Insert;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_LSHIFT: return Key::ShiftL;
    case SDLK_RSHIFT: return Key::ShiftR;
    case SDLK_LCTRL: return Key::ControlL;
    case SDLK_RCTRL: return Key::ControlR;
    case SDLK_LALT: return Key::AltL;
    case SDLK_RALT: return Key::AltR;
    case SDLK_LGUI: return Key::SuperL;
    case SDLK_RGUI: return Key::SuperR;
    case SDLK_CAPSLOCK: return Key::CapsLock;
    case SDLK_MINUS: return Key::Minus;
    case SDLK_EQUALS: return Key::Equal;
    case SDLK_LEFTBRACKET: return Key::BracketLeft;
    case SDLK_RIGHTBRACKET: return Key::BracketRight;
    case SDLK_SEMICOLON: return Key::Semicolon;
    case SDLK_QUOTE: return Key::Apostrophe;
    case SDLK_BACKQUOTE: return Key::Grave;
    case SDLK_BACKSLASH: return Key::Backslash;
    case SDLK_COMMA: return Key::Comma;
    case SDLK_PERIOD: return Key::Period;
    case SDLK_SLASH: return Key::Slash;
    case SDLK_KP_ENTER: return Key::KpEnter;
    default: return Key::Unknown;
  }
}

bool apply_sdl_event(InputState& input, const SDL_Event& event, float display_scale) {
  // Zero, a negative scale and NaN all fall back to 1, which keeps the divisions below finite.
  const float scale = display_scale > 0.0f ? display_scale : 1.0f;
  switch (event.type) {
    // SDL's own answer to SIGINT and SIGTERM (a window's close makes
    // none, see Window::open): the program is asked to end.
    case SDL_QUIT: return true;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) input.request_close();
      // Once the focus is gone, key releases may go to another window, so keys held now could
      // otherwise stay down.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.release_all();
      return false;
    case SDL_KEYDOWN: {
      const bool repeat = event.key.repeat != 0;
      // A key outside the map is still passed on, as Key::Unknown.
      input.press_key(key_from_sdl(event.key.keysym.sym), repeat);
      // Backspace also arrives as typed text, like X11's, so each automatic
      // repeat of a held Backspace removes one more character. Tab and Return
      // take their place in the typing as key presses.
      if (event.key.keysym.sym == SDLK_BACKSPACE) input.type(kBackspaceCodepoint);
      return false;
    }
    case SDL_KEYUP: input.release_key(key_from_sdl(event.key.keysym.sym)); return false;
    case SDL_TEXTINPUT:
      // One event can carry several characters, as with an input method, so its UTF-8 is decoded
      // and typed one code point at a time.
      for (const char32_t cp : decode_utf8(std::string_view(event.text.text))) input.type(cp);
      return false;
    case SDL_MOUSEMOTION:
      input.move_pointer(
          {static_cast<float>(event.motion.x) / scale, static_cast<float>(event.motion.y) / scale});
      return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      MouseButton button = MouseButton::Left;
      if (event.button.button == SDL_BUTTON_MIDDLE) {
        button = MouseButton::Middle;
      } else if (event.button.button == SDL_BUTTON_RIGHT) {
        button = MouseButton::Right;
      } else if (event.button.button != SDL_BUTTON_LEFT) {
        // Other buttons, such as the side ones, are dropped before the pointer is moved.
        return false;
      }
      // The pointer is moved first so that the press or release lands where the event happened,
      // even if no motion event came before it.
      input.move_pointer(
          {static_cast<float>(event.button.x) / scale, static_cast<float>(event.button.y) / scale});
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        input.press_button(button);
      } else {
        input.release_button(button);
      }
      return false;
    }
    case SDL_MOUSEWHEEL: {
      // preciseY keeps the fractions of a step that smooth wheels and touchpads report. Under
      // flipped scrolling SDL reverses the sign, and the next line turns it back.
      float amount = event.wheel.preciseY;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) amount = -amount;
      input.scroll(amount);
      return false;
    }
    default: return false;
  }
}

}  // namespace ferrow::gfx
