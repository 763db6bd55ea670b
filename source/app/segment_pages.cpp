// The Segment main page's handlers. Every page addresses the controls it reads and writes by their
// position next to the control pressed (page_controls.h checks each one's kind and page).
#include "app/segment_pages.h"

#include <string>

#include "app/page_controls.h"
#include "app/page_switching.h"
#include "engine/envelope.h"
#include "engine/sample.h"
#include "engine/segment_tools.h"
#include "engine/voice_tools.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/page_ids.h"

int SegmentClipboardFull = 0;
int SegmentWorkspaceFull = 0;

namespace {

constexpr int RangeViewRef = 5;
constexpr int MergeRangeRef = 13;

int Voice() { return SampleCurrentVoice; }

int Segment() { return UICurrentSegment; }

// The first sample of segment `seg` lies inside the current voice.
bool SegmentStartsInVoice(int seg) {
  if (seg < 0 || seg >= SampleSegments) return false;
  return static_cast<long long>(seg) * SampleSegmentSize < VoiceSampleCount(Voice());
}

// All 128 samples of segment `seg` lie inside the current voice (what the envelope workspace needs).
bool SegmentWholeInVoice(int seg) {
  if (seg < 0 || seg >= SampleSegments) return false;
  return (static_cast<long long>(seg) + 1) * SampleSegmentSize <= VoiceSampleCount(Voice());
}

// A run the user has chosen: both ends set, in order, and its end inside the voice. Anything else is
// no request at all; clipping an unset -1 to 0 would act on segments nobody picked.
bool RunChosen(int first, int last) { return first >= 0 && last >= 0 && first <= last && SegmentStartsInVoice(last); }

// Whole segments first..last: from the first sample of `first` to the last sample of `last`.
int ReverseRun(int first, int last) {
  return SampleVoiceReverse(Voice(), first * SampleSegmentSize, last * SampleSegmentSize + SampleSegmentSize - 1);
}

enum class RunTool { Merge, Duplicate, Reverse };

// Pages 13, 23 and 24: label, start view, "Set start", label, end view, "Set end", range view,
// "Compute".
int RunPage(int control, RunTool tool) {
  if (!PageControlValid(control)) return 0;
  TControl& c = UIPageData[control];
  const int s = Segment();
  switch (c.Ref) {
    case 2: {  // "Set start"
      c.Text = "Start Segment: " + std::to_string(s);
      if (TControl* view = PageNeighbour(control, -1, GuiWave2d)) view->n_Pos = s;
      if (TControl* range = PageNeighbour(control, 4, GuiWave3dRange)) range->n_Min = s;
      break;
    }
    case 4: {  // "Set end"
      c.Text = "End Segment: " + std::to_string(s);
      if (TControl* view = PageNeighbour(control, -1, GuiWave2d)) view->n_Pos = s;
      if (TControl* range = PageNeighbour(control, 1, GuiWave3dRange)) range->n_Max = s;
      break;
    }
    case 6: {  // "Compute"
      TControl* range = PageNeighbour(control, -1, GuiWave3dRange);
      if (range == nullptr || !RunChosen(range->n_Min, range->n_Max)) break;
      if (tool == RunTool::Merge) SampleRangeMerge(Voice(), range->n_Min, range->n_Max);
      if (tool == RunTool::Duplicate) SampleRangeDuplicate(Voice(), range->n_Min, range->n_Max, s);
      if (tool == RunTool::Reverse) ReverseRun(range->n_Min, range->n_Max);
      break;
    }
    default: break;
  }
  UIRedraw();
  return 0;
}

// The tools page holds its run in "Merge Range" and shows it in its range view (found by kind: it
// shares Ref 5 with "Normalize Segment").
void SetToolsRunEnd(int page, bool start, int s) {
  if (TControl* run = PageControl(page, MergeRangeRef, GuiButton)) (start ? run->n_Min : run->n_Max) = s;
  if (TControl* range = PageControl(page, RangeViewRef, GuiWave3dRange)) (start ? range->n_Min : range->n_Max) = s;
}

void ToolsRun(int ref, int page) {
  TControl* run = PageControl(page, MergeRangeRef, GuiButton);
  if (run == nullptr || !RunChosen(run->n_Min, run->n_Max)) return;
  const int v = Voice();
  const int first = run->n_Min;
  const int last = run->n_Max;
  switch (ref) {
    case 13: SampleRangeMerge(v, first, last); break;
    case 14: SampleRangeZero(v, first, last); break;
    case 15: SampleRangeDuplicate(v, first, last, Segment()); break;
    case 16: ReverseRun(first, last); break;
    case 17: SampleRangeCopy(v, first, last); break;
    case 18: SampleRangePaste(v, Segment()); break;
    default: break;
  }
}

// "Use This Segment" and "Apply To Segment" of the volume, draw and repair pages.
void Workspace(int ref) {
  const int s = Segment();
  if (ref == 30) {
    if (!SegmentWholeInVoice(s)) return;
    SampleVolumeCopy(Voice(), s);
    SegmentWorkspaceFull = 1;
  } else if (ref == 31) {
    if (SegmentWorkspaceFull == 0) return;
    SampleVolumePaste(Voice(), s);
  }
}

// A fader of the volume or repair page shows its value on the meter right after it.
void ShowOnMeter(int control) {
  if (TControl* meter = PageNeighbour(control, 1, GuiVolumeMeter)) meter->n_Pos = UIPageData[control].n_Pos;
}

}  // namespace

int SegmentPagesSetup() {
  SetToolsRunEnd(SegmentToolsPage, true, -1);
  SetToolsRunEnd(SegmentToolsPage, false, -1);
  return 0;
}

int PEventsSegmentMerge(int control) { return RunPage(control, RunTool::Merge); }

int PEventsSegmentDuplicate(int control) { return RunPage(control, RunTool::Duplicate); }

int PEventsSegmentReverse(int control) { return RunPage(control, RunTool::Reverse); }

int PEventsSegmentTools(int control) {
  if (!PageControlValid(control)) return 0;
  const TControl& c = UIPageData[control];
  const int v = Voice();
  const int s = Segment();
  switch (c.Ref) {
    case 2: SampleSegmentZero(v, s); break;
    case 3: SampleSegmentDelete(v, s); break;
    case 4: SampleSegmentInsert(v, s); break;
    case 5: SampleRangeNormalize(v, s * SampleSegmentSize, s * SampleSegmentSize + SampleSegmentSize - 1); break;
    case 6: SampleSegmentFlip(v, s); break;
    case 7: SampleSegmentReverse(v, s); break;
    case 8:
      if (!SegmentStartsInVoice(s)) break;
      SampleSegmentCopy(v, s);
      SegmentClipboardFull = 1;
      break;
    case 9:
      if (SegmentClipboardFull != 0) SampleSegmentPaste(v, s);
      break;
    case 10:
      if (SegmentClipboardFull != 0) SampleSegmentShift(v, s, c.n_Pos);
      break;
    case 11: SetToolsRunEnd(c.PageRef, true, s); break;
    case 12: SetToolsRunEnd(c.PageRef, false, s); break;
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18: ToolsRun(c.Ref, c.PageRef); break;
    default: break;
  }
  UIRedraw();
  return 0;
}

int PEventsSegmentVolume(int control) {
  if (!PageControlValid(control)) return 0;
  const TControl& c = UIPageData[control];
  switch (c.Ref) {
    case 10:
    case 11:
    case 20:
    case 21: {
      // The four faders by their places from the start fader: start +0, end +2, reduce +4, boost +7.
      int first = ControlFind(c.PageRef, 10);
      const TControl* start = PageNeighbour(first, 0, GuiVFader);
      const TControl* end = PageNeighbour(first, 2, GuiVFader);
      const TControl* reduce = PageNeighbour(first, 4, GuiVFader);
      const TControl* boost = PageNeighbour(first, 7, GuiVFader);
      if (start && end && reduce && boost) SampleVolumeCompute(start->n_Pos, end->n_Pos, reduce->n_Pos, boost->n_Pos);
      if (c.Ref == 20 || c.Ref == 21) ShowOnMeter(control);
      break;
    }
    case 30:
    case 31: Workspace(c.Ref); break;
    default: break;
  }
  UIRedraw();
  return 0;
}

int PEventsSegmentDraw(int control) {
  if (!PageControlValid(control)) return 0;
  const TControl& c = UIPageData[control];
  if (c.Ref == 21) SegmentWorkspaceFull = 1;  // the stroke itself was written by the press
  if (c.Ref == 30 || c.Ref == 31) Workspace(c.Ref);
  UIRedraw();
  return 0;
}

int PEventsSegmentRepair(int control) {
  if (!PageControlValid(control)) return 0;
  const TControl& c = UIPageData[control];
  switch (c.Ref) {
    case 20:
      ShowOnMeter(control);
      SampleVolumeRepairClip(static_cast<float>(c.n_Pos));
      break;
    case 22:
      ShowOnMeter(control);
      SampleVolumeRepairSmooth(static_cast<float>(c.n_Pos), SampleSmoothPower);
      break;
    case 24:
    case 25:
    case 26:
    case 27: {
      int first = ControlFind(c.PageRef, 24);
      for (int k = 0; k < 4; k++)
        if (TControl* b = PageNeighbour(first, k, GuiButton)) b->Selected = first + k == control ? 1 : 0;
      if (control - first < 0 || control - first > 3) break;
      SampleSmoothPower = static_cast<uint8_t>(control - first);
      if (const TControl* smooth = PageControl(c.PageRef, 22, GuiVFader))
        SampleVolumeRepairSmooth(static_cast<float>(smooth->n_Pos), SampleSmoothPower);
      break;
    }
    case 30:
    case 31: Workspace(c.Ref); break;
    default: break;
  }
  UIRedraw();
  return 0;
}
