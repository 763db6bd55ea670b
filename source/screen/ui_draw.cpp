/*
 * Paints the page area. UIDrawPage clears the area, records the shown control page and passes it
 * to UIDrawPageTrue. UIDrawPageTrue walks that page's slice of UIPageData and hands each control
 * to the painter registered for its kind. Focus is found by comparing a control's ControlRef with
 * the entry for the current page and the shown sub-page.
 */
#include "screen/ui_draw.h"

#include "engine/sample.h"
#include "screen/color.h"
#include "screen/control_input.h"
#include "screen/control_kinds.h"
#include "screen/data.h"
#include "screen/graphics.h"
#include "screen/layout.h"
#include "screen/page_ids.h"

namespace {

bool ValidControlPage(int page) { return page >= 1 && page < UIMaxControlPages; }

}  // namespace

int UIControlFocused(const TControl& c) {
  // Pages outside 0..9 are never looked up in UIPageControl, so on them no control reports focus.
  if (UICurrentPage < 0 || UICurrentPage > 9) return 0;
  return c.ControlRef == UIPageControl[UICurrentPage][ShownSubPage()] ? 1 : 0;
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
  // UIPageEnd is the last control's offset from UIPageStart, so i runs to n inclusive. For
  // example, a start of 40 and an end of 5 paint entries 40..45. The loop also stops at the end of
  // the table.
  const int n = UIPageEnd[page];
  for (int i = 0; i <= n && first + i < UIMaxControls; i++) {
    TControl& c = UIPageData[first + i];
    // Alpha goes back to 1 after each disabled control, so half opacity never carries over to the
    // next one.
    if (c.Enabled == 0) SetAlpha(0.5f);
    UIDrawControl(c);
    if (c.Enabled == 0) SetAlpha(1.0f);
  }
  return 0;
}

int UIDrawControl(TControl& c) {
  const TControlKind* kind = ControlKindOf(c.Control);
  if (kind != nullptr && kind->paint != nullptr) kind->paint(c);
  return 0;
}
