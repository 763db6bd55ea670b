// The harmonic page shows the stored levels of one segment: its 48 faders and its segment view are
// reloaded whenever the current voice or segment changes, so the faders never show another segment's
// levels.
#include "engine/sample.h"
#include "screen/control_input.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/page_ids.h"

int UIChangeHarmonics() {
  int v = SampleCurrentVoice;
  int s = UICurrentSegment;
  if (v < 0 || v >= SampleVoices || s < 0 || s >= SampleSegments) return 0;
  for (int h = 1; h <= SampleHarmonicCount; h++) {
    int i = ControlFind(HarmonicPage, h);
    if (i >= 0) UIPageData[i].n_Pos = SampleHarmonics[v][s][h];
  }
  int view = ControlFind(HarmonicPage, HarmonicSegmentViewRef);
  if (view >= 0) UIPageData[view].n_Pos = s;
  return 0;
}
