// Reaching the controls of a page from a handler: handlers address the controls they read and write
// by their place next to the control pressed or by Ref, so each lookup checks the kind it expects on
// the same page before it hands the control out; a changed table then loses a button, not memory.
#pragma once

#include "screen/controls.h"

inline bool PageControlValid(int control) { return control >= 0 && control < UIControlCount; }

// The control of `page` with `ref`, the first of that Ref in table order, as ControlFind finds it.
inline TControl* PageFind(int page, int ref) {
  const int i = ControlFind(page, ref);
  return PageControlValid(i) ? &UIPageData[i] : nullptr;
}

// The control `offset` places from `control` when it is of `kind` and on the same control page.
inline TControl* PageNeighbour(int control, int offset, int kind) {
  const int i = control + offset;
  if (!PageControlValid(control) || !PageControlValid(i)) return nullptr;
  TControl& n = UIPageData[i];
  if (n.PageRef != UIPageData[control].PageRef || n.Control != kind) return nullptr;
  return &n;
}

// The control of `page` with `ref` and of `kind` (a Ref alone can name two controls of a page).
inline TControl* PageControl(int page, int ref, int kind) {
  if (page < 1 || page >= UIMaxControlPages || UIPageStart[page] < 0) return nullptr;
  for (int i = UIPageStart[page]; i <= UIPageStart[page] + UIPageEnd[page] && PageControlValid(i); i++) {
    TControl& c = UIPageData[i];
    if (c.Ref == ref && c.Control == kind) return &c;
  }
  return nullptr;
}
