#include "screen/controls.h"

#include <algorithm>
#include <cmath>

#include "platform.h"
#include "screen/control_kinds.h"
#include "screen/data.h"
#include "screen/graphics.h"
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

// Grid values are stored as their integer part modulo 256.
uint8_t GridByte(float v) {
  double t = std::trunc(static_cast<double>(v));
  if (!std::isfinite(t)) return 0;
  return static_cast<uint8_t>(static_cast<long long>(std::fmod(t, 256.0)) & 0xFF);
}

// The horizontal unit keeps its fraction as a 32-bit float; the product is taken in double
// precision and truncated, so XPos 5 of 80 columns at 1152 wide lands on 71.
float HorizontalUnit(float step) { return static_cast<float>(static_cast<double>(UIWidth) / step); }
int HPixels(float unit, float cells) { return UITrunc(static_cast<double>(unit) * cells); }
// The vertical unit is cut to whole pixels.
int VerticalUnit(float step) { return UITrunc(static_cast<double>(UIHeight) / step); }
int VPixels(int unit, float cells) { return UITrunc(static_cast<double>(unit) * cells); }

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

namespace {

// Reads the nine core items and then the tail its row lays out into the next control, which stays
// uncommitted so the reader can add what its kind sets besides.
TControl& ReadRecord(int kind) {
  ReadCoreGui(kind);
  TControl& c = Current();
  const TControlKind* row = ControlKindOf(kind);
  for (const char* item = row ? row->tail : ""; *item != '\0'; ++item) {
    switch (*item) {
      case 't': c.Text = GuiCursor.ReadString(); break;
      case 'd': c.DetailText = GuiCursor.ReadString(); break;
      case 'h': c.HelpText = GuiCursor.ReadString(); break;
      case 'r': c.RCol = GuiCursor.ReadInt(); break;
      case 'g': c.GCol = GuiCursor.ReadInt(); break;
      case 'b': c.BCol = GuiCursor.ReadInt(); break;
      case 'm': c.n_Min = GuiCursor.ReadInt(); break;
      case 'M': c.n_Max = GuiCursor.ReadInt(); break;
      case 'p': c.n_Pos = GuiCursor.ReadInt(); break;
      case 'x': c.thumbX = GuiCursor.ReadInt(); break;
      case 'y': c.thumbY = GuiCursor.ReadInt(); break;
      default: break;
    }
  }
  return c;
}

void SetValues(TControl& c, int min, int max, int pos) {
  c.n_Min = min;
  c.n_Max = max;
  c.n_Pos = pos;
}

// A record whose kind sets nothing beyond its items.
int ReadPlain(int kind) {
  ReadRecord(kind);
  return Commit();
}

// A record whose control also acts on drags.
int ReadDragged(int kind) {
  ReadRecord(kind).Rescan = 1;
  return Commit();
}

// A record whose value range follows from the bounds it read.
int ReadRanged(int kind) {
  SetRange(ReadRecord(kind));
  return Commit();
}

}  // namespace

int ReadGuiText(int kind) { return ReadPlain(kind); }
int ReadGuiUIButton(int kind) { return ReadPlain(kind); }
int ReadGuiFlatButton(int kind) { return ReadPlain(kind); }
int ReadGuiCol(int kind) { return ReadPlain(kind); }
int ReadGuiPattern(int kind) { return ReadPlain(kind); }
int ReadGuiWave(int kind) { return ReadPlain(kind); }
int ReadGuiWave2d(int kind) { return ReadPlain(kind); }
int ReadGuiBox(int kind) { return ReadPlain(kind); }
int ReadGuiBox3d(int kind) { return ReadPlain(kind); }
int ReadGuiFunction(int kind) { return ReadPlain(kind); }

int ReadGuiButtonRepeat(int kind) { return ReadDragged(kind); }

int ReadGuiMeter(int kind) { return ReadRanged(kind); }

// Channel levels run from 0 to 100 and start at 0.
int ReadGuiChannelVolume(int kind) {
  TControl& c = ReadRecord(kind);
  SetValues(c, 0, 100, 0);
  c.n_Range = 100;
  return Commit();
}

int ReadGuiChannelPan(int kind) { return ReadRanged(kind); }

int ReadGuiChannelMasterPan(int kind) {
  TControl& c = ReadRecord(kind);
  c.Rescan = 1;
  c.n_Range = 0;
  return Commit();
}

namespace {

// Faders act on drags; `lit` 1 lights the slot up to the thumb (RCol).
int ReadFader(int kind, int lit) {
  TControl& c = ReadRecord(kind);
  c.Rescan = 1;
  c.RCol = lit;
  SetRange(c);
  return Commit();
}

}  // namespace

int ReadGuiFader(int kind) { return ReadFader(kind, 1); }
int ReadGuiFaderTrue(int kind) { return ReadFader(kind, 1); }
int ReadGuiFaderBlank(int kind) { return ReadFader(kind, 0); }
int ReadGuiBarFader(int kind) { return ReadFader(kind, 0); }

int ReadGuiWaveSelect(int kind) {
  TControl& c = ReadRecord(kind);
  c.Rescan = 1;
  c.thumbX = 0;
  c.thumbY = 0;
  return Commit();
}

int ReadGuiLoopFind(int kind) {
  TControl& c = ReadRecord(kind);
  SetValues(c, 0, 0, 0);
  c.thumbX = c.thumbY = 0;
  return Commit();
}

int ReadGuiWave3DTrue(int kind) {
  TControl& c = ReadRecord(kind);
  c.n_Min = c.Width / 2;
  c.n_Max = c.Height / 2;
  c.Rescan = 1;
  return Commit();
}

int ReadGuiWave3dRange(int kind) {
  TControl& c = ReadRecord(kind);
  c.n_Min = -1;
  c.n_Max = -1;
  return Commit();
}

int ReadGuiWave2dDraw(int kind) { return ReadDragged(kind); }
int ReadGuiFunctionInput(int kind) { return ReadDragged(kind); }

int ReadGuiFolder(int kind) {
  ReadRecord(kind).thumbX = UIControlCount + 1;  // the companion control that follows it
  return Commit();
}

int ReadGuiChannelAlloc(int kind) {
  TControl& c = ReadRecord(kind);
  c.Rescan = 1;
  c.thumbX = UIControlCount + 1;
  return Commit();
}

int ReadGuiPianoButton(int kind) {
  TControl& c = ReadRecord(kind);
  c.Rescan = 1;
  c.thumbX = UIControlCount + 1;
  c.n_Min = c.n_Pos;
  return Commit();
}

namespace {

// Runs the reader of `kind`; returns false when `kind` is no control kind.
bool ReadControl(int kind) {
  const TControlKind* row = ControlKindOf(kind);
  if (row == nullptr) return false;
  row->read(kind);
  return true;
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
