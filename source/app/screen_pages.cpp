#include "app/screen_pages.h"

#include "app/page_switching.h"
#include "platform.h"
#include "screen/color.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/layout.h"
#include "screen/page_ids.h"

namespace {

struct ScreenSize {
  int width, height;
};
constexpr ScreenSize ScreenSizes[8] = {{0, 0},      {800, 600},   {1024, 720}, {1152, 720},
                                       {1280, 800}, {1280, 1024}, {1440, 900}, {1680, 1050}};

bool ValidRes(int res) { return res >= 1 && res <= 7; }

}  // namespace

int UISetScreen(int res) {
  if (!ValidRes(res)) return 0;
  UISetWindow(ScreenSizes[res].width, ScreenSizes[res].height);
  // Without a window nothing can be seen or operated, and the program would run on unseen for ever.
  if (GraphicsWidth() == 0) RuntimeError("Corvane cannot open its window: " + GraphicsError());
  return 0;
}

int UIResetScreen(int res) {
  // Start-up maps any stored number outside 1..7 to a valid one; ignore such a number here too
  // rather than leave the screen page with no size selected.
  if (!ValidRes(res)) return 0;
  UIScreenRes = res;
  int first = ControlFind(ScreenPage, ScreenFirstSizeRef);
  if (first < 0) return 0;
  for (int k = 0; k < 7 && first + k < UIControlCount; k++) UIPageData[first + k].Selected = 0;
  if (first + res - 1 < UIControlCount) UIPageData[first + res - 1].Selected = 1;
  return 0;
}

int PEventsScreen(int control) {
  if (control < 0 || control >= UIControlCount) return 0;
  int res = UIPageData[control].Ref;
  if (!ValidRes(res)) return 0;
  EndGraphics();
  UISetScreen(res);
  ControlUISetup();
  UIResetScreen(res);
  UISwitchPage(HomeMainPage);
  return 0;
}

int PEventsColor(int control) {
  if (control < 0 || control >= UIControlCount) return 0;
  const TControl& c = UIPageData[control];
  int faders = ControlFind(ColourPage, ColourRedFaderRef);
  if (faders < 0 || faders + 2 >= UIControlCount) return 0;
  TControl& red = UIPageData[faders];
  TControl& green = UIPageData[faders + 1];
  TControl& blue = UIPageData[faders + 2];
  int r, g, b;
  if (c.Ref < 20) {  // a swatch
    r = c.RCol;
    g = c.GCol;
    b = c.BCol;
    UISetWindowColor(r, g, b);
    red.n_Pos = r;
    green.n_Pos = g;
    blue.n_Pos = b;
  } else {
    r = red.n_Pos;
    g = green.n_Pos;
    b = blue.n_Pos;
    UISetWindowColor(r, g, b);
  }
  int preview = ControlFind(ColourPage, ColourPreviewRef);
  if (preview >= 0) {
    UIPageData[preview].RCol = r;
    UIPageData[preview].GCol = g;
    UIPageData[preview].BCol = b;
  }
  UIRedraw();
  return 0;
}
