// The control record and the control table: every element of the page area is one TControl in
// UIPageData, in the order of the GUI definition table, which is also drawing and hit-test order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/gui_items.h"

// Control kinds: 0..26 are display-only, 101..133 interactive (there are no kinds 6 and 117).
enum : int {
  GuiPlainText = 0,
  GuiImage = 1,
  GuiColBox = 2,
  GuiWave = 3,
  GuiWave2d = 4,
  GuiWave3d = 5,
  GuiBox = 7,
  GuiButtonText = 8,
  GuiTextVCenter = 9,
  GuiWaveSource = 10,
  GuiWave3dRange = 11,
  GuiPianoRaw = 12,
  GuiPianoKeys = 13,
  GuiVolumeMeter = 14,
  GuiVoiceList = 15,
  GuiBigText = 16,
  GuiBigTextVoice = 17,
  GuiBigTextSegment = 18,
  GuiUIButton = 19,
  GuiBox3d = 20,
  GuiFaderNumbers = 21,
  GuiMasterVolume = 22,
  GuiFunction = 23,
  GuiUsedEnvelopes = 24,
  GuiWaveCrossfade = 25,
  GuiLoopFind = 26,
  GuiButton = 101,
  GuiVFader = 102,
  GuiHFader = 103,
  GuiColButton = 104,
  GuiFolder = 105,
  GuiWave2dButton = 106,
  GuiBarFader = 107,
  GuiPattern = 108,
  GuiPianoButton = 109,
  GuiVoiceBox = 110,
  GuiSong = 111,
  GuiSongPattern = 112,
  GuiSequences = 113,
  GuiTextInput = 114,
  GuiInputLine = 115,
  GuiButtonRepeat = 116,
  GuiChannelAlloc = 118,
  GuiWaveTrue3d = 119,
  GuiWaveSelect = 120,
  GuiWaveTrue = 121,
  GuiWaveHandles = 122,
  GuiWaveMainHandles = 123,
  GuiWave2dDraw = 124,
  GuiChannelVolume = 125,
  GuiChannelPan = 126,
  GuiTrueFader = 127,
  GuiWaveTrue3dCircle = 128,
  GuiChannelPanInput = 129,
  GuiFunctionInput = 130,
  GuiVFaderBlank = 131,
  GuiHFaderBlank = 132,
  GuiFlatButton = 133,
};

class TControl {
 public:
  int CallPage = 0;     // main page (0..9) whose page-table entry shows this control page
  int CallSubPage = 0;  // never set
  int PageRef = 0;      // control page number
  int Page = 0;         // sub-page (0..9) of that page-table entry
  int Ref = 0;          // reference number the page handler switches on; not unique
  int Control = 0;      // kind
  int ControlRef = 0;   // own index in UIPageData
  uint8_t XStep = 0;    // grid columns across the window
  uint8_t XPos = 0;
  uint8_t XSize = 0;
  uint8_t YStep = 0;  // grid rows over the window height
  uint8_t YPos = 0;
  uint8_t YSize = 0;
  int X = 0;  // pixel rectangle
  int Y = 0;
  int Width = 0;
  int Height = 0;
  int thumbX = 0;  // thumb width, or a kind-specific value (mixer bank, companion index, ...)
  int thumbY = 0;  // thumb height, or a kind-specific value
  int RCol = 0;    // colour; for the value faders 1 = slot lit up to the thumb
  int GCol = 0;
  int BCol = 0;
  std::string Text;
  std::string DetailText;
  std::string HelpText;
  int Selected = 0;
  int Enabled = 0;  // 0 = drawn dimmed and ignored by the hit test
  int Rescan = 0;   // 1 = also acts on drags
  int n_Min = 0;
  int n_Max = 0;
  int n_Pos = 0;
  int n_Range = 0;
};

constexpr int UIMaxControls = 1500;
constexpr int UIMaxControlPages = 99;  // control pages 1..98; 0 is never one

// ---- the control table ------------------------------------------------------------------------------
extern TControl UIPageData[UIMaxControls];  // entries from UIControlCount on stay empty
extern int UIControlCount;
extern int UIPageStart[UIMaxControlPages];  // index of the page's first control; -1 = no such page
extern int UIPageEnd[UIMaxControlPages];    // number of controls of the page minus 1; -1 = none
extern int UICurrentControl;                // the control last hit or moved to; -1 = none

// Main-page and sub-page index of the control page being read by ControlSetup.
extern int ReadPage;
extern int ReadSubPage;

// Creates the control table; prints "controls Setup".
int ControlsModuleInit();

// Index of the first control of `page` whose Ref is `ref`; -1 when there is none.
int ControlFind(int page, int ref);
// -1: disabled or (x, y) outside; index: an interactive control hit; -2: a display-only one hit.
int ControlCheck(int x, int y, int index);
// The interactive control of `page` under (x, y), topmost first; -1 when none or shielded.
// Sets UICurrentControl to the result (-1 on no hit).
int ControlGet(int x, int y, int page);

// Builds the control table from the GUI definition table (after DataSetup and the window).
int ControlSetup();
// The same over any item list (the program's table is GuiTableItems()).
int ControlSetupItems(const std::vector<GuiItem>& items);
// Recomputes every control's pixel rectangle for the current UIWidth and UIHeight.
int ControlUISetup();

// Steps of ControlSetup.
int ReadGuiPage();
int StopGui();
int ReadCoreGui(int kind);
int ReadGuiText(int kind);
int ReadGuiUIButton(int kind);
int ReadGuiButtonRepeat(int kind);
int ReadGuiFlatButton(int kind);
int ReadGuiCol(int kind);
int ReadGuiMeter(int kind);
int ReadGuiChannelVolume(int kind);
int ReadGuiChannelPan(int kind);
int ReadGuiChannelMasterPan(int kind);
int ReadGuiFader(int kind);
int ReadGuiFaderTrue(int kind);
int ReadGuiFaderBlank(int kind);
int ReadGuiBarFader(int kind);
int ReadGuiPattern(int kind);
int ReadGuiWaveSelect(int kind);
int ReadGuiLoopFind(int kind);
int ReadGuiWave(int kind);
int ReadGuiWave3DTrue(int kind);
int ReadGuiWave3dRange(int kind);
int ReadGuiWave2d(int kind);
int ReadGuiWave2dDraw(int kind);
int ReadGuiBox(int kind);
int ReadGuiBox3d(int kind);
int ReadGuiFunction(int kind);
int ReadGuiFunctionInput(int kind);
int ReadGuiFolder(int kind);
int ReadGuiChannelAlloc(int kind);
int ReadGuiPianoButton(int kind);
