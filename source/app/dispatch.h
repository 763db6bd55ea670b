// The one door from the input side into the page handlers.
#pragma once

// Hands `control` (index in UIPageData), whose value the input step has already changed, to the
// handler of control page `page`. While the on-screen keyboard is up the press at (x, y) goes to the
// text entry instead, and the text it hands back goes to the field that opened it. When the input
// step (or a handler) moves the action on to a companion control, that control is handled too.
// (x, y) is the mouse position, or -1, -1 for a key and for the hand-back of entered text.
// Returns 0.
int PEDoControl(int control, int page, int x, int y);

// A page handler: the operated control's index in UIPageData and the press position.
using TPageHandler = int (*)(int control, int x, int y);

// Calls the handler of control page `page` once; pages without a handler do nothing. Returns 0.
int PEDoPageHandler(int control, int page, int x, int y);
// Puts `handler` (nullptr: none) in the place of control page `page`'s handler and returns the one it
// replaces; the tests put probes there. Page numbers outside 1..98 are ignored.
TPageHandler PESetPageHandler(int page, TPageHandler handler);
