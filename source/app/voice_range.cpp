/*
 * Keeps every range control of a page holding one selection: n_Min and n_Max are the selection's
 * ends on the whole-voice handles, the zoomed handles and the loop comparison, while thumbX and
 * thumbY are trims held only by the zoomed pair and the loop comparison. The effective range is
 * n_Min + thumbX to n_Max - thumbY, read from the zoomed handles. PEventsVoiceAllTools dispatches
 * a pressed control by its Ref, and each change goes through the helpers so that all the copies
 * move together. SampleEndpoint, shared by both pages, decides which end the single-end nudges
 * move.
 */
#include "app/voice_range.h"

#include "engine/sample.h"
#include "engine/voice_tools.h"
#include "engine/zero_search.h"
#include "screen/controls.h"
#include "screen/data.h"

namespace {

constexpr int RefMainHandles = 1;
constexpr int RefZoomHandles = 12;
constexpr int RefLoopFind = 200;

constexpr int RefWholeVoice = 10;
constexpr int RefNoSelection = 11;
constexpr int RefStart = 14;
constexpr int RefEnd = 15;
constexpr int RefSegment = 16;
constexpr int RefSegmentStart = 17;
constexpr int RefSegmentEnd = 18;
constexpr int RefMoveLeft = 19;
constexpr int RefMoveRight = 20;
constexpr int RefMoveLeftSeg = 21;
constexpr int RefMoveRightSeg = 22;
constexpr int RefSelectLeft = 23;
constexpr int RefSelectRightSeg = 26;
constexpr int RefSearchStartDown = 401;
constexpr int RefSearchStartUp = 402;
constexpr int RefSearchEndDown = 403;
constexpr int RefSearchEndUp = 404;

bool OnPage(int index, int page) { return index >= 0 && index < UIControlCount && UIPageData[index].PageRef == page; }

// A found control and, where given, the one after it in the table (the view under a handle strip).
template <typename F>
void WithPair(int page, int ref, F f) {
  int i = ControlFind(page, ref);
  if (i < 0) return;
  f(UIPageData[i]);
  // The next table entry is taken only if it belongs to the same page, so the page's last control
  // never reaches into the next page.
  if (OnPage(i + 1, page)) f(UIPageData[i + 1]);
}

// The controls that also hold the trims.
template <typename F>
void ForTrims(int page, F f) {
  WithPair(page, RefZoomHandles, f);
  // The loop comparison (Ref 200) holds trims as well, on the loop page.
  int find = ControlFind(page, RefLoopFind);
  if (find >= 0) f(UIPageData[find]);
}

// Every control holding the selection: the whole-voice handles and view, the zoomed handles and view,
// and the loop comparison where the page has one.
template <typename F>
void ForSelection(int page, F f) {
  WithPair(page, RefMainHandles, f);
  ForTrims(page, f);
}

int VoiceLength() { return VoiceSampleCount(SampleCurrentVoice); }

// Requires both samples and a set SampleOk flag.
bool HasVoice() { return VoiceLength() > 0 && SampleOk[SampleCurrentVoice] != 0; }

// "Start" and "End" show SampleEndpoint, which both pages share, so both pages' marks follow it.
void ShowEndpoint() {
  for (int page : {VoiceToolsPage, VoiceLoopPage}) {
    int start = ControlFind(page, RefStart);
    int end = ControlFind(page, RefEnd);
    if (start >= 0) UIPageData[start].Selected = SampleEndpoint == 0 ? 1 : 0;
    if (end >= 0) UIPageData[end].Selected = SampleEndpoint == 0 ? 0 : 1;
  }
}

// The zero searches: the searched end moves to the hit, the other keeps its effective position and
// the trims are cleared. No end ever passes the other one.
void ZeroSearch(int page, int ref) {
  int first, last;
  // Searches start from the effective range, so existing trims shift where each search begins.
  PEventsEffectiveRange(page, first, last);
  const int v = SampleCurrentVoice;
  if (SampleRangeValid(v, first, last) == 0) return;
  int start = first, end = last;
  int p;
  switch (ref) {
    case RefSearchStartDown:
      // Searches downward from just below the start toward sample 0.
      p = SampleZeroSearch(v, first - 1, 0);
      if (p < 0) return;
      start = p;
      break;
    case RefSearchStartUp:
      // With no sample above the start inside the range, there is nothing to search.
      if (first + 1 > last) return;
      p = SampleZeroSearch(v, first + 1, last);
      if (p < 0) return;
      start = p;
      break;
    case RefSearchEndDown:
      // The end goes to the sample before the hit, so the hit must lie after the start.
      if (last - 1 < first + 1) return;
      p = SampleZeroSearch(v, last - 1, first + 1);
      if (p < 0) return;
      // Example: first 10 and last 100 search from 99 down to 11; a hit at 50 gives end 49, which
      // is never below first because the hit is at least first + 1.
      end = p - 1;
      break;
    default:  // RefSearchEndUp
      // Searches past the current end up to the voice's last sample.
      p = SampleZeroSearch(v, last + 1, VoiceLength() - 1);
      if (p < 0) return;
      end = p - 1;
      break;
  }
  PEventsSetStartEnd(page, start, end);
  // The trims are cleared after the new ends are written; otherwise the old trims would offset the
  // found positions.
  PEventsVoiceResetStartEnd(page, 1, 1);
}

}  // namespace

int PEventsSetStartEnd(int page, int start, int end) {
  ForSelection(page, [&](TControl& c) {
    // -2 leaves an end unchanged, while -1 is written as is, which is how RefNoSelection clears
    // the selection.
    if (start > -2) c.n_Min = start;
    if (end > -2) c.n_Max = end;
  });
  return 0;
}

int PEventsSetSubStartEnd(int page, int subStart, int subEnd) {
  ForTrims(page, [&](TControl& c) {
    if (subStart > -2) c.thumbX = subStart;
    if (subEnd > -2) c.thumbY = subEnd;
  });
  return 0;
}

int PEventsVoiceResetStartEnd(int page, int resetStart, int resetEnd) {
  ForTrims(page, [&](TControl& c) {
    if (resetStart != 0) c.thumbX = 0;
    if (resetEnd != 0) c.thumbY = 0;
  });
  return 0;
}

int PEventsAlterPos(int pos, int delta) {
  // Adds in long long so pos + delta cannot overflow int before clamping; pos 5 with delta -128
  // gives 0.
  long long p = static_cast<long long>(pos) + delta;
  if (p < 0) p = 0;
  // Without a voice, only the lower bound applies.
  if (HasVoice() && p > VoiceLength() - 1) p = VoiceLength() - 1;
  return static_cast<int>(p);
}

int PEventsAlterStartEnd(int page, int dStart, int dEnd) {
  ForSelection(page, [&](TControl& c) {
    c.n_Min = PEventsAlterPos(c.n_Min, dStart);
    c.n_Max = PEventsAlterPos(c.n_Max, dEnd);
  });
  return 0;
}

int PEventsEffectiveRange(int page, int& first, int& last) {
  first = last = -1;
  int i = ControlFind(page, RefZoomHandles);
  if (i < 0) return 0;
  const TControl& c = UIPageData[i];
  // Example: n_Min 100, thumbX 20, n_Max 500 and thumbY 30 give 120 to 470.
  first = c.n_Min + c.thumbX;
  last = c.n_Max - c.thumbY;
  return 1;
}

int PEventsVoiceAllTools(int control) {
  if (control < 0 || control >= UIControlCount) return 0;
  const int page = UICurrentControlPage;
  TControl& c = UIPageData[control];
  const int ref = c.Ref;
  const int length = VoiceLength();
  const int segStart = UICurrentSegment * SampleSegmentSize;
  // The main handles' values are read before any change; they are -1 when the page lacks that
  // control, so the left moves then do nothing.
  const int main = ControlFind(page, RefMainHandles);
  const int mainMin = main >= 0 ? UIPageData[main].n_Min : -1;
  const int mainMax = main >= 0 ? UIPageData[main].n_Max : -1;

  switch (ref) {
    case 1:
    // Dragging either whole-voice strip copies its ends to every range control.
    case 2: PEventsSetStartEnd(page, c.n_Min, c.n_Max); break;
    case 12:
    // Dragged trims are copied to the zoomed pair and the loop comparison.
    case 13: PEventsSetSubStartEnd(page, c.thumbX, c.thumbY); break;
    case RefWholeVoice:
      PEventsVoiceResetStartEnd(page, 1, 1);
      if (HasVoice()) PEventsSetStartEnd(page, 0, length - 1);
      break;
    case RefNoSelection:
      PEventsVoiceResetStartEnd(page, 1, 1);
      PEventsSetStartEnd(page, -1, -1);
      break;
    case RefStart:
    case RefEnd:
      SampleEndpoint = ref == RefStart ? 0 : 1;
      ShowEndpoint();
      return 0;
    case RefSegment:
      PEventsVoiceResetStartEnd(page, 1, 1);
      // Segment k spans k * SampleSegmentSize through the next SampleSegmentSize - 1 samples.
      PEventsSetStartEnd(page, segStart, segStart + SampleSegmentSize - 1);
      break;
    case RefSegmentStart:
      PEventsVoiceResetStartEnd(page, 1, 0);
      PEventsSetStartEnd(page, segStart, -2);
      break;
    case RefSegmentEnd:
      PEventsVoiceResetStartEnd(page, 0, 1);
      PEventsSetStartEnd(page, -2, segStart + SampleSegmentSize - 1);
      break;
    case RefMoveLeft:
      // Requires start > 0 so both ends shift together; a start clamped at 0 would leave only the
      // end moving and shrink the range.
      if (mainMin > 0) PEventsAlterStartEnd(page, -1, -1);
      break;
    case RefMoveRight:
      if (HasVoice() && mainMax < length - 2) PEventsAlterStartEnd(page, 1, 1);
      break;
    case RefMoveLeftSeg:
      // Moves only while the start is above 127, so a 128-sample step keeps the range's length.
      if (mainMin > 127) PEventsAlterStartEnd(page, -128, -128);
      break;
    case RefMoveRightSeg:
      if (HasVoice() && mainMax < length - 127) PEventsAlterStartEnd(page, 128, 128);
      break;
    case RefSearchStartDown:
    case RefSearchStartUp:
    case RefSearchEndDown:
    case RefSearchEndUp: ZeroSearch(page, ref); break;
    default:
      if (ref >= RefSelectLeft && ref <= RefSelectRightSeg) {
        // Refs 23 to 26 give -1, +1, -128 and +128, applied to the end chosen by SampleEndpoint (0
        // means the start).
        static const int deltas[] = {-1, 1, -128, 128};
        const int d = deltas[ref - RefSelectLeft];
        if (SampleEndpoint == 0) {
          PEventsAlterStartEnd(page, d, 0);
        } else {
          PEventsAlterStartEnd(page, 0, d);
        }
      }
      break;
  }
  // Refs below 30 and above 400 (the range controls and the zero searches) report 1; Refs 30 to
  // 400 are left to the page handler.
  return (ref < 30 || ref > 400) ? 1 : 0;
}
