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
  DrawText(c.Text, c.X, c.Y);
  return 0;
}
int PaintPianoRaw(TControl& c) { return UIDrawPianoRaw(c.X, c.Y, c.Width, c.Height, SampleOctave); }
int PaintMeter(TControl& c) {
  return UIDrawGuiVolumeMeter(c.X, c.Y, c.Width, c.Height, c.thumbY, c.n_Min, c.n_Max, c.n_Pos, c.Text,
                              UIControlFocused(c), UICol, UIColLo);
}
int PaintButton(TControl& c) {
  return UIDrawGuiButton(c.X, c.Y, c.Width, c.Height, c.Text, c.Selected, 0, UIColLo, UICol, UIColHi);
}
int PaintInputLine(TControl& c) {
  return UIDrawGuiButton(c.X, c.Y, c.Width, c.Height, c.Text, c.Selected, 1, UIColLo, UICol, UIColHi);
}
int PaintVFader(TControl& c) {
  return UIDrawGuiVFader(c.X, c.Y, c.Width, c.Height, c.thumbY, c.n_Min, c.n_Max, c.n_Range, c.n_Pos,
                         UIControlFocused(c), c.RCol, UIColLo, UICol);
}
int PaintHFader(TControl& c) {
  return UIDrawGuiHFader(c.X, c.Y, c.Width, c.Height, c.thumbX, c.n_Min, c.n_Max, c.n_Range, c.n_Pos,
                         UIControlFocused(c), c.RCol, UIColLo, UICol);
}
int PaintBarFader(TControl& c) {
  return UIDrawGuiBarFader(c.X, c.Y, c.Width, c.Height, c.thumbY, c.n_Min, c.n_Max, c.n_Pos, c.Text,
                           UIControlFocused(c), UIColLo, UIColMed, UICol);
}
int PaintTrueFader(TControl& c) {
  return UIDrawGuiTrueFader(c.X, c.Y, c.Width, c.Height, c.n_Min, c.n_Max, c.n_Range, c.n_Pos, UIControlFocused(c),
                            c.Text, UIColLo, UICol);
}
int PaintFlatButton(TControl& c) {
  return UIDrawGuiFlatButton(c.X, c.Y, c.Width, c.Height, c.Text, c.Selected, c.RCol, c.GCol, c.BCol);
}

// One row per kind, in kind order. Kinds 0..26 are display-only, 101..133 interactive (ControlCheck).
// clang-format off
const TControlKind ControlKinds[] = {
  // kind                 tail     reader                    painter                 press                  key              focus
  {GuiPlainText,          "t",     ReadGuiText,              PaintPlainText,         nullptr,               nullptr,         false},
  {GuiImage,              "t",     ReadGuiText,              UIDrawImage,            nullptr,               nullptr,         false},
  {GuiColBox,             "rgb",   ReadGuiCol,               UIDrawColBox,           nullptr,               nullptr,         false},
  {GuiWave,               "",      ReadGuiWave,              UIDrawWave,             nullptr,               nullptr,         false},
  {GuiWave2d,             "p",     ReadGuiWave2d,            UIDrawWave2d,           nullptr,               nullptr,         false},
  {GuiWave3d,             "",      ReadGuiWave,              UIDrawWave3d,           nullptr,               nullptr,         false},
  {GuiBox,                "p",     ReadGuiBox,               UIDrawGuiBox,           nullptr,               nullptr,         false},
  {GuiButtonText,         "t",     ReadGuiText,              UIDrawButtonText,       nullptr,               nullptr,         false},
  {GuiTextVCenter,        "t",     ReadGuiText,              UIDrawTextVCenter,      nullptr,               nullptr,         false},
  {GuiWaveSource,         "p",     ReadGuiWave2d,            UIDrawWaveSource,       nullptr,               nullptr,         false},
  {GuiWave3dRange,        "",      ReadGuiWave3dRange,       UIDrawWave3dRange,      nullptr,               nullptr,         false},
  {GuiPianoRaw,           "p",     ReadGuiBox,               PaintPianoRaw,          nullptr,               nullptr,         false},
  {GuiPianoKeys,          "p",     ReadGuiBox,               UIDrawPianoKeys,        nullptr,               nullptr,         false},
  {GuiVolumeMeter,        "mMpt",  ReadGuiMeter,             PaintMeter,             nullptr,               nullptr,         false},
  {GuiVoiceList,          "p",     ReadGuiBox,               UIDrawVoiceList,        nullptr,               nullptr,         false},
  {GuiBigText,            "t",     ReadGuiText,              UIDrawBigText,          nullptr,               nullptr,         false},
  {GuiBigTextVoice,       "",      ReadGuiWave,              UIDrawBigTextVoice,     nullptr,               nullptr,         false},
  {GuiBigTextSegment,     "",      ReadGuiWave,              UIDrawBigTextSegment,   nullptr,               nullptr,         false},
  {GuiUIButton,           "tdhpm", ReadGuiUIButton,          UIDrawUIButton,         nullptr,               nullptr,         false},
  {GuiBox3d,              "rgbp",  ReadGuiBox3d,             UIDrawGuiBox3d,         nullptr,               nullptr,         false},
  {GuiFaderNumbers,       "p",     ReadGuiBox,               UIDrawFaderNumbers,     nullptr,               nullptr,         false},
  {GuiMasterVolume,       "xyt",   ReadGuiChannelVolume,     UIDrawMasterVolume,     nullptr,               nullptr,         false},
  {GuiFunction,           "xyp",   ReadGuiFunction,          UIDrawFunction,         nullptr,               nullptr,         false},
  {GuiUsedEnvelopes,      "",      ReadGuiWave,              UIDrawUsedEnvelopes,    nullptr,               nullptr,         false},
  {GuiWaveCrossfade,      "p",     ReadGuiWave2d,            UIDrawWaveCrossfade,    nullptr,               nullptr,         false},
  {GuiLoopFind,           "",      ReadGuiLoopFind,          UIDrawLoopFind,         nullptr,               nullptr,         false},
  {GuiButton,             "t",     ReadGuiText,              PaintButton,            nullptr,               nullptr,         false},
  {GuiVFader,             "mMp",   ReadGuiFader,             PaintVFader,            PressVFader,           StepVFader,      true},
  {GuiHFader,             "mMp",   ReadGuiFader,             PaintHFader,            PressHFader,           StepHFader,      true},
  {GuiColButton,          "rgb",   ReadGuiCol,               UIDrawColBox,           nullptr,               nullptr,         false},
  {GuiFolder,             "",      ReadGuiFolder,            UIDrawFolder,           PressFileList,         StepFileList,    true},
  {GuiWave2dButton,       "p",     ReadGuiWave2d,            UIDrawWave2d,           nullptr,               nullptr,         false},
  {GuiBarFader,           "mMpt",  ReadGuiBarFader,          PaintBarFader,          PressBarFader,         StepBarFader,    true},
  {GuiPattern,            "mMpyx", ReadGuiPattern,           UIDrawPattern,          PressPatternGrid,      StepPatternGrid, true},
  {GuiPianoButton,        "p",     ReadGuiPianoButton,       UIDrawPianoButton,      PressNoteChooser,      nullptr,         false},
  {GuiVoiceBox,           "",      ReadGuiWave,              UIDrawVoiceBox,         PressVoiceBox,         nullptr,         false},
  {GuiSong,               "p",     ReadGuiBox,               UIDrawSong,             PressSongList,         nullptr,         false},
  {GuiSongPattern,        "p",     ReadGuiBox,               UIDrawSongPattern,      PressSequenceLanes,    nullptr,         false},
  {GuiSequences,          "p",     ReadGuiBox,               UIDrawSequences,        PressSequenceChooser,  nullptr,         false},
  {GuiTextInput,          "t",     ReadGuiText,              UIDrawTextInput,        PressTextField,        nullptr,         false},
  {GuiInputLine,          "t",     ReadGuiText,              PaintInputLine,         nullptr,               nullptr,         false},
  {GuiButtonRepeat,       "t",     ReadGuiButtonRepeat,      PaintButton,            nullptr,               nullptr,         false},
  {GuiChannelAlloc,       "p",     ReadGuiChannelAlloc,      UIDrawChannelAlloc,     PressKeyAllocation,    nullptr,         false},
  {GuiWaveTrue3d,         "",      ReadGuiWave3DTrue,        UIDrawWaveTrue3d,       PressWave3d,           nullptr,         false},
  {GuiWaveSelect,         "mM",    ReadGuiWaveSelect,        UIDrawWave,             PressWaveSelect,       nullptr,         false},
  {GuiWaveTrue,           "mM",    ReadGuiWaveSelect,        [](TControl& c) { return UIDrawWaveTrue(c, c.n_Min, c.n_Max); }, PressWaveTrim,         nullptr,         false},
  {GuiWaveHandles,        "mM",    ReadGuiWaveSelect,        UIDrawWaveHandles,      PressWaveTrim,         nullptr,         false},
  {GuiWaveMainHandles,    "mM",    ReadGuiWaveSelect,        UIDrawWaveMainHandles,  PressWaveSelect,       nullptr,         false},
  {GuiWave2dDraw,         "p",     ReadGuiWave2dDraw,        UIDrawWave2d,           PressSegmentDraw,      nullptr,         false},
  {GuiChannelVolume,      "xyt",   ReadGuiChannelVolume,     UIDrawChannelVolume,    nullptr,               nullptr,         false},
  {GuiChannelPan,         "xyp",   ReadGuiChannelPan,        UIDrawChannelPan,       nullptr,               nullptr,         false},
  {GuiTrueFader,          "mMpt",  ReadGuiFaderTrue,         PaintTrueFader,         PressVFader,           StepVFader,      true},
  {GuiWaveTrue3dCircle,   "",      ReadGuiWave3DTrue,        UIDrawWaveTrue3dCircle, PressWave3d,           nullptr,         false},
  {GuiChannelPanInput,    "xyp",   ReadGuiChannelMasterPan,  UIDrawChannelPanInput,  PressPan,              nullptr,         false},
  {GuiFunctionInput,      "xyp",   ReadGuiFunctionInput,     UIDrawFunction,         PressCurve,            nullptr,         false},
  {GuiVFaderBlank,        "mMp",   ReadGuiFaderBlank,        PaintVFader,            PressVFader,           StepVFader,      true},
  {GuiHFaderBlank,        "mMp",   ReadGuiFaderBlank,        PaintHFader,            PressHFader,           StepHFader,      true},
  {GuiFlatButton,         "trgb",  ReadGuiFlatButton,        PaintFlatButton,        nullptr,               nullptr,         false},
};
// clang-format on

constexpr int KindSlots = 134;  // kinds run from 0 to 133

}  // namespace

const TControlKind* ControlKindOf(int kind) {
  static const auto index = [] {
    struct Index {
      const TControlKind* row[KindSlots] = {};
    } built;
    for (const TControlKind& k : ControlKinds) built.row[k.kind] = &k;
    return built;
  }();
  if (kind < 0 || kind >= KindSlots) return nullptr;
  return index.row[kind];
}
