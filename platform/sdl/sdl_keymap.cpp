/*
 * Turns an SDL keycode and scancode pair into the program's numeric key code, 0 when none applies.
 * VirtualKeyFromSDL asks four small lookups in a fixed order: the keypad by scancode, the number
 * row by scancode, the keycode, then the key's scancode position. Each lookup returns 0 for a key
 * it does not know, and that 0 passes the key on to the next lookup.
 */
#include "sdl_keymap.h"

#include <SDL.h>

namespace platform_internal {

namespace {

// Reads the physical key, so a keypad key gives the same code whatever keycode it produced. For
// example, KP_3 gives 97 + 2 = 99.
int FromKeypad(int scancode) {
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) return 97 + (scancode - SDL_SCANCODE_KP_1);
  switch (scancode) {
    case SDL_SCANCODE_KP_0: return 96;
    case SDL_SCANCODE_KP_ENTER: return 13;
    case SDL_SCANCODE_KP_MULTIPLY: return 106;
    case SDL_SCANCODE_KP_PLUS: return 107;
    case SDL_SCANCODE_KP_MINUS: return 109;
    case SDL_SCANCODE_KP_PERIOD: return 110;
    case SDL_SCANCODE_KP_DIVIDE: return 111;
    default: return 0;
  }
}

// Letters come out as uppercase ASCII, so SDLK_q gives 'Q'. F-keys count up from 112, so F5 gives
// 116. The ranges depend on SDL numbering these keycodes one after another.
int FromKeycode(int key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return 112 + (key - SDLK_F1);
  // Only reached when the scancode was not a keypad key, so these keypad entries cover keys whose
  // keycode alone says keypad.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return 97 + (key - SDLK_KP_1);
  switch (key) {
    case SDLK_KP_0: return 96;
    case SDLK_KP_ENTER: return 13;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN: return 13;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 17;
    case SDLK_LALT:
    case SDLK_RALT: return 18;
    case SDLK_PAUSE: return 19;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_PRINTSCREEN: return 44;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_LGUI: return 91;
    case SDLK_RGUI: return 92;
    case SDLK_APPLICATION: return 93;
    case SDLK_NUMLOCKCLEAR: return 144;
    case SDLK_SCROLLLOCK: return 145;
    case SDLK_SEMICOLON: return 186;
    case SDLK_EQUALS: return 187;
    case SDLK_COMMA: return 188;
    case SDLK_MINUS: return 189;
    case SDLK_PERIOD: return 190;
    case SDLK_SLASH: return 191;
    case SDLK_BACKQUOTE: return 192;
    case SDLK_LEFTBRACKET: return 219;
    case SDLK_BACKSLASH: return 220;
    case SDLK_RIGHTBRACKET: return 221;
    case SDLK_QUOTE: return 222;
    default: return 0;
  }
}

// Position of the key on a US keyboard, for layouts whose keycodes are not Latin letters.
int FromScancode(int scancode) {
  // '0' gets its own case because SDL puts SDL_SCANCODE_0 after SDL_SCANCODE_9, not before
  // SDL_SCANCODE_1. A single range would therefore miss it.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
  switch (scancode) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_SEMICOLON: return 186;
    case SDL_SCANCODE_EQUALS: return 187;
    case SDL_SCANCODE_COMMA: return 188;
    case SDL_SCANCODE_MINUS: return 189;
    case SDL_SCANCODE_PERIOD: return 190;
    case SDL_SCANCODE_SLASH: return 191;
    case SDL_SCANCODE_GRAVE: return 192;
    case SDL_SCANCODE_LEFTBRACKET: return 219;
    case SDL_SCANCODE_BACKSLASH: return 220;
    case SDL_SCANCODE_RIGHTBRACKET: return 221;
    case SDL_SCANCODE_APOSTROPHE: return 222;
    default: return 0;
  }
}

// The number row gives its digits on every layout, as it does on Windows: on AZERTY its keys carry
// "&", "'" or "-" as their unshifted characters, and "4" would otherwise arrive as the quote key.
int FromNumberRow(int scancode) {
  // SDL_SCANCODE_4 gives '1' + 3 = '4', whatever character the layout puts on that key.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
  return scancode == SDL_SCANCODE_0 ? '0' : 0;
}

}  // namespace

// The order matters. The number row is read before the keycode, so the layout's character never
// replaces the digit. Scancode letters are used only when the keycode gave 0.
int VirtualKeyFromSDL(int keycode, int scancode) {
  if (int vk = FromKeypad(scancode)) return vk;
  if (int vk = FromNumberRow(scancode)) return vk;
  if (int vk = FromKeycode(keycode)) return vk;
  return FromScancode(scancode);
}

}  // namespace platform_internal
