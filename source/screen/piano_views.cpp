// Keyboard markers, the voice list and the key-allocation grid.
#include "screen/piano_views.h"

#include <string>

#include "engine/sample.h"
#include "platform.h"
#include "screen/color.h"
#include "screen/graphics.h"

namespace {

constexpr int KeyboardNotes = 96;  // eight octaves on the strip
constexpr int VoiceRows = 8;

// Where the marker of each note of the strip goes, and whether the key is black.
struct KeyMarker {
  float x = 0;
  float y = 0;
  bool black = false;
};

struct Keyboard {
  float side = 0;  // marker side: one white key less a pixel
  KeyMarker keys[KeyboardNotes];
};

// Walks the keys left to right as the strip lays them out: white key k of octave o, then the black key
// after it unless k is 2 or 6.
Keyboard Layout(const TControl& c) {
  Keyboard kb;
  const float ow = c.Width / 8.0f;
  const float kw = ow / 7.0f;
  const int bh = UITrunc(static_cast<float>(c.Height - 2) * 0.66666f);
  kb.side = kw - 1.0f;
  int n = 0;
  for (int o = 0; o < 8; o++) {
    for (int k = 0; k < 7; k++) {
      const float kx = c.X + o * ow + 1.0f + k * kw;
      kb.keys[n++] = {kx, c.Y + bh + kw, false};
      if (k != 2 && k != 6) kb.keys[n++] = {kx + kw / 2.0f, c.Y + bh - kw, true};
    }
  }
  return kb;
}

bool OnStrip(int note) { return note >= 0 && note < KeyboardNotes; }

void Fill(const Keyboard& kb, int note) {
  const KeyMarker& m = kb.keys[note];
  SetColor(255, 0, 0);
  DrawRect(m.x, m.y, kb.side, kb.side);
}

void Outline(const Keyboard& kb, int note) {
  const KeyMarker& m = kb.keys[note];
  SetColor(255, 0, 0);
  UIDrawBox(UITrunc(m.x), UITrunc(m.y), UITrunc(kb.side), UITrunc(kb.side));
}

}  // namespace

int UIDrawPianoKeys(TControl& c) {
  UIDrawPianoRaw(c.X, c.Y, c.Width, c.Height, SampleOctave);
  if (OnStrip(c.n_Pos)) Fill(Layout(c), c.n_Pos);
  return 0;
}

int UIDrawPianoButton(TControl& c) {
  UIDrawPianoRaw(c.X, c.Y, c.Width, c.Height, SampleOctave);
  const Keyboard kb = Layout(c);
  // On a white key the outline lies under the filled square, on a black key over it.
  const bool black = OnStrip(c.n_Min) && kb.keys[c.n_Min].black;
  if (OnStrip(c.n_Min) && !black) Outline(kb, c.n_Min);
  if (OnStrip(c.n_Pos)) Fill(kb, c.n_Pos);
  if (OnStrip(c.n_Min) && black) Outline(kb, c.n_Min);
  return 0;
}

int UIDrawVoiceList(TControl& c) {
  const float rh = c.Height / 8.0f;
  for (int i = 0; i < SampleVoices; i++) {
    const float y = c.Y + i * rh + 4.0f;
    UIColMed.SetFG();
    DrawText(std::to_string(i + 1), c.X + 9, y);
    UICol.SetFG();
    DrawText(SampleOk[i] != 0 ? SampleName[i] : "---", c.X + 30, y);
  }
  return 0;
}

int UIDrawChannelAlloc(TControl& c) {
  const float cw = c.Width / 8.0f / 12.0f;
  const float rh = c.Height / 8.0f;
  const int v = SampleCurrentVoice;
  // A voice outside the key maps has no row to show; the grid lines still mark the control.
  if (v >= 0 && v < 9) {
    // Cells first, then the column lines over them: no cell reaches the line of an earlier column,
    // so the picture is the one a column-by-column walk gives, with two colour changes instead of 192.
    bool lit = false;
    UIColMed.SetFG();
    for (int n = 0; n < KeyboardNotes; n++) {
      const int row = SampleChannelVoice[v][n];
      // A map entry past the last slot would put its cell over the control below the grid.
      if (row >= VoiceRows) continue;
      if ((n == c.n_Pos) != lit) {
        lit = n == c.n_Pos;
        (lit ? UICol : UIColMed).SetFG();
      }
      DrawRect(c.X + n * cw, c.Y + row * rh, cw, rh);
    }
  }
  UIColLo.SetFG();
  for (int n = 0; n < KeyboardNotes; n++) DrawLine(c.X + n * cw, c.Y, c.X + n * cw, c.Y + 8 * rh);
  for (int r = 0; r < VoiceRows; r++) UIDrawBox(c.X, UITrunc(c.Y + r * rh), c.Width - 1, UITrunc(rh));
  return 0;
}
