#include "screen/ui_draw.h"

#include "engine/sample.h"
#include "screen/color.h"
#include "screen/control_input.h"
#include "screen/data.h"
#include "screen/file_browser.h"
#include "screen/function_views.h"
#include "screen/graphics.h"
#include "screen/layout.h"
#include "screen/page_ids.h"
#include "screen/piano_views.h"
#include "screen/range_views.h"
#include "screen/segment_3d_views.h"
#include "screen/song_views.h"
#include "screen/voice_3d_views.h"
#include "screen/wave_views.h"

namespace {

bool ValidControlPage(int page) { return page >= 1 && page < UIMaxControlPages; }

}  // namespace

int UIControlFocused(const TControl& c) {
  if (UICurrentPage < 0 || UICurrentPage > 9) return 0;
  int sub = UISubPages[UICurrentPage];
  if (sub < 0 || sub > 9) sub = 0;
  return c.ControlRef == UIPageControl[UICurrentPage][sub] ? 1 : 0;
}

int UIDrawPage(int page) {
  SetColor(25, 25, 25);
  DrawRect(0, UIRowHeight * 2.1f - 1, UIWidth, UIHeight - UIRowHeight * 4.2f);
  UICurrentControlPage = -1;
  if (!ValidControlPage(page) || UIPageStart[page] < 0 || UIPageEnd[page] < 0) return 0;
  // The harmonic faders always show the stored levels of the current voice and segment.
  if (page == HarmonicPage) UIChangeHarmonics();
  UICurrentControlPage = page;
  UICol.SetFG();
  UIDrawPageTrue(page);
  return 0;
}

int UIDrawPageTrue(int page) {
  if (!ValidControlPage(page) || UIPageStart[page] < 0) return 0;
  const int first = UIPageStart[page];
  const int n = UIPageEnd[page];
  for (int i = 0; i <= n && first + i < UIMaxControls; i++) {
    TControl& c = UIPageData[first + i];
    if (c.Enabled == 0) SetAlpha(0.5f);
    UIDrawControl(c);
    if (c.Enabled == 0) SetAlpha(1.0f);
  }
  return 0;
}

int UIDrawControl(TControl& c) {
  switch (c.Control) {
    case GuiPlainText:
      DrawText(c.Text, c.X, c.Y);
      break;
    case GuiImage:
      UIDrawImage(c);
      break;
    case GuiColBox:
    case GuiColButton:
      UIDrawColBox(c);
      break;
    case GuiBox:
      UIDrawGuiBox(c);
      break;
    case GuiButtonText:
      UIDrawButtonText(c);
      break;
    case GuiTextVCenter:
      UIDrawTextVCenter(c);
      break;
    case GuiPianoRaw:
      UIDrawPianoRaw(c.X, c.Y, c.Width, c.Height, SampleOctave);
      break;
    case GuiVolumeMeter:
      UIDrawGuiVolumeMeter(c.X, c.Y, c.Width, c.Height, c.thumbY, c.n_Min, c.n_Max, c.n_Pos, c.Text,
                           UIControlFocused(c), UICol, UIColLo);
      break;
    case GuiBigText:
      UIDrawBigText(c);
      break;
    case GuiBigTextVoice:
      UIDrawBigTextVoice(c);
      break;
    case GuiBigTextSegment:
      UIDrawBigTextSegment(c);
      break;
    case GuiUIButton:
      UIDrawUIButton(c);
      break;
    case GuiBox3d:
      UIDrawGuiBox3d(c);
      break;
    case GuiFaderNumbers:
      UIDrawFaderNumbers(c);
      break;
    case GuiMasterVolume:
      UIDrawMasterVolume(c);
      break;
    case GuiButton:
    case GuiButtonRepeat:
      UIDrawGuiButton(c.X, c.Y, c.Width, c.Height, c.Text, c.Selected, 0, UIColLo, UICol, UIColHi);
      break;
    case GuiInputLine:
      UIDrawGuiButton(c.X, c.Y, c.Width, c.Height, c.Text, c.Selected, 1, UIColLo, UICol, UIColHi);
      break;
    case GuiVFader:
    case GuiVFaderBlank:
      UIDrawGuiVFader(c.X, c.Y, c.Width, c.Height, c.thumbY, c.n_Min, c.n_Max, c.n_Range, c.n_Pos,
                      UIControlFocused(c), c.RCol, UIColLo, UICol);
      break;
    case GuiHFader:
    case GuiHFaderBlank:
      UIDrawGuiHFader(c.X, c.Y, c.Width, c.Height, c.thumbX, c.n_Min, c.n_Max, c.n_Range, c.n_Pos,
                      UIControlFocused(c), c.RCol, UIColLo, UICol);
      break;
    case GuiBarFader:
      UIDrawGuiBarFader(c.X, c.Y, c.Width, c.Height, c.thumbY, c.n_Min, c.n_Max, c.n_Pos, c.Text,
                        UIControlFocused(c), UIColLo, UIColMed, UICol);
      break;
    case GuiVoiceBox:
      UIDrawVoiceBox(c);
      break;
    case GuiTextInput:
      UIDrawTextInput(c);
      break;
    case GuiChannelVolume:
      UIDrawChannelVolume(c);
      break;
    case GuiChannelPan:
      UIDrawChannelPan(c);
      break;
    case GuiTrueFader:
      UIDrawGuiTrueFader(c.X, c.Y, c.Width, c.Height, c.n_Min, c.n_Max, c.n_Range, c.n_Pos, UIControlFocused(c),
                         c.Text, UIColLo, UICol);
      break;
    case GuiChannelPanInput:
      UIDrawChannelPanInput(c);
      break;
    case GuiFlatButton:
      UIDrawGuiFlatButton(c.X, c.Y, c.Width, c.Height, c.Text, c.Selected, c.RCol, c.GCol, c.BCol);
      break;
    case GuiWave: UIDrawWave(c); break;
    case GuiWave2d: UIDrawWave2d(c); break;
    case GuiWave2dButton: UIDrawWave2d(c); break;
    case GuiWave2dDraw: UIDrawWave2d(c); break;
    case GuiWaveSelect: UIDrawWave(c); break;
    case GuiWaveSource: UIDrawWaveSource(c); break;
    case GuiWaveTrue: UIDrawWaveTrue(c, c.n_Min, c.n_Max); break;
    case GuiFunction: UIDrawFunction(c); break;
    case GuiFunctionInput: UIDrawFunction(c); break;
    case GuiUsedEnvelopes: UIDrawUsedEnvelopes(c); break;
    case GuiFolder: UIDrawFolder(c); break;
    case GuiPattern: UIDrawPattern(c); break;
    case GuiSong: UIDrawSong(c); break;
    case GuiSongPattern: UIDrawSongPattern(c); break;
    case GuiSequences: UIDrawSequences(c); break;
    case GuiWaveCrossfade: UIDrawWaveCrossfade(c); break;
    case GuiLoopFind: UIDrawLoopFind(c); break;
    case GuiWaveHandles: UIDrawWaveHandles(c); break;
    case GuiWaveMainHandles: UIDrawWaveMainHandles(c); break;
    case GuiPianoKeys: UIDrawPianoKeys(c); break;
    case GuiPianoButton: UIDrawPianoButton(c); break;
    case GuiVoiceList: UIDrawVoiceList(c); break;
    case GuiChannelAlloc: UIDrawChannelAlloc(c); break;
    case GuiWave3d: UIDrawWave3d(c); break;
    case GuiWave3dRange: UIDrawWave3dRange(c); break;
    case GuiWaveTrue3d: UIDrawWaveTrue3d(c); break;
    case GuiWaveTrue3dCircle: UIDrawWaveTrue3dCircle(c); break;

    default:  // not a kind: nothing to draw
      break;
  }
  return 0;
}
