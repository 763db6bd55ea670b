// Drawing primitives shared by every painter (outlines, bevels, shaded fills, the keyboard strip) and
// the painters of the value controls: faders, bar faders, push and flat buttons, level meters.
// Drawing state (colour, alpha, line width, scale) persists between calls; a routine that changes
// alpha, line width or scale puts them back to 1, the colour it leaves is stated per routine.
#pragma once

#include <string>

#include "platform.h"
#include "screen/color.h"

// ---- primitives ------------------------------------------------------------------------------------

// Outline covering w+1 by h+1 pixels, in the current colour.
int UIDrawBox(int x, int y, int w, int h);
// Raised bevel: white top and left, black right and bottom. Leaves the colour black.
int UIDrawBoxHilight(int x, int y, int w, int h);
// Sunken bevel: black top and left, white right and bottom. Leaves the colour white.
int UIDrawBoxLolight(int x, int y, int w, int h);
// Thick translucent inner frame, light right and bottom, dark left and top. `style` is not read.
// Leaves the colour black.
int UIDraw3dFrame(int x, int y, int w, int h, int style);
// Black panel with an outline and a centre line in `col`, which stays the drawing colour.
int UIDraw2dWaveBox(int x, int y, int w, int h, const TColor& col);
// Filled rectangle in the current colour, darkened towards the bottom by two blended triangles.
int UIDrawRect(int x, int y, int w, int h);
// Eight-octave keyboard strip with `octave` shaded as an open tab. Leaves the colour cream.
int UIDrawPianoRaw(int x, int y, int w, int h, int octave);
// The longest start of `text` whose glyphs fit in `width` pixels at scale 1 (whole glyphs, "" when
// none fits): a label cut at its box rather than painted over its neighbours.
std::string UITextFit(const std::string& text, int width);
// The longest end of `text` that fits: where the typing is, the last characters stay in view.
std::string UITextFitEnd(const std::string& text, int width);
// a + (b - a) * t, t not clamped.
float Lerp(float a, float b, float t);

// Float to int, truncated toward zero; NaN gives 0 and values beyond the int range saturate, so a
// degenerate range (a fader with nMax = nMin) still yields a position instead of undefined behaviour.
int UITrunc(double v);

// ---- faders, buttons, meters -----------------------------------------------------------------------

// The knob image of the image faders and the file it came from ("" until first loaded).
extern TImage UIFaderImage;
extern std::string UIFaderImageFile;

// Vertical fader (kinds 102, 131): nMax at the top. `fill` lights the slot below the thumb.
int UIDrawGuiVFader(int x, int y, int w, int h, int thumbH, int nMin, int nMax, int nRange, int nPos, int focused,
                    int fill, const TColor& colLo, const TColor& col);
// Horizontal fader (kinds 103, 132, the title bar's segment slider): nMin at the left.
int UIDrawGuiHFader(int x, int y, int w, int h, int thumbW, int nMin, int nMax, int nRange, int nPos, int focused,
                    int fill, const TColor& colLo, const TColor& col);
// Vertical fader with an image knob twice as high as the fader is wide (kind 127, the mixer).
int UIDrawGuiTrueFader(int x, int y, int w, int h, int nMin, int nMax, int nRange, int nPos, int focused,
                       const std::string& knobFile, const TColor& colLo, const TColor& col);
// Harmonic bar fader (kind 107): label band of 12 pixels, a level line and a bar of scan lines.
int UIDrawGuiBarFader(int x, int y, int w, int h, int thumbH, int nMin, int nMax, int nPos, const std::string& text,
                      int focused, const TColor& colLo, const TColor& colMed, const TColor& col);
// Green, orange and red level meter (kinds 14, 22, 125).
int UIDrawGuiVolumeMeter(int x, int y, int w, int h, int thumbH, int nMin, int nMax, int value, const std::string& text,
                         int focused, const TColor& col, const TColor& colLo);
// Push button (kinds 101, 115, 116, title-bar buttons); `large` draws the label at twice the size.
int UIDrawGuiButton(int x, int y, int w, int h, const std::string& text, int selected, int large, const TColor& colLo,
                    const TColor& col, const TColor& colHi);
// Flat button in its own colour (kind 133, solo and mute of the mixer).
int UIDrawGuiFlatButton(int x, int y, int w, int h, const std::string& text, int selected, int r, int g, int b);
