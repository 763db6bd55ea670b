// Presses and drags on controls: each kind turns the pointer position inside its rectangle into a new
// value, and several write the engine's state in place (curves, harmonic levels, the drawn segment,
// key allocation, track voices, sequence slots, the song cursor, the selected file).
//
// A drag keeps calling here with the pointer wherever it is, also far outside the control, and the
// hit test accepts the right and bottom boundary lines. So the position is first pulled onto the
// control's rectangle, and every value and index is then held inside its range or array.
#include <algorithm>
#include <cmath>

#include "engine/sample.h"
#include "engine/song.h"
#include "engine/voice_tools.h"
#include "screen/control_input.h"
#include "screen/control_kinds.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/graphics.h"
#include "screen/page_ids.h"

int UIInputActive = 0;
std::string UIInputText = ">_";
int UIInputRedrawPage = 0;
int UIInputCallPage = 0;
int UIInputCallControl = -1;

int UIStrokeActive = 0;
int UIStrokeX = 0;
int UIStrokeY = 0;
int UIStrokeControl = -1;

int TextEntryReset() {
  UIInputActive = 0;
  UIInputText = ">_";
  UIInputRedrawPage = 0;
  UIInputCallPage = 0;
  UIInputCallControl = -1;
  return 0;
}

namespace {

// A value kept inside the control's own bounds, whichever way round they are given.
int ClampToRange(const TControl& c, int v) {
  return std::clamp(v, std::min(c.n_Min, c.n_Max), std::max(c.n_Min, c.n_Max));
}

int VoiceLength() {
  int v = SampleCurrentVoice;
  if (v < 0 || v >= SampleVoices || SampleOk[v] == 0) return 0;
  return VoiceSampleCount(v);
}

}  // namespace

int PressVFader(TControl& c, int /*lx*/, int ly) {
  int h = c.thumbY / 2;
  int v;
  if (ly <= h) {
    v = c.n_Max;
  } else if (ly > c.Height - h) {
    v = c.n_Min;
  } else {
    float perStep = static_cast<float>(c.Height - c.thumbY) / static_cast<float>(c.n_Range);
    v = UITrunc(static_cast<float>(c.n_Max) - static_cast<float>(ly - h) / perStep);
  }
  c.n_Pos = ClampToRange(c, v);
  return 1;
}

int PressHFader(TControl& c, int lx, int /*ly*/) {
  int h = c.thumbX / 2;
  int v;
  if (lx < h) {
    v = c.n_Min;
  } else if (lx > c.Width - h) {
    v = c.n_Max;
  } else {
    float perStep = static_cast<float>(c.Width - c.thumbX) / static_cast<float>(c.n_Range);
    v = UITrunc(static_cast<float>(lx - h) / perStep + static_cast<float>(c.n_Min));
  }
  c.n_Pos = ClampToRange(c, v);
  return 1;
}

int PressBarFader(TControl& c, int /*lx*/, int ly) {
  float perStep = static_cast<float>(c.Height) / static_cast<float>(c.n_Range);
  int v = UITrunc(static_cast<float>(ly) / perStep);
  int now = ClampToRange(c, c.n_Max - v);
  if (now == c.n_Pos) return 0;
  c.n_Pos = now;
  return 1;
}

int PressPan(TControl& c, int lx, int /*ly*/) {
  float v = static_cast<float>(2 * lx) / static_cast<float>(c.Width) * 100.0f - 100.0f;
  c.n_Pos = std::clamp(UITrunc(v), -100, 100);
  return 1;
}

namespace {

// The drawing controls set one column of values from a place in local pixels (as floats: a stroke
// also sets columns between the pointer's places). Each returns 1 when a value changed, 0 when the
// column already held it, -1 when the place sets nothing.

// The curve editor: a 128 by 128 grid inside margins of 40 pixels left and 20 on the other sides.
int SetCurvePoint(TControl& c, float lx, float ly) {
  float su = static_cast<float>(c.Width - 60) / 128.0f;
  float sv = static_cast<float>(c.Height - 40) / 128.0f;
  float fc = (lx - 40.0f) / su;
  float fr = (static_cast<float>(c.Height) - ly - 20.0f) / sv;
  // Tested before truncation: a press just inside the margin must not round onto point 0.
  if (!(fc >= 0.0f) || !(fr >= 0.0f)) return -1;
  int col = UITrunc(fc);
  int row = UITrunc(fr);
  if (col > 127 || row > 127) return -1;
  if (c.thumbX == 0) {
    if (c.thumbY < 0 || c.thumbY >= SongFunctions) return -1;
    float point = static_cast<float>(row) / 127.0f;
    if (SongFunction[c.thumbY][col] == point) return 0;
    SongFunction[c.thumbY][col] = point;
    return 1;
  }
  int v = SampleCurrentVoice;
  int h = SampleCurrentHarmonic;
  if (v < 0 || v >= SampleVoices || h < 1 || h > SampleHarmonicCount) return -1;
  int level = row * 2;
  if (SampleHarmonics[v][col][h] == level) return 0;
  SampleHarmonics[v][col][h] = level;
  return 1;
}

// The segment drawing: 128 columns across, +32767 at the top edge to -32767 at the bottom edge.
int SetSegmentPoint(TControl& c, float lx, float ly) {
  int col = std::clamp(UITrunc(lx / (static_cast<float>(c.Width) / 128.0f)), 0, 127);
  int h = c.Height / 2;
  if (h <= 0) return -1;
  int value = UITrunc((static_cast<float>(h) - ly) / static_cast<float>(h) * 32767.0f);
  SegmentVolumeClipPtr[col] = static_cast<int16_t>(std::clamp(value, -32767, 32767));
  return 1;
}

// The key-allocation map: 96 keys across, the 8 voice slots down.
int SetAllocation(TControl& c, float lx, float ly) {
  int col = std::clamp(UITrunc(lx / (static_cast<float>(c.Width) / 96.0f)), 0, 95);
  int row = std::clamp(UITrunc(ly / (static_cast<float>(c.Height) / 8.0f)), 0, 7);
  int v = SampleCurrentVoice;
  if (v < 0 || v >= SampleVoices) return -1;
  SampleChannelVoice[v][col] = static_cast<uint8_t>(row);
  c.n_Pos = col;
  return 1;
}

// Sets the columns of drawing control `c` whose centres lie strictly between the drag's last place and
// (x, y), window pixels, each from the point of the straight line between the two above that centre,
// where the line runs inside the control. Returns 1 when a value changed.
int StrokeColumns(TControl& c, const TControlStroke& d, int x, int y) {
  if (UIStrokeActive == 0) return 0;
  const float width = static_cast<float>(c.Width - d.margins) / static_cast<float>(d.columns);
  const float x0 = static_cast<float>(UIStrokeX - c.X), y0 = static_cast<float>(UIStrokeY - c.Y);
  const float x1 = static_cast<float>(x - c.X), y1 = static_cast<float>(y - c.Y);
  if (!(width > 0.0f) || x0 == x1) return 0;
  const float lo = std::min(x0, x1), hi = std::max(x0, x1);
  const int first = std::max(0, static_cast<int>(std::floor((lo - d.left) / width)));
  const int last = std::min(d.columns - 1, static_cast<int>(std::floor((hi - d.left) / width)));
  int changed = 0;
  for (int k = first; k <= last; k++) {
    const float cx = d.left + (static_cast<float>(k) + 0.5f) * width;
    if (!(cx > lo && cx < hi)) continue;
    const float cy = y0 + (y1 - y0) * (cx - x0) / (x1 - x0);
    if (cy < 0.0f || cy > static_cast<float>(c.Height)) continue;
    if (d.set(c, cx, cy) == 1) changed = 1;
  }
  return changed;
}

}  // namespace

const TControlStroke StrokeCurve{128, 40.0f, 60, SetCurvePoint};
const TControlStroke StrokeSegmentDraw{128, 0.0f, 0, SetSegmentPoint};
const TControlStroke StrokeKeyAllocation{96, 0.0f, 0, SetAllocation};

int PressCurve(TControl& c, int lx, int ly) {
  return SetCurvePoint(c, static_cast<float>(lx), static_cast<float>(ly)) == 0 ? 0 : 1;
}

int PressSegmentDraw(TControl& c, int lx, int ly) {
  SetSegmentPoint(c, static_cast<float>(lx), static_cast<float>(ly));
  return 1;
}

// The samples the range views draw, so a press never picks one beyond what is shown.

// Whole-voice views: the press picks a sample of the voice for the chosen end of the selection.
int PressWaveSelect(TControl& c, int lx, int /*ly*/) {
  int length = VoiceLength();
  if (length <= 0 || c.Width - 3 <= 0) return 1;
  int step = length / (c.Width - 3);  // whole samples per pixel
  long long pos = static_cast<long long>(step) * lx;
  int sample = static_cast<int>(std::clamp<long long>(pos, 0, length - 1));
  if (SampleEndpoint == 0) {
    c.n_Min = sample;
  } else {
    c.n_Max = sample;
  }
  return 1;
}

// Zoomed views: the press trims the chosen end inside the selected span.
int PressWaveTrim(TControl& c, int lx, int /*ly*/) {
  if (c.Width - 3 <= 0) return 1;
  int span = std::max(0, c.n_Max - c.n_Min);
  int d =
      std::clamp(UITrunc(static_cast<float>(span) / static_cast<float>(c.Width - 3) * static_cast<float>(lx)), 0, span);
  if (SampleEndpoint == 0) {
    c.thumbX = d;
  } else {
    c.thumbY = span - d;
  }
  return 1;
}

int PressNoteChooser(TControl& c, int lx, int ly) {
  int bh = UITrunc(static_cast<float>(c.Height - 2) * 0.66666f);
  float ow = static_cast<float>(c.Width) / 8.0f;
  float kw = ow / 7.0f;
  int oct = std::clamp(UITrunc(static_cast<float>(lx) / ow), 0, 7);
  const float fx = static_cast<float>(lx);
  const float octaveLeft = static_cast<float>(oct) * ow;
  int semitone;
  if (ly < bh) {
    // Summed in this order: rounded otherwise, a press just left of a black-key boundary lands on
    // the next key for some widths.
    int k = UITrunc((fx + kw / 4.0f - octaveLeft) / kw - 1.0f);
    if (k > 1) k = k - 1;
    semitone = SampleCorrectBlackKey[std::clamp(k, 0, 5)];
  } else {
    int w = UITrunc((fx - octaveLeft) / kw);
    semitone = SampleCorrectWhiteKey[std::clamp(w, 0, 6)];
  }
  c.n_Pos = oct * 12 + semitone;
  return 1;
}

int PressKeyAllocation(TControl& c, int lx, int ly) {
  SetAllocation(c, static_cast<float>(lx), static_cast<float>(ly));
  return 1;
}

int PressPatternGrid(TControl& c, int lx, int ly) {
  int steps = std::clamp(c.n_Min * c.n_Max, 1, SongPatternSteps);
  int cw = std::max(1, (c.Width - 9) / steps);
  c.thumbX = std::clamp((lx + 4) / cw, 0, steps - 1);
  int rh = std::max(1, (c.Height - 16) / 8);
  c.thumbY = std::clamp(UITrunc(static_cast<float>(ly) / static_cast<float>(rh)), 0, SongTracks - 1);
  return 1;
}

int PressVoiceBox(TControl& c, int lx, int ly) {
  int rh = std::max(1, (c.Height - 16) / 8);
  int track = std::clamp(ly / rh, 0, SongTracks - 1);
  int voice = std::clamp(UITrunc(static_cast<float>(lx) / (static_cast<float>(c.Width) / 8.0f)), 0, SampleVoices - 1);
  if (SongPattern < 0 || SongPattern >= SongPatterns) return 1;
  SongVoice[SongPattern][track] = static_cast<uint8_t>(voice);
  return 1;
}

int PressSongList(TControl& c, int /*lx*/, int ly) {
  int last = std::clamp(SongSongLength, 0, SongSongStepCount - 1);
  int rowHeight = std::max(1, c.Height / (last + 1));
  SongSongPlayhead = std::clamp(UITrunc(static_cast<float>(ly) / static_cast<float>(rowHeight)), 0, last);
  return 1;
}

int PressSequenceChooser(TControl& c, int lx, int ly) {
  int row = std::clamp(UITrunc(static_cast<float>(ly) / static_cast<float>(std::max(1, c.Height / 4))), 0, 3);
  int col = std::clamp(UITrunc(static_cast<float>(lx) / static_cast<float>(std::max(1, c.Width / 8))), 0, 7);
  c.n_Pos = 8 * row + col;
  return 1;
}

// Four lane bands, each a 20-pixel header over eight track rows: the strip at the left picks a track
// for muting, the right end of a header puts the chosen pattern into that lane of the chosen step.
int PressSequenceLanes(TControl& c, int lx, int ly) {
  int rh = std::max(1, c.Height / 4);
  int lane = std::clamp(ly / rh, 0, SongLanes - 1);
  SongSequencePattern = lane;
  int y2 = ly - 20 - rh * lane;
  SongSequenceMuteVoice = -1;
  if (y2 > -1 && lx < 25) {
    float trackHeight = static_cast<float>(rh - 20) / 8.0f;
    if (trackHeight > 0.0f) {
      SongSequenceMuteVoice = std::clamp(UITrunc(static_cast<float>(y2) / trackHeight), 0, SongTracks - 1);
    }
  } else if (y2 < 0 && lx > c.Width - 30) {
    int a = ControlFind(UICurrentControlPage, SequencePatternRef);
    int b = ControlFind(UICurrentControlPage, SequenceStepRef);
    if (a < 0 || b < 0) return 1;
    int pattern = UIPageData[a].n_Pos;
    int step = UIPageData[b].n_Pos;
    if (SongSequence < 0 || SongSequence >= SongSequences) return 1;
    if (step < 0 || step >= SongSequencePositions) return 1;
    if (pattern < 0 || (pattern >= SongPatterns && pattern != SongEmpty)) return 1;
    SongSequencePosition[SongSequence][step][lane] = static_cast<uint8_t>(pattern);
    SongClearMute(SongSequence, step, lane);
  }
  return 1;
}

int PressFileList(TControl& c, int lx, int ly) {
  // Before the list has been drawn its geometry is unknown (the file pages set it to -1).
  if (UIFileCol < 1) return 1;
  int row = (ly - 4) / 14;
  int column = (lx - 4) / 260;
  // Below the last row of a column is no entry; it must not fall into the next column.
  if (row >= UIFileCol) return 1;
  int e = row + 1 + column * UIFileCol;
  if (e < 1 || e > UIFileCount) return 1;
  UICurrentFile = UIFileStart + e - 1;
  if (UICurrentFile > UIFileEnd - UIFileCol && UICurrentFile < UIFileEnd) UIFileStart += UIFileCol;
  if (UICurrentFile > UIFileEnd - 1) UICurrentFile = UIFileEnd - 1;
  if (UICurrentFile < UIFileStart + UIFileCol) UIFileStart = std::max(0, UIFileStart - UIFileCol);
  int count = std::min<int>(UIFileCount, static_cast<int>(UIFileName.size()));
  UICurrentFile = std::min(UICurrentFile, count - 1);
  if (UICurrentFile < 0) return 1;
  SampleFile = UICurrentDir + "/" + UIFileName[UICurrentFile];
  SampleSaveFile = UICurrentSaveDir + "/" + UIFileName[UICurrentFile];
  if (UIClickTime - UIPrevClickTime < 190) {
    int companion = c.thumbX;
    if (companion >= 0 && companion < UIControlCount && UIPageData[companion].PageRef == c.PageRef) {
      UICurrentControl = companion;
      UIControlTrigger = 1;
    }
  }
  return 1;
}

int PressWave3d(TControl& c, int lx, int ly) {
  c.n_Min = lx;
  c.n_Max = ly;
  return 1;
}

int PressTextField(TControl& c, int /*lx*/, int /*ly*/) {
  if (UIInputActive == 4) return 1;
  UIInputText = c.Text == "< None >" ? ">_" : ">" + c.Text + "_";
  if (SongPlaying == 0) UIInputActive = 1;
  UIInputRedrawPage = UICurrentPage;
  UIInputCallPage = UICurrentControlPage;
  UIInputCallControl = UICurrentControl;
  return 1;
}

int ControlAction(int x, int y, int key) {
  if (ControlKeyAction(key) != 0) return 1;
  // A key that the focused control did not take is no press on the current control.
  if (key != -1) return 0;
  if (UICurrentControl < 0 || UICurrentControl >= UIControlCount) return 0;
  TControl& c = UIPageData[UICurrentControl];
  int lx = std::clamp(x - c.X, 0, std::max(0, c.Width));
  int ly = std::clamp(y - c.Y, 0, std::max(0, c.Height));

  const TControlKind* kind = ControlKindOf(c.Control);
  // Buttons and the other kinds without a value of their own: the page handler does the work.
  if (kind == nullptr || kind->press == nullptr) return 1;
  // A drawing control first sets the columns on the way from the drag's last place.
  const int joined = kind->stroke != nullptr ? StrokeColumns(c, *kind->stroke, x, y) : 0;
  const int pressed = kind->press(c, lx, ly);
  return joined != 0 ? 1 : pressed;
}

int ControlStrokeEnd() {
  UIStrokeActive = 0;
  UIStrokeControl = -1;
  return 0;
}

int ControlStrokeAt(int x, int y, int control) {
  UIStrokeActive = 1;
  UIStrokeX = x;
  UIStrokeY = y;
  UIStrokeControl = control;
  return 0;
}

int ControlStrokeLeave(int x, int y) {
  const int i = UIStrokeControl;
  if (UIStrokeActive == 0 || i < 0 || i >= UIControlCount) return 0;
  TControl& c = UIPageData[i];
  if (c.PageRef != UICurrentControlPage) return 0;
  const TControlKind* kind = ControlKindOf(c.Control);
  return kind != nullptr && kind->stroke != nullptr ? StrokeColumns(c, *kind->stroke, x, y) : 0;
}
