// Handlers of the view pages and of the allocation page.
#include "app/view_pages.h"

#include <algorithm>

#include "app/page_controls.h"
#include "app/page_switching.h"
#include "engine/sample.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/page_ids.h"

namespace {

// The two rotatable 3-D pages; ShowOnBothPages walks them so both faders show the same value.
constexpr int Wave3dPages[] = {Wave3dFirstPage, Wave3dSecondPage};
constexpr int SpacingRef = 11;
constexpr int ZoomRef = 12;

// Guards the voice index before SampleChannelNote[v] is read or written: only 0 to 8 pass.
bool KeyMapVoice(int v) { return v >= 0 && v < 9; }
bool MapNote(int n) { return n >= 0 && n < SampleNoteCount; }

// Both rotatable views share one spacing and one zoom: each page's fader shows the value in force.
void ShowOnBothPages(int ref, int value) {
  for (int page : Wave3dPages)
    if (TControl* fader = PageControl(page, ref, GuiHFader)) fader->n_Pos = value;
}

}  // namespace

int PEventsViewWave(int) {
  UIRedraw();
  return 0;
}

int PEventsView2d(int) {
  const int v = SampleCurrentVoice;
  // An empty slot or an out-of-range voice index returns without a redraw.
  if (v < 0 || v >= SampleVoices || SampleOk[v] == 0) return 0;
  UIRedraw();
  return 0;
}

int PEventsView3d(int control) {
  if (!PageControlValid(control)) return 0;
  const TControl& c = UIPageData[control];
  // Refs 1 and 2 act as a radio pair: only the pressed one ends up selected, and UIDisplayType
  // takes its Ref.
  if (c.Ref == 1 || c.Ref == 2) {
    const int normal = ControlFind(c.PageRef, 1);
    const int filled = ControlFind(c.PageRef, 2);
    if (PageControlValid(normal)) UIPageData[normal].Selected = c.Ref == 1 ? 1 : 0;
    if (PageControlValid(filled)) UIPageData[filled].Selected = c.Ref == 2 ? 1 : 0;
    UIDisplayType = c.Ref;
  }
  UIRedraw();
  return 0;
}

int PEventsViewSegment(int control, int offset) {
  if (!PageControlValid(control)) return 0;
  const TControl& c = UIPageData[control];
  if (c.Ref > 0 && c.Ref < 65) {
    const int page = c.PageRef;
    // Scans from UIPageStart[page] through UIPageStart[page] + UIPageEnd[page], stopping at the
    // first invalid index; only thumbnails (Refs 1 to 64) are toggled.
    for (int i = UIPageStart[page]; i <= UIPageStart[page] + UIPageEnd[page] && PageControlValid(i); i++) {
      TControl& t = UIPageData[i];
      if (t.Ref > 0 && t.Ref < 65) t.Selected = i == control ? 1 : 0;
    }
    // Example: offset 63 with Ref 1 gives segment 64, and offset -1 with Ref 1 gives segment 0;
    // the clamp keeps the result below SampleSegments.
    UICurrentSegment = std::clamp(c.Ref + offset, 0, SampleSegments - 1);
  }
  UIRedraw();
  return 0;
}

int PEventsVoiceAllocate(int control) {
  if (!PageControlValid(control)) return 0;
  const TControl& c = UIPageData[control];
  const int v = SampleCurrentVoice;
  // The grid's n_Pos is the chosen key column, and the chooser's n_Pos is the note written into
  // it; both are bounds-checked first.
  if (c.Ref == 30 && c.Control == GuiPianoButton) {  // the note chooser (not the title), then the grid
    const TControl* grid = PageNeighbour(control, 1, GuiChannelAlloc);
    if (grid != nullptr && KeyMapVoice(v) && MapNote(grid->n_Pos) && MapNote(c.n_Pos))
      SampleChannelNote[v][grid->n_Pos] = static_cast<uint8_t>(c.n_Pos);
  } else if (c.Ref == 31 && c.Control == GuiChannelAlloc) {  // the grid, after the chooser
    TControl* chooser = PageNeighbour(control, -1, GuiPianoButton);
    if (chooser != nullptr && KeyMapVoice(v) && MapNote(c.n_Pos)) {
      chooser->n_Pos = SampleChannelNote[v][c.n_Pos];
      // The chooser's n_Min is set to the grid's column index.
      chooser->n_Min = c.n_Pos;
    }
  }
  UIRedraw();
  return 0;
}

int PEventsViewTrue3d(int control) {
  if (!PageControlValid(control)) return 0;
  const TControl& c = UIPageData[control];
  if (c.Control == GuiHFader && (c.Ref == SpacingRef || c.Ref == ZoomRef)) {
    // Clamps between the two bounds whichever order they are in; for example, n_Min 10, n_Max 1
    // and n_Pos 20 give 10.
    const int value = std::clamp(c.n_Pos, std::min(c.n_Min, c.n_Max), std::max(c.n_Min, c.n_Max));
    (c.Ref == SpacingRef ? UI3dRes : UI3dZoom) = value;
    ShowOnBothPages(c.Ref, value);
  }
  UIRedraw();
  return 0;
}
