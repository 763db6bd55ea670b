// Painters of the text and panel kinds, the key caps of the keyboard help, the mixer's pan and level
// strips, the text field, the track-voice chooser, the colour swatch and the menu-row buttons.
#include <algorithm>
#include <string>

#include "engine/sample.h"
#include "engine/song.h"
#include "screen/color.h"
#include "screen/data.h"
#include "screen/graphics.h"
#include "screen/layout.h"
#include "screen/ui_draw.h"

namespace {

// These two guards keep the bank and strip taken from a control's thumbX and thumbY inside the
// song's channel tables, so a control with unset or stray fields reads nothing.
bool ValidBank(int bank) { return bank >= 0 && bank < SongBanks; }
bool ValidStrip(int strip) { return strip >= 0 && strip < SongStrips; }

// Looked up on every draw; the platform keeps decoded files, so only a changed file is read again.
TImage LoadTitleImage(const std::string& name) {
  TPixmap pixmap = LoadPixmapPNG(name);
  // A name that does not load as given is tried in the Resources folder beside the application's
  // directory. When neither loads, a null image comes back and the caller draws nothing.
  if (!pixmap) pixmap = LoadPixmapPNG(ExtractDir(AppFile()) + "/../Resources/" + name);
  if (!pixmap) return nullptr;
  return LoadImage(pixmap);
}

}  // namespace

int UIDrawColBox(TControl& c) {
  SetColor(c.RCol, c.GCol, c.BCol);
  DrawRect(c.X, c.Y, c.Width, c.Height);
  SetColor(255, 255, 255);
  UIDrawBox(c.X, c.Y, c.Width, c.Height);
  // Black is set only for an unselected swatch. A selected one keeps the white from above, so its
  // two inner frames widen the white border to three pixels.
  if (c.Selected == 0) SetColor(0, 0, 0);
  UIDrawBox(c.X + 1, c.Y + 1, c.Width - 2, c.Height - 2);
  UIDrawBox(c.X + 2, c.Y + 2, c.Width - 4, c.Height - 4);
  return 0;
}

int UIDrawImage(TControl& c) {
  TImage image = LoadTitleImage(c.Text);
  // Drawn in the current colour and alpha, which tint it (the interface colour on the Home page).
  if (image) DrawImageRect(image, c.X, c.Y, c.Width, c.Height, 0);
  return 0;
}

int UIDrawPageButton(int row, int col, const std::string& keyText, const std::string& label, int selected) {
  // An empty label means the grid cell has no button, so nothing is drawn, not even the frame.
  if (label.empty()) return 0;
  const int bx = UIWidthIndent + col * UIWidth10 + 2;
  const int by = UIRowStart + row * UIRowHeight;
  const int bw = UIWidth10 - 4;
  const int bh = UIRowHeight - 4;
  // A selected button's face takes the full interface shade and an unselected one the low shade.
  // The frame is drawn in the full shade either way.
  if (selected)
    UICol.SetFG();
  else
    UIColLo.SetFG();
  UIDrawRect(bx, by, bw, bh);
  UICol.SetFG();
  UIDrawBox(bx, by, bw, bh);
  SetScale(0.9f, 0.9f);
  UIColMed.SetFG();
  DrawText(keyText, bx + 1, by);
  SetScale(1.0f, 1.0f);
  // At 800 x 600 a button is 74 pixels wide: a longer label moves nearer the left edge, and what still
  // does not fit (with the shadow one pixel to the right) is cut.
  const std::string shown = UITextFit(label, bw - 2);
  // The label's left offset is the room left over, clamped to 1..3. With bw 74, a label 60 wide
  // leaves 13 and sits at +3, one 71 wide sits at +2, and one 72 wide sits at +1.
  const int lx = bx + std::clamp(bw - 1 - TextWidth(shown), 1, 3);
  // A selected label is drawn low over a bright copy one pixel below. An unselected one is drawn
  // bright over a black copy offset one pixel right and down.
  if (selected) {
    UIColHi.SetFG();
    DrawText(shown, lx, by + 11);
    UIColLo.SetFG();
    DrawText(shown, lx, by + 10);
  } else {
    SetColor(0, 0, 0);
    DrawText(shown, lx + 1, by + 12);
    UIColHi.SetFG();
    DrawText(shown, lx, by + 11);
  }
  return 0;
}

int UIDrawButtonText(TControl& c) {
  UICol.SetFG();
  // The text is centred across the control, and its top sits 6 pixels above the control's middle.
  DrawText(c.Text, c.X + (c.Width - TextWidth(c.Text)) / 2, c.Y + c.Height / 2 - 6);
  return 0;
}

int UIDrawTextVCenter(TControl& c) {
  UICol.SetFG();
  DrawText(c.Text, c.X, c.Y + c.Height / 2 - 6);
  return 0;
}

int UIDrawBigText(TControl& c) {
  UICol.SetFG();
  // The scale is shared drawing state, so it is put back to 1 at once or every later text would
  // stay doubled in height.
  SetScale(1.0f, 2.0f);
  DrawText(c.Text, c.X, c.Y + c.Height / 2 - 6);
  SetScale(1.0f, 1.0f);
  return 0;
}

int UIDrawBigTextVoice(TControl& c) {
  const int v = SampleCurrentVoice;
  // A voice index outside 0..7, or one with an empty name, shows as "---". The control's text is
  // rewritten at every draw.
  const bool named = v >= 0 && v < 8 && !SampleName[v].empty();
  c.Text = "Voice: " + (named ? SampleName[v] : std::string("---"));
  return UIDrawBigText(c);
}

int UIDrawBigTextSegment(TControl& c) {
  c.Text = "Segment: " + std::to_string(UICurrentSegment);
  return UIDrawBigText(c);
}

int UIDrawUIButton(TControl& c) {
  struct Style {
    int face[3], text[3], frame[3];
  };
  static const Style styles[5] = {
      {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},  // style 0 uses the interface shades
      {{240, 240, 220}, {10, 10, 10}, {150, 150, 150}},
      {{0, 0, 0}, {200, 200, 200}, {70, 70, 70}},
      {{130, 130, 130}, {200, 200, 200}, {80, 80, 80}},
      {{140, 140, 120}, {200, 200, 200}, {100, 100, 80}},
  };
  // n_Min picks the style. Style 0 takes UIColMed, UICol and UIColLo, and styles 1..4 take the
  // fixed RGB rows. Any other value skips face and text and draws only the frame, in whatever
  // colour is current.
  const int style = c.n_Min;
  const bool known = style >= 0 && style <= 4;
  auto use = [&](const int rgb[3], const TColor& shade) {
    if (style == 0)
      shade.SetFG();
    else
      SetColor(rgb[0], rgb[1], rgb[2]);
  };
  if (known) {
    use(styles[style].face, UIColMed);
    UIDrawRect(c.X + 1, c.Y + 1, c.Width - 2, c.Height - 2);
    use(styles[style].text, UICol);
    const std::string shown = UITextFit(c.Text, c.Width - 3);
    DrawText(shown, c.X + (c.Width - TextWidth(shown)) / 2, c.Y + c.Height / 2 - 5);
    use(styles[style].frame, UIColLo);
  }
  UIDrawBox(c.X, c.Y, c.Width - 1, c.Height - 1);

  if (c.DetailText.empty()) return 0;
  const int X = c.X, Y = c.Y, W = c.Width, H = c.Height;
  const int tw = TextWidth(c.DetailText);
  const int th = TextHeight(c.DetailText);
  float lx1, ly1, lx2, ly2, tx, ty;
  // n_Pos places a callout line and the detail text on one of eight sides, and any other value
  // draws no callout. For case 1 with W 60, H 20 and tw 30, the line runs from (X+30, Y-1) up to
  // (X+30, Y-10) and the text starts at (X+15, Y-13.3).
  switch (c.n_Pos) {
    case 1:  // above
      lx1 = X + W / 2, ly1 = Y - 1, lx2 = X + W / 2, ly2 = Y - H / 2;
      tx = X + W / 2 - tw / 2, ty = Y - H / 1.5f;
      break;
    case 2:  // below
      lx1 = X + W / 2, ly1 = Y + H + 1, lx2 = X + W / 2, ly2 = Y + 1.5f * H;
      tx = X + W / 2 - tw / 2, ty = Y + 1.5f * H;
      break;
    case 3:  // left
      lx1 = X - 1, ly1 = Y + H / 2, lx2 = X - W / 2, ly2 = Y + H / 2;
      tx = X - tw - W / 2, ty = Y + H / 2 - th / 2;
      break;
    case 4:  // right
      lx1 = X + W + 1, ly1 = Y + H / 2, lx2 = X + 1.5f * W, ly2 = Y + H / 2;
      tx = X + 1.5f * W, ty = Y + H / 2 - th / 2;
      break;
    case 5:  // upper left
      lx1 = X + W / 2, ly1 = Y - 1, lx2 = X, ly2 = Y - H / 2;
      tx = X - tw, ty = Y - H / 1.5f;
      break;
    case 6:  // upper right
      lx1 = X + W / 2, ly1 = Y - 1, lx2 = X + W, ly2 = Y - H / 2;
      tx = X + W, ty = Y - H / 1.5f;
      break;
    case 7:  // lower left
      lx1 = X + W / 2, ly1 = Y + H + 1, lx2 = X, ly2 = Y + 1.5f * H;
      tx = X - tw, ty = Y + 1.5f * H;
      break;
    case 8:  // lower right
      lx1 = X + W / 2, ly1 = Y + H + 1, lx2 = X + W, ly2 = Y + 1.5f * H;
      tx = X + W, ty = Y + 1.5f * H;
      break;
    default: return 0;
  }
  UIColLo.SetFG();
  DrawLine(lx1, ly1, lx2, ly2);
  UICol.SetFG();
  DrawText(c.DetailText, tx, ty);
  return 0;
}

int UIDrawFaderNumbers(TControl& c) {
  // The labels are not evenly spaced. 0 to 20 take one step each, 30 and 40 are 1.5 steps apart,
  // and 50 is one step further. With Height 180 a step is 20 pixels, so "30" sits at Y-15+110.
  static const char* const up[8] = {" 0-", " 5-", "10-", "15-", "20-", "30-", "40-", "50-"};
  static const char* const down[8] = {"- 0", "- 5", "-10", "-15", "-20", "-30", "-40", "-50"};
  static const float marks[8] = {0, 1, 2, 3, 4, 5.5f, 7, 8};
  // n_Pos 0 draws bare ticks, 1 puts the number left of the tick and 2 puts it right. Other values
  // draw nothing.
  if (c.n_Pos < 0 || c.n_Pos > 2) return 0;
  const int x0 = c.X + (c.Width - TextWidth("000")) / 2;
  const float step = c.Height / 9.0f;
  SetColor(255, 255, 255);
  SetAlpha(0.4f);
  for (int k = 0; k < 8; k++) {
    const float y = (c.Y - 15) + step * marks[k];
    if (c.n_Pos == 0)
      DrawText(" -", x0, y);
    else
      DrawText(c.n_Pos == 1 ? up[k] : down[k], x0 + 2, y);
  }
  SetAlpha(1.0f);
  return 0;
}

int UIDrawChannelVolume(TControl& c) {
  int value = 0;
  // The stored fraction is scaled to a truncated percent, so 0.755 shows as 75. An invalid bank or
  // strip shows 0.
  if (ValidBank(c.thumbX) && ValidStrip(c.thumbY)) value = UITrunc(SongChannelVolume[c.thumbX][c.thumbY] * 100);
  return UIDrawGuiVolumeMeter(c.X, c.Y, c.Width, c.Height, 12, c.n_Min, c.n_Max, value, c.Text, UIControlFocused(c),
                              UICol, UIColLo);
}

int UIDrawMasterVolume(TControl& c) {
  return UIDrawGuiVolumeMeter(c.X, c.Y, c.Width, c.Height, 12, c.n_Min, c.n_Max, UITrunc(SongMasterVolume * 100),
                              c.Text, UIControlFocused(c), UICol, UIColLo);
}

int UIDrawChannelPan(TControl& c) {
  const int half = (c.Width - 3) / 2;
  float pan = 0;
  if (ValidBank(c.thumbX) && ValidStrip(c.thumbY)) pan = SongChannelPan[c.thumbX][c.thumbY];
  // The pan runs from -100 at the left edge to +100 at the right. With Width 43, half is 20, so a
  // pan of 50 puts the marker at X+30.
  const int px = UITrunc(c.X + half + half * pan / 100);
  SetColor(0, 0, 0);
  DrawRect(c.X + 1, c.Y + 3, c.Width - 3, c.Height - 8);
  UIColLo.SetFG();
  UIDrawBox(c.X + 1, c.Y + 3, c.Width - 3, c.Height - 8);
  UICol.SetFG();
  DrawLine(px, c.Y + 4, px, c.Y + c.Height - 6);
  return 0;
}

int UIDrawChannelPanInput(TControl& c) {
  const int half = (c.Width - 2) / 2;
  const int cx = c.X + half;
  // The input strip takes its value from n_Pos, not from the song, and fills the part between the
  // centre and the marker. With Width 42, a value of -50 puts the marker at X+10 and fills 10
  // pixels toward cx at X+20.
  const int px = UITrunc(cx + half * static_cast<float>(c.n_Pos) / 100);
  SetColor(0, 0, 0);
  DrawRect(c.X + 1, c.Y + 3, c.Width - 3, c.Height - 8);
  UIColLo.SetFG();
  UIDrawBox(c.X + 1, c.Y + 3, c.Width - 3, c.Height - 8);
  if (px < cx)
    DrawRect(px, c.Y + 4, cx - px, c.Height - 8);
  else
    DrawRect(cx, c.Y + 4, px - cx, c.Height - 8);
  UICol.SetFG();
  DrawLine(px, c.Y + 3, px, c.Y + c.Height - 4);
  return 0;
}

int UIDrawGuiBox(TControl& c) {
  // Cases 5 and 6 draw in this shade. Cases 1 and 2 replace it, and values not listed draw
  // nothing.
  UICol.SetFG();
  switch (c.n_Pos) {
    case 1:
      SetColor(255, 255, 255);
      UIDrawBox(c.X, c.Y, c.Width - 1, c.Height);
      break;
    case 2:
      SetColor(0, 0, 0);
      UIDrawBox(c.X, c.Y, c.Width - 1, c.Height);
      SetAlpha(0.15f);
      UIDrawBoxHilight(c.X + 1, c.Y + 1, c.Width - 3, c.Height - 2);
      SetAlpha(1.0f);
      break;
    case 5: DrawRect(c.X, c.Y, c.Width - 1, c.Height); break;
    case 6: UIDrawBox(c.X, c.Y, c.Width - 1, c.Height); break;
    case 7:
      // Taken from the shade at every draw, so a new interface colour shows at once.
      c.RCol = UIColLo.r;
      c.GCol = UIColLo.g;
      c.BCol = UIColLo.b;
      UIDrawGuiBox3d(c);
      break;
    case 8:
      // Cases 7 and 8 go on to pass n_Pos to UIDraw3dFrame, so the frame style follows the box
      // kind.
      c.RCol = c.GCol = c.BCol = 10;
      UIDrawGuiBox3d(c);
      break;
    default: break;
  }
  return 0;
}

int UIDrawGuiBox3d(TControl& c) {
  SetColor(c.RCol, c.GCol, c.BCol);
  DrawRect(c.X, c.Y, c.Width - 1, c.Height);
  UIDraw3dFrame(c.X, c.Y, c.Width - 1, c.Height, c.n_Pos);
  return 0;
}

int UIDrawTextInput(TControl& c) {
  UIColLo.SetFG();
  DrawRect(c.X, c.Y, c.Width, c.Height);
  UIColMed.SetFG();
  UIDrawBox(c.X, c.Y, c.Width, c.Height);
  UICol.SetFG();
  // The text is cut to the inner width and inset 4 pixels from the frame's left and top.
  DrawText(UITextFit(c.Text, c.Width - 5), c.X + 4, c.Y + 4);
  return 0;
}

int UIDrawVoiceBox(TControl& c) {
  // The row pitch comes from integer division before the cast, so Height 400 gives rows 48 pixels
  // apart. Each row holds 16 pixels of cells with the voice name below them.
  const float r = static_cast<float>((c.Height - 16) / 8);
  const float cw = static_cast<float>(c.Width / 8);
  // A pattern out of range makes every track read as voice -1. No cell is filled and every name
  // shows "---".
  const bool patternOk = SongPattern >= 0 && SongPattern < SongPatterns;
  for (int t = 0; t < 8; t++) {
    // A voice number outside the eight slots shows as no voice.
    const int voice = patternOk ? SongVoice[SongPattern][t] : -1;
    const bool voiceOk = voice >= 0 && voice < 8;
    const float rowY = c.Y + t * r;
    for (int v = 0; v < 8; v++) {
      const float cellX = c.X + v * cw;
      const std::string number = std::to_string(v + 1);
      UICol.SetFG();
      if (voice == v) {
        // Only the cell of the track's own voice is filled, and its number is drawn in black. The
        // shade is reset straight after so the divider stays in the interface colour.
        DrawRect(cellX, rowY, cw, 16);
        SetColor(0, 0, 0);
      }
      DrawText(number, c.X + 6 + v * cw, rowY + 2);
      UICol.SetFG();
      DrawLine(cellX, rowY, cellX, rowY + 16);
    }
    UICol.SetFG();
    DrawLine(c.X, rowY + 16, c.X + c.Width - 1, rowY + 16);
    DrawLine(c.X, rowY, c.X + c.Width - 1, rowY);
    const bool named = voiceOk && !SampleName[voice].empty();
    DrawText(named ? "V.." + SampleName[voice].substr(0, 23) : std::string("---"), c.X + 4, rowY + 24);
  }
  // The outer frame spans all eight row pitches, not the control's full height.
  UIDrawBox(c.X, c.Y, c.Width - 1, UITrunc(8 * r));
  return 0;
}
