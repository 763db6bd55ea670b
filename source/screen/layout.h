// The program's single window and the layout values every drawing and hit test depends on.
#pragma once

// Window size in pixels: the horizontal and vertical units of the control grid.
extern int UIWidth;
extern int UIHeight;
// Left margin of the ten button columns of the two menu rows (fixed).
extern int UIWidthIndent;
// Height of one menu row; the unit of the title bar and page-area bands (fixed).
extern int UIRowHeight;
// Width of one of the ten menu-row columns: (UIWidth - 2 * UIWidthIndent) div 10.
extern int UIWidth10;
// Top of the two menu rows at the bottom of the window: UIHeight - 2 * UIRowHeight.
extern int UIRowStart;
// Boundary between title bar and page area for mouse presses: trunc(2.25 * UIRowHeight) = 67.
extern int UIPageYStart;

// Sets the layout values from the size, then opens the window (windowed, 60 Hz) with alpha
// blending. The values are stored first so they hold for every drawing that follows. Returns 0.
int UISetWindow(int w, int h);
