// The interface colour type and the four interface shades derived from one base colour.
#pragma once

// An RGB colour. Set stores its values as given; Modify clamps each channel to 0..255.
class TColor {
 public:
  int r = 0;
  int g = 0;
  int b = 0;

  int GetRed() const { return r; }
  int GetGreen() const { return g; }
  int GetBlue() const { return b; }
  int Set(int red, int green, int blue);
  int Modify(int delta);  // adds delta to r, g and b in turn, clamping each to 0..255
  int SetFG() const;      // makes this the drawing colour
  int SetCLS() const;     // makes this the colour the screen is cleared with
};

// The interface shades live for the whole run and are overwritten in place, so a painter holding a
// reference sees a new colour at its next drawing. They are defined in color.cpp; the page-table
// module's set-up gives them their start values before the stored colour is applied.
extern TColor UICol;      // the interface colour: text, outlines, graphs
extern TColor UIColLo;    // dark shade: title band, button faces, grid lines, frames
extern TColor UIColMed;   // middle shade: secondary text, guides
extern TColor UIColHi;    // bright shade: page-button labels, far end of colour ramps
extern TColor UIColLerp;  // scratch colour of the 3-D views; not derived from the base colour

// Derives the four shades from the base colour: UICol unchanged (unclamped), UIColLo = base - 160,
// UIColMed = base - 80, UIColHi = base + 40, each channel clamped. Draws nothing. Returns 0.
int UISetWindowColor(int r, int g, int b);
