/*
 * Gives each control kind one row naming the reader, painter, press and key handler it uses,
 * whether it takes the focus, and which stroke handler, if any, follows a drag across it. The
 * painters defined before the table let drawing functions with longer argument lists sit in the
 * one-argument painter column, passing the control's fields and the current interface shades.
 * ControlKindOf turns the table into an array indexed by kind on its first call and afterwards
 * answers each lookup from that array, returning nullptr for a kind without a row.
 */
#include "screen/control_kinds.h"

#include "engine/sample.h"
#include "screen/color.h"
#include "screen/file_browser.h"
#include "screen/function_views.h"
#include "screen/graphics.h"
#include "screen/piano_views.h"
#include "screen/range_views.h"
#include "screen/segment_3d_views.h"
#include "screen/song_views.h"
#include "screen/ui_draw.h"
#include "screen/voice_3d_views.h"
#include "screen/wave_views.h"

namespace {

// Painters whose drawing function takes more than the control.
int PaintPlainText(TControl& c) {
  // Only the corner X, Y and Text are used; the control's Width and Height play no part in this
  // kind.
  DrawText(c.Text, c.X, c.Y);
  return 0;
}
// The octave comes from the global SampleOctave rather than from the control, so each raw piano
// painted shows the octave current at that paint.
int PaintPianoRaw(TControl& c) { return UIDrawPianoRaw(c.X, c.Y, c.Width, c.Height, SampleOctave); }
// The meter gets the control's thumbY, range ends and position plus its label and whether it holds
// the focus.
int PaintMeter(TControl& c) {
  // UICol and UIColLo are read at each paint, so a new window colour shows at the next draw
  // without touching the control.
  return UIDrawGuiVolumeMeter(c.X, c.Y, c.Width, c.Height, c.thumbY, c.n_Min, c.n_Max, c.n_Pos, c.Text,
                              UIControlFocused(c), UICol, UIColLo);
}
// Plain and repeat buttons both paint through here (both rows name PaintButton), with the argument
// after Selected set to 0 and the shades passed as UIColLo, UICol, UIColHi in that order.
int PaintButton(TControl& c) {
  return UIDrawGuiButton(c.X, c.Y, c.Width, c.Height, c.Text, c.Selected, 0, UIColLo, UICol, UIColHi);
}
// Same call as PaintButton except that the argument after Selected is 1; that is the only
// difference between an input line and a button when painted.
int PaintInputLine(TControl& c) {
  return UIDrawGuiButton(c.X, c.Y, c.Width, c.Height, c.Text, c.Selected, 1, UIColLo, UICol, UIColHi);
}
// Used by the GuiVFader and GuiVFaderBlank rows, which differ only in their reader; it passes
// thumbY, n_Range and the control's own RCol along with UIColLo and UICol.
int PaintVFader(TControl& c) {
  return UIDrawGuiVFader(c.X, c.Y, c.Width, c.Height, c.thumbY, c.n_Min, c.n_Max, c.n_Range, c.n_Pos,
                         UIControlFocused(c), c.RCol, UIColLo, UICol);
}
// Mirror of PaintVFader with thumbX in place of thumbY; GuiHFader and GuiHFaderBlank both draw
// through it.
int PaintHFader(TControl& c) {
  return UIDrawGuiHFader(c.X, c.Y, c.Width, c.Height, c.thumbX, c.n_Min, c.n_Max, c.n_Range, c.n_Pos,
                         UIControlFocused(c), c.RCol, UIColLo, UICol);
}
// Bar faders also use the middle shade, passing UIColLo, UIColMed and UICol, and carry a label in
// Text but no n_Range.
int PaintBarFader(TControl& c) {
  return UIDrawGuiBarFader(c.X, c.Y, c.Width, c.Height, c.thumbY, c.n_Min, c.n_Max, c.n_Pos, c.Text,
                           UIControlFocused(c), UIColLo, UIColMed, UICol);
}
// Unlike the other faders the true fader passes no thumb coordinate and puts its label after the
// focus flag; its row reuses PressVFader and StepVFader for press and key handling.
int PaintTrueFader(TControl& c) {
  return UIDrawGuiTrueFader(c.X, c.Y, c.Width, c.Height, c.n_Min, c.n_Max, c.n_Range, c.n_Pos, UIControlFocused(c),
                            c.Text, UIColLo, UICol);
}
// Colours come only from the control's RCol, GCol and BCol, so a flat button keeps its colour when
// UISetWindowColor changes the interface shades.
int PaintFlatButton(TControl& c) {
  return UIDrawGuiFlatButton(c.X, c.Y, c.Width, c.Height, c.Text, c.Selected, c.RCol, c.GCol, c.BCol);
}

// One row per kind, in kind order. Kinds 0..26 are display-only, 101..133 interactive (ControlCheck).
// clang-format off
const TControlKind ControlKinds[] = {
  // kind                 tail     reader                    painter                 press                  key              focus  stroke
  {GuiPlainText,          "t",     ReadGuiText,              PaintPlainText,         nullptr,               nullptr,         false, nullptr},
  {GuiImage,              "t",     ReadGuiText,              UIDrawImage,            nullptr,               nullptr,         false, nullptr},
  {GuiColBox,             "rgb",   ReadGuiCol,               UIDrawColBox,           nullptr,               nullptr,         false, nullptr},
  {GuiWave,               "",      ReadGuiWave,              UIDrawWave,             nullptr,               nullptr,         false, nullptr},
  {GuiWave2d,             "p",     ReadGuiWave2d,            UIDrawWave2d,           nullptr,               nullptr,         false, nullptr},
  {GuiWave3d,             "",      ReadGuiWave,              UIDrawWave3d,           nullptr,               nullptr,         false, nullptr},
  {GuiBox,                "p",     ReadGuiBox,               UIDrawGuiBox,           nullptr,               nullptr,         false, nullptr},
  {GuiButtonText,         "t",     ReadGuiText,              UIDrawButtonText,       nullptr,               nullptr,         false, nullptr},
  {GuiTextVCenter,        "t",     ReadGuiText,              UIDrawTextVCenter,      nullptr,               nullptr,         false, nullptr},
  {GuiWaveSource,         "p",     ReadGuiWave2d,            UIDrawWaveSource,       nullptr,               nullptr,         false, nullptr},
  {GuiWave3dRange,        "",      ReadGuiWave3dRange,       UIDrawWave3dRange,      nullptr,               nullptr,         false, nullptr},
  {GuiPianoRaw,           "p",     ReadGuiBox,               PaintPianoRaw,          nullptr,               nullptr,         false, nullptr},
  {GuiPianoKeys,          "p",     ReadGuiBox,               UIDrawPianoKeys,        nullptr,               nullptr,         false, nullptr},
  {GuiVolumeMeter,        "mMpt",  ReadGuiMeter,             PaintMeter,             nullptr,               nullptr,         false, nullptr},
  {GuiVoiceList,          "p",     ReadGuiBox,               UIDrawVoiceList,        nullptr,               nullptr,         false, nullptr},
  {GuiBigText,            "t",     ReadGuiText,              UIDrawBigText,          nullptr,               nullptr,         false, nullptr},
  {GuiBigTextVoice,       "",      ReadGuiWave,              UIDrawBigTextVoice,     nullptr,               nullptr,         false, nullptr},
  {GuiBigTextSegment,     "",      ReadGuiWave,              UIDrawBigTextSegment,   nullptr,               nullptr,         false, nullptr},
  {GuiUIButton,           "tdhpm", ReadGuiUIButton,          UIDrawUIButton,         nullptr,               nullptr,         false, nullptr},
  {GuiBox3d,              "rgbp",  ReadGuiBox3d,             UIDrawGuiBox3d,         nullptr,               nullptr,         false, nullptr},
  {GuiFaderNumbers,       "p",     ReadGuiBox,               UIDrawFaderNumbers,     nullptr,               nullptr,         false, nullptr},
  {GuiMasterVolume,       "xyt",   ReadGuiChannelVolume,     UIDrawMasterVolume,     nullptr,               nullptr,         false, nullptr},
  {GuiFunction,           "xyp",   ReadGuiFunction,          UIDrawFunction,         nullptr,               nullptr,         false, nullptr},
  {GuiUsedEnvelopes,      "",      ReadGuiWave,              UIDrawUsedEnvelopes,    nullptr,               nullptr,         false, nullptr},
  {GuiWaveCrossfade,      "p",     ReadGuiWave2d,            UIDrawWaveCrossfade,    nullptr,               nullptr,         false, nullptr},
  {GuiLoopFind,           "",      ReadGuiLoopFind,          UIDrawLoopFind,         nullptr,               nullptr,         false, nullptr},
  {GuiButton,             "t",     ReadGuiText,              PaintButton,            nullptr,               nullptr,         false, nullptr},
  {GuiVFader,             "mMp",   ReadGuiFader,             PaintVFader,            PressVFader,           StepVFader,      true,  nullptr},
  {GuiHFader,             "mMp",   ReadGuiFader,             PaintHFader,            PressHFader,           StepHFader,      true,  nullptr},
  {GuiColButton,          "rgb",   ReadGuiCol,               UIDrawColBox,           nullptr,               nullptr,         false, nullptr},
  {GuiFolder,             "",      ReadGuiFolder,            UIDrawFolder,           PressFileList,         StepFileList,    true,  nullptr},
  {GuiWave2dButton,       "p",     ReadGuiWave2d,            UIDrawWave2d,           nullptr,               nullptr,         false, nullptr},
  {GuiBarFader,           "mMpt",  ReadGuiBarFader,          PaintBarFader,          PressBarFader,         StepBarFader,    true,  nullptr},
  {GuiPattern,            "mMpyx", ReadGuiPattern,           UIDrawPattern,          PressPatternGrid,      StepPatternGrid, true,  nullptr},
  {GuiPianoButton,        "p",     ReadGuiPianoButton,       UIDrawPianoButton,      PressNoteChooser,      nullptr,         false, nullptr},
  {GuiVoiceBox,           "",      ReadGuiWave,              UIDrawVoiceBox,         PressVoiceBox,         nullptr,         false, nullptr},
  {GuiSong,               "p",     ReadGuiBox,               UIDrawSong,             PressSongList,         nullptr,         false, nullptr},
  {GuiSongPattern,        "p",     ReadGuiBox,               UIDrawSongPattern,      PressSequenceLanes,    nullptr,         false, nullptr},
  {GuiSequences,          "p",     ReadGuiBox,               UIDrawSequences,        PressSequenceChooser,  nullptr,         false, nullptr},
  {GuiTextInput,          "t",     ReadGuiText,              UIDrawTextInput,        PressTextField,        nullptr,         false, nullptr},
  {GuiInputLine,          "t",     ReadGuiText,              PaintInputLine,         nullptr,               nullptr,         false, nullptr},
  {GuiButtonRepeat,       "t",     ReadGuiButtonRepeat,      PaintButton,            nullptr,               nullptr,         false, nullptr},
  {GuiChannelAlloc,       "p",     ReadGuiChannelAlloc,      UIDrawChannelAlloc,     PressKeyAllocation,    nullptr,         false, &StrokeKeyAllocation},
  {GuiWaveTrue3d,         "",      ReadGuiWave3DTrue,        UIDrawWaveTrue3d,       PressWave3d,           nullptr,         false, nullptr},
  {GuiWaveSelect,         "mM",    ReadGuiWaveSelect,        UIDrawWave,             PressWaveSelect,       nullptr,         false, nullptr},
  {GuiWaveTrue,           "mM",    ReadGuiWaveSelect,        [](TControl& c) { return UIDrawWaveTrue(c, c.n_Min, c.n_Max); }, PressWaveTrim,         nullptr,         false, nullptr},
  {GuiWaveHandles,        "mM",    ReadGuiWaveSelect,        UIDrawWaveHandles,      PressWaveTrim,         nullptr,         false, nullptr},
  {GuiWaveMainHandles,    "mM",    ReadGuiWaveSelect,        UIDrawWaveMainHandles,  PressWaveSelect,       nullptr,         false, nullptr},
  {GuiWave2dDraw,         "p",     ReadGuiWave2dDraw,        UIDrawWave2d,           PressSegmentDraw,      nullptr,         false, &StrokeSegmentDraw},
  {GuiChannelVolume,      "xyt",   ReadGuiChannelVolume,     UIDrawChannelVolume,    nullptr,               nullptr,         false, nullptr},
  {GuiChannelPan,         "xyp",   ReadGuiChannelPan,        UIDrawChannelPan,       nullptr,               nullptr,         false, nullptr},
  {GuiTrueFader,          "mMpt",  ReadGuiFaderTrue,         PaintTrueFader,         PressVFader,           StepVFader,      true,  nullptr},
  {GuiWaveTrue3dCircle,   "",      ReadGuiWave3DTrue,        UIDrawWaveTrue3dCircle, PressWave3d,           nullptr,         false, nullptr},
  {GuiChannelPanInput,    "xyp",   ReadGuiChannelMasterPan,  UIDrawChannelPanInput,  PressPan,              nullptr,         false, nullptr},
  {GuiFunctionInput,      "xyp",   ReadGuiFunctionInput,     UIDrawFunction,         PressCurve,            nullptr,         false, &StrokeCurve},
  {GuiVFaderBlank,        "mMp",   ReadGuiFaderBlank,        PaintVFader,            PressVFader,           StepVFader,      true,  nullptr},
  {GuiHFaderBlank,        "mMp",   ReadGuiFaderBlank,        PaintHFader,            PressHFader,           StepHFader,      true,  nullptr},
  {GuiFlatButton,         "trgb",  ReadGuiFlatButton,        PaintFlatButton,        nullptr,               nullptr,         false, nullptr},
};
// clang-format on

constexpr int KindSlots = 134;  // kinds run from 0 to 133

}  // namespace

// Lookup is by the kind number itself, so the row order of ControlKinds plays no part in finding a
// row.
const TControlKind* ControlKindOf(int kind) {
  // The lambda runs once, on the first call, and the static result serves every later call; C++
  // performs this initialisation once even when first calls happen concurrently.
  static const auto index = [] {
    // The array is wrapped in a struct because a lambda cannot return a plain array by value.
    struct Index {
      // Empty braces set every slot to nullptr, so a kind number that no row names stays empty.
      const TControlKind* row[KindSlots] = {};
    } built;
    // Each slot points into ControlKinds itself, which lives for the whole run; a kind named by
    // two rows would keep the later row.
    for (const TControlKind& k : ControlKinds) built.row[k.kind] = &k;
    return built;
  }();
  // Kinds outside the 134 slots, such as -1 or 134, are refused before the array is indexed.
  if (kind < 0 || kind >= KindSlots) return nullptr;
  // A kind inside 0..133 with no row also returns nullptr, which ControlKeyAction treats as a
  // control with no key handling.
  return index.row[kind];
}
