#include <SDL.h>
#include <gtest/gtest.h>

#include "sdl/sdl_keymap.h"

using platform_internal::VirtualKeyFromSDL;

TEST(Keymap, EveryKeyTheProgramUsesHasItsVirtualKeyCode) {
  struct Case {
    SDL_Keycode key;
    SDL_Scancode scan;
    int vk;
  };
  const Case cases[] = {
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
      {SDLK_UP, SDL_SCANCODE_UP, 38},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
      {SDLK_0, SDL_SCANCODE_0, 48},
      {SDLK_9, SDL_SCANCODE_9, 57},
      {SDLK_a, SDL_SCANCODE_A, 65},
      {SDLK_h, SDL_SCANCODE_H, 72},
      {SDLK_p, SDL_SCANCODE_P, 80},
      {SDLK_q, SDL_SCANCODE_Q, 81},
      {SDLK_z, SDL_SCANCODE_Z, 90},
      {SDLK_F1, SDL_SCANCODE_F1, 112},
      {SDLK_F8, SDL_SCANCODE_F8, 119},
      {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 186},
      {SDLK_COMMA, SDL_SCANCODE_COMMA, 188},
      {SDLK_MINUS, SDL_SCANCODE_MINUS, 189},
      {SDLK_PERIOD, SDL_SCANCODE_PERIOD, 190},
      {SDLK_SLASH, SDL_SCANCODE_SLASH, 191},
      {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 219},
      {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, 221},
      // Keypad digits by position, with NumLock on (KP keycodes) and off (cursor keycodes).
      {SDLK_KP_1, SDL_SCANCODE_KP_1, 97},
      {SDLK_KP_8, SDL_SCANCODE_KP_8, 104},
      {SDLK_END, SDL_SCANCODE_KP_1, 97},
      {SDLK_UP, SDL_SCANCODE_KP_8, 104},
      {SDLK_KP_ENTER, SDL_SCANCODE_UNKNOWN, 13},
      {SDLK_KP_3, SDL_SCANCODE_UNKNOWN, 99},
      // A non-Latin layout: the letter keys keep their positions.
      {0x0444, SDL_SCANCODE_A, 65},
      // AZERTY: the number row still gives digits (its unshifted characters are "&", "'", "-", ...),
      // letters go by the character printed on the key.
      {SDLK_AMPERSAND, SDL_SCANCODE_1, 49},
      {SDLK_QUOTE, SDL_SCANCODE_4, 52},
      {SDLK_MINUS, SDL_SCANCODE_6, 54},
      {0xE0, SDL_SCANCODE_0, 48},
      {SDLK_a, SDL_SCANCODE_Q, 65},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VirtualKeyFromSDL(c.key, c.scan), c.vk) << "keycode " << c.key << " scancode " << c.scan;
}

TEST(Keymap, NoSdlKeycodePassesThroughUntranslated) {
  // SDL's lower-case letters a..h are 97..104, the numpad codes of the program: they must not leak.
  for (int key = SDLK_a; key <= SDLK_h; ++key) EXPECT_EQ(VirtualKeyFromSDL(key, SDL_SCANCODE_UNKNOWN), key - 32);
  // No printable keycode comes out as itself, where it would be another key's code ("'" is 39, the
  // right arrow; "(" is 40, the down arrow), the digits apart, whose codes are the same.
  for (int key = 33; key <= 126; ++key) {
    if (key >= '0' && key <= '9') continue;
    EXPECT_NE(VirtualKeyFromSDL(key, SDL_SCANCODE_UNKNOWN), key) << "keycode " << key;
  }
  EXPECT_EQ(VirtualKeyFromSDL(SDLK_F15, SDL_SCANCODE_F15), 0);
  EXPECT_EQ(VirtualKeyFromSDL(SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP), 0);
}
