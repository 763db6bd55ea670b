// Translation of SDL key events into the Windows virtual-key codes the program works with.
#pragma once

namespace platform_internal {

// The virtual-key code of an SDL keycode/scancode pair, 0 for a key the program has no code for.
// The keypad and the number row are read by scancode, so their digits keep their codes whatever
// NumLock or the layout says; letters fall back to their scancode position on layouts whose keycodes
// are not Latin.
int VirtualKeyFromSDL(int keycode, int scancode);

}  // namespace platform_internal
