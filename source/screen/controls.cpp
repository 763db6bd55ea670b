#include "screen/controls.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform.h"
#include "screen/data.h"
#include "screen/gui_items.h"
#include "screen/layout.h"

TControl UIPageData[UIMaxControls];
int UIControlCount = 0;
int UIPageStart[UIMaxControlPages];
int UIPageEnd[UIMaxControlPages];
int UICurrentControl = -1;
int ReadPage = 0;
int ReadSubPage = 0;

namespace {

GuiItemCursor GuiCursor;
// Stands in for a record that no longer fits into the table, so its items are still consumed.
TControl Overflow;

bool ValidPage(int page) { return page >= 1 && page < UIMaxControlPages; }

// Truncates toward zero; infinities and NaN (a grid step of 0) saturate instead of being undefined.
int TruncSat(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// Grid values are stored as their integer part modulo 256.
uint8_t GridByte(float v) {
  double t = std::trunc(static_cast<double>(v));
  if (!std::isfinite(t)) return 0;
  return static_cast<uint8_t>(static_cast<long long>(std::fmod(t, 256.0)) & 0xFF);
}

// The horizontal unit keeps its fraction as a 32-bit float; the product is taken in double
// precision and truncated, so XPos 5 of 80 columns at 1152 wide lands on 71.
float HorizontalUnit(float step) { return static_cast<float>(static_cast<double>(UIWidth) / step); }
int HPixels(float unit, float cells) { return TruncSat(static_cast<double>(unit) * cells); }
// The vertical unit is cut to whole pixels.
int VerticalUnit(float step) { return TruncSat(static_cast<double>(UIHeight) / step); }
int VPixels(int unit, float cells) { return TruncSat(static_cast<double>(unit) * cells); }

TControl& Current() { return UIControlCount < UIMaxControls ? UIPageData[UIControlCount] : Overflow; }

int Commit() {
  if (UIControlCount < UIMaxControls) UIControlCount++;
  return 0;
}

int SetRange(TControl& c) {
  c.n_Range = c.n_Max - c.n_Min;
  return 0;
}

}  // namespace

int ControlsModuleInit() {
  Print("controls Setup");
  for (int p = 0; p < UIMaxControlPages; p++) {
    UIPageStart[p] = -1;
    UIPageEnd[p] = -1;
  }
  for (TControl& c : UIPageData) c = TControl();
  UIControlCount = 0;
  UICurrentControl = -1;
  return 0;
}

int ControlFind(int page, int ref) {
  if (!ValidPage(page)) return -1;
  int start = UIPageStart[page];
  int end = UIPageEnd[page];
  if (start < 0 || end < 0) return -1;
  for (int i = start; i <= start + end && i < UIControlCount; i++) {
    if (UIPageData[i].Ref == ref) return i;
  }
  return -1;
}

int ControlCheck(int x, int y, int index) {
  if (index < 0 || index >= UIControlCount) return -1;
  const TControl& c = UIPageData[index];
  if (c.Enabled == 0) return -1;
  // Both edges count: the hit area is one pixel wider and taller than the drawn rectangle.
  if (x < c.X || x > c.X + c.Width || y < c.Y || y > c.Y + c.Height) return -1;
  return c.Control > 100 ? index : -2;
}

int ControlGet(int x, int y, int page) {
  UICurrentControl = -1;
  if (!ValidPage(page)) return -1;
  int start = UIPageStart[page];
  int end = UIPageEnd[page];
  if (start < 0 || end < 0) return -1;
  // Topmost first: the control defined last is drawn last.
  for (int i = std::min(start + end, UIControlCount - 1); i >= start; i--) {
    int hit = ControlCheck(x, y, i);
    if (hit == -1) continue;
    if (hit < 0) return -1;  // a display-only control shields what lies beneath it
    UICurrentControl = hit;
    return hit;
  }
  return -1;
}

int StopGui() {
  int p = UICurrentControlPage;
  if (!ValidPage(p) || UIPageStart[p] < 0) return 0;
  UIPageEnd[p] = UIControlCount - UIPageStart[p] - 1;
  return 0;
}

int ReadGuiPage() {
  int p = GuiCursor.ReadInt();
  if (!ValidPage(p)) return 0;  // no room for it in the page index; its controls join the page before
  UIPageStart[p] = UIControlCount;
  if (p > UICurrentControlPage && UICurrentControlPage != -1) StopGui();
  UICurrentControlPage = p;
  for (int i = 0; i < 10; i++) {
    for (int j = 0; j < 10; j++) {
      if (UIPageRef[i][j] == p) {
        ReadPage = i;
        ReadSubPage = j;
        UIPageReverse[p] = i;
      }
    }
  }
  return 0;
}

int ReadCoreGui(int kind) {
  TControl& c = Current();
  c = TControl();
  c.CallPage = ReadPage;
  c.Page = ReadSubPage;
  c.PageRef = UICurrentControlPage;
  c.ControlRef = UIControlCount;
  c.Ref = GuiCursor.ReadInt();

  float xStep = GuiCursor.ReadFloat();
  float xPos = GuiCursor.ReadFloat();
  float xSize = GuiCursor.ReadFloat();
  float u = HorizontalUnit(xStep);
  c.X = HPixels(u, xPos);
  c.XStep = GridByte(xStep);
  c.XPos = GridByte(xPos);
  c.XSize = GridByte(xSize);
  c.Width = HPixels(u, xSize);
  c.thumbX = std::max(c.Width / 20, 25);

  float yStep = GuiCursor.ReadFloat();
  float yPos = GuiCursor.ReadFloat();
  float ySize = GuiCursor.ReadFloat();
  int v = VerticalUnit(yStep);
  c.Y = VPixels(v, yPos);
  c.YStep = GridByte(yStep);
  c.YPos = GridByte(yPos);
  c.YSize = GridByte(ySize);
  c.Height = VPixels(v, ySize);
  c.thumbY = std::max(c.Height / 20, 25);

  c.Control = kind;
  c.Enabled = GuiCursor.ReadInt();
  c.Selected = GuiCursor.ReadInt();
  c.Rescan = 0;
  c.n_Min = -1;
  c.n_Max = -1;
  return 0;
}

int ReadGuiText(int kind) {
  ReadCoreGui(kind);
  Current().Text = GuiCursor.ReadString();
  return Commit();
}

int ReadGuiUIButton(int kind) {
  ReadCoreGui(kind);
  TControl& c = Current();
  c.Text = GuiCursor.ReadString();
  c.DetailText = GuiCursor.ReadString();
  c.HelpText = GuiCursor.ReadString();
  c.n_Pos = GuiCursor.ReadInt();
  c.n_Min = GuiCursor.ReadInt();
  return Commit();
}

int ReadGuiButtonRepeat(int kind) {
  ReadCoreGui(kind);
  TControl& c = Current();
  c.Text = GuiCursor.ReadString();
  c.Rescan = 1;
  return Commit();
}

int ReadGuiFlatButton(int kind) {
  ReadCoreGui(kind);
  TControl& c = Current();
  c.Text = GuiCursor.ReadString();
  c.RCol = GuiCursor.ReadInt();
  c.GCol = GuiCursor.ReadInt();
  c.BCol = GuiCursor.ReadInt();
  return Commit();
}

int ReadGuiCol(int kind) {
  ReadCoreGui(kind);
  TControl& c = Current();
  c.RCol = GuiCursor.ReadInt();
  c.GCol = GuiCursor.ReadInt();
  c.BCol = GuiCursor.ReadInt();
  return Commit();
}

int ReadGuiMeter(int kind) {
  ReadCoreGui(kind);
  TControl& c = Current();
  c.n_Min = GuiCursor.ReadInt();
  c.n_Max = GuiCursor.ReadInt();
  c.n_Pos = GuiCursor.ReadInt();
  c.Text = GuiCursor.ReadString();
  SetRange(c);
  return Commit();
}

int ReadGuiChannelVolume(int kind) {
  ReadCoreGui(kind);
  TControl& c = Current();
  c.n_Min = 0;
  c.n_Max = 100;
  c.n_Pos = 0;
  c.thumbX = GuiCursor.ReadInt();
  c.thumbY = GuiCursor.ReadInt();
  c.Text = GuiCursor.ReadString();
  c.n_Range = 100;
  return Commit();
}

int ReadGuiChannelPan(int kind) {
  ReadCoreGui(kind);
  TControl& c = Current();
  c.thumbX = GuiCursor.ReadInt();
  c.thumbY = GuiCursor.ReadInt();
  c.n_Pos = GuiCursor.ReadInt();
  SetRange(c);
  return Commit();
}

int ReadGuiChannelMasterPan(int kind) {
  ReadCoreGui(kind);
  TControl& c = Current();
  c.thumbX = GuiCursor.ReadInt();
  c.thumbY = GuiCursor.ReadInt();
  c.n_Pos = GuiCursor.ReadInt();
  c.Rescan = 1;
  c.n_Range = 0;
  return Commit();
}

namespace {
int ReadFaderValues(TControl& c) {
  c.n_Min = GuiCursor.ReadInt();
  c.n_Max = GuiCursor.ReadInt();
  c.n_Pos = GuiCursor.ReadInt();
  c.Rescan = 1;
  return SetRange(c);
}
}  // namespace

int ReadGuiFader(int kind) {
  ReadCoreGui(kind);
  TControl& c = Current();
  ReadFaderValues(c);
  c.RCol = 1;
  return Commit();
}

int ReadGuiFaderTrue(int kind) {
  ReadCoreGui(kind);
  TControl& c = Current();
  ReadFaderValues(c);
  c.Text = GuiCursor.ReadString();
  c.RCol = 1;
  return Commit();
}

int ReadGuiFaderBlank(int kind) {
  ReadCoreGui(kind);
  TControl& c = Current();
  ReadFaderValues(c);
  c.RCol = 0;
  return Commit();
}

int ReadGuiBarFader(int kind) {
  ReadCoreGui(kind);
  TControl& c = Current();
  ReadFaderValues(c);
  c.Text = GuiCursor.ReadString();
  return Commit();
}

int ReadGuiPattern(int kind) {
  ReadCoreGui(kind);
  TControl& c = Current();
  c.n_Min = GuiCursor.ReadInt();
  c.n_Max = GuiCursor.ReadInt();
  c.n_Pos = GuiCursor.ReadInt();
  c.thumbY = GuiCursor.ReadInt();
  c.thumbX = GuiCursor.ReadInt();
  return Commit();
}

int ReadGuiWaveSelect(int kind) {
  ReadCoreGui(kind);
  TControl& c = Current();
  c.n_Min = GuiCursor.ReadInt();
  c.n_Max = GuiCursor.ReadInt();
  c.Rescan = 1;
  c.thumbX = 0;
  c.thumbY = 0;
  return Commit();
}

int ReadGuiLoopFind(int kind) {
  ReadCoreGui(kind);
  TControl& c = Current();
  c.n_Min = 0;
  c.n_Max = 0;
  c.n_Pos = 0;
  c.thumbX = 0;
  c.thumbY = 0;
  return Commit();
}

int ReadGuiWave(int kind) {
  ReadCoreGui(kind);
  return Commit();
}

int ReadGuiWave3DTrue(int kind) {
  ReadCoreGui(kind);
  TControl& c = Current();
  c.n_Min = c.Width / 2;
  c.n_Max = c.Height / 2;
  c.Rescan = 1;
  return Commit();
}

int ReadGuiWave3dRange(int kind) {
  ReadCoreGui(kind);
  TControl& c = Current();
  c.n_Min = -1;
  c.n_Max = -1;
  return Commit();
}

int ReadGuiWave2d(int kind) {
  ReadCoreGui(kind);
  Current().n_Pos = GuiCursor.ReadInt();
  return Commit();
}

int ReadGuiWave2dDraw(int kind) {
  ReadCoreGui(kind);
  TControl& c = Current();
  c.n_Pos = GuiCursor.ReadInt();
  c.Rescan = 1;
  return Commit();
}

int ReadGuiBox(int kind) {
  ReadCoreGui(kind);
  Current().n_Pos = GuiCursor.ReadInt();
  return Commit();
}

int ReadGuiBox3d(int kind) {
  ReadCoreGui(kind);
  TControl& c = Current();
  c.RCol = GuiCursor.ReadInt();
  c.GCol = GuiCursor.ReadInt();
  c.BCol = GuiCursor.ReadInt();
  c.n_Pos = GuiCursor.ReadInt();
  return Commit();
}

int ReadGuiFunction(int kind) {
  ReadCoreGui(kind);
  TControl& c = Current();
  c.thumbX = GuiCursor.ReadInt();
  c.thumbY = GuiCursor.ReadInt();
  c.n_Pos = GuiCursor.ReadInt();
  return Commit();
}

int ReadGuiFunctionInput(int kind) {
  ReadCoreGui(kind);
  TControl& c = Current();
  c.thumbX = GuiCursor.ReadInt();
  c.thumbY = GuiCursor.ReadInt();
  c.n_Pos = GuiCursor.ReadInt();
  c.Rescan = 1;
  return Commit();
}

int ReadGuiFolder(int kind) {
  ReadCoreGui(kind);
  TControl& c = Current();
  c.thumbX = UIControlCount + 1;  // the companion control that follows it
  return Commit();
}

int ReadGuiChannelAlloc(int kind) {
  ReadCoreGui(kind);
  TControl& c = Current();
  c.n_Pos = GuiCursor.ReadInt();
  c.Rescan = 1;
  c.thumbX = UIControlCount + 1;
  return Commit();
}

int ReadGuiPianoButton(int kind) {
  ReadCoreGui(kind);
  TControl& c = Current();
  c.n_Pos = GuiCursor.ReadInt();
  c.Rescan = 1;
  c.thumbX = UIControlCount + 1;
  c.n_Min = c.n_Pos;
  return Commit();
}

namespace {

// Runs the reader of `kind`; returns false when `kind` is no control kind.
bool ReadControl(int kind) {
  switch (kind) {
    case GuiPlainText: case GuiImage: case GuiButtonText: case GuiTextVCenter: case GuiBigText:
    case GuiButton: case GuiTextInput: case GuiInputLine:
      ReadGuiText(kind); return true;
    case GuiUIButton: ReadGuiUIButton(kind); return true;
    case GuiButtonRepeat: ReadGuiButtonRepeat(kind); return true;
    case GuiFlatButton: ReadGuiFlatButton(kind); return true;
    case GuiColBox: case GuiColButton: ReadGuiCol(kind); return true;
    case GuiVolumeMeter: ReadGuiMeter(kind); return true;
    case GuiMasterVolume: case GuiChannelVolume: ReadGuiChannelVolume(kind); return true;
    case GuiChannelPan: ReadGuiChannelPan(kind); return true;
    case GuiChannelPanInput: ReadGuiChannelMasterPan(kind); return true;
    case GuiVFader: case GuiHFader: ReadGuiFader(kind); return true;
    case GuiTrueFader: ReadGuiFaderTrue(kind); return true;
    case GuiVFaderBlank: case GuiHFaderBlank: ReadGuiFaderBlank(kind); return true;
    case GuiBarFader: ReadGuiBarFader(kind); return true;
    case GuiPattern: ReadGuiPattern(kind); return true;
    case GuiWaveSelect: case GuiWaveTrue: case GuiWaveHandles: case GuiWaveMainHandles:
      ReadGuiWaveSelect(kind); return true;
    case GuiLoopFind: ReadGuiLoopFind(kind); return true;
    case GuiWave: case GuiWave3d: case GuiBigTextVoice: case GuiBigTextSegment: case GuiUsedEnvelopes:
    case GuiVoiceBox:
      ReadGuiWave(kind); return true;
    case GuiWaveTrue3d: case GuiWaveTrue3dCircle: ReadGuiWave3DTrue(kind); return true;
    case GuiWave3dRange: ReadGuiWave3dRange(kind); return true;
    case GuiWave2d: case GuiWaveSource: case GuiWaveCrossfade: case GuiWave2dButton:
      ReadGuiWave2d(kind); return true;
    case GuiWave2dDraw: ReadGuiWave2dDraw(kind); return true;
    case GuiBox: case GuiPianoRaw: case GuiPianoKeys: case GuiVoiceList: case GuiFaderNumbers: case GuiSong:
    case GuiSongPattern: case GuiSequences:
      ReadGuiBox(kind); return true;
    case GuiBox3d: ReadGuiBox3d(kind); return true;
    case GuiFunction: ReadGuiFunction(kind); return true;
    case GuiFunctionInput: ReadGuiFunctionInput(kind); return true;
    case GuiFolder: ReadGuiFolder(kind); return true;
    case GuiChannelAlloc: ReadGuiChannelAlloc(kind); return true;
    case GuiPianoButton: ReadGuiPianoButton(kind); return true;
    default: return false;
  }
}

}  // namespace

int ControlSetup() { return ControlSetupItems(GuiTableItems()); }

int ControlSetupItems(const std::vector<GuiItem>& items) {
  UIControlCount = 0;
  for (int p = 0; p < UIMaxControlPages; p++) {
    UIPageStart[p] = -1;
    UIPageEnd[p] = -1;
  }
  // Set up from scratch on every call, so a second run builds the same table.
  UICurrentControlPage = -1;
  ReadPage = 0;
  ReadSubPage = 0;
  GuiCursor = GuiItemCursor(items);
  while (true) {
    if (GuiCursor.AtEnd()) {  // a table without its end marker still closes its last page
      StopGui();
      break;
    }
    int k = GuiCursor.ReadInt();
    if (k == GuiPageMarker) {
      ReadGuiPage();
    } else if (k == GuiEndMarker) {
      StopGui();
      break;
    } else {
      ReadControl(k);
    }
  }
  return 0;
}

int ControlUISetup() {
  for (int i = 0; i < UIControlCount; i++) {
    TControl& c = UIPageData[i];
    float u = HorizontalUnit(c.XStep);
    int v = VerticalUnit(c.YStep);
    c.X = HPixels(u, c.XPos);
    c.Width = HPixels(u, c.XSize);
    c.Y = VPixels(v, c.YPos);
    c.Height = VPixels(v, c.YSize);
  }
  return 0;
}
