#include "app/page_switching.h"

#include <string>

#include "app/song_pages.h"
#include "app/voice_range.h"
#include "engine/sample.h"
#include "platform.h"
#include "screen/color.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/graphics.h"
#include "screen/layout.h"
#include "screen/page_ids.h"
#include "screen/ui_draw.h"

int UIPrevPage = 0;
int UIMenuShown = 0;
std::string UITitleMessage;

namespace {

bool ValidMain(int page) { return page >= 0 && page < 10; }

// The note chooser of the allocation page shows the note mapped to the key column picked in the
// channel-allocation map just after it, for the voice now current.
void RefreshNoteChooser() {
  int alloc = ControlFind(AllocPage, AllocMapRef);
  if (alloc < 1) return;
  const TControl& c = UIPageData[alloc];
  if (c.n_Pos < 0 || c.n_Pos >= 108) return;
  if (SampleCurrentVoice < 0 || SampleCurrentVoice >= 9) return;
  TControl& chooser = UIPageData[alloc - 1];
  chooser.n_Pos = SampleChannelNote[SampleCurrentVoice][c.n_Pos];
  chooser.n_Min = c.n_Pos;
}

bool ValidVoice(int v) { return v >= 0 && v < 8; }

// Set once the first page has been drawn: from then on a redraw always has a page to show, also when
// the handler that asks for it was reached without a current control (a key on the Home page).
bool PageShown = false;

}  // namespace

int UISwitchPage(int page) {
  if (!ValidMain(page) || UIPageMain[page].empty()) return 0;
  RefreshNoteChooser();
  UISwitchSubPage(page, UISubPages[page], 0);
  // Set only now, so everything drawn above still sees the page that was shown before.
  UIPrevPage = UICurrentPage;
  UICurrentPage = page;
  return 0;
}

int UISwitchSubPage(int page, int sub, int /*flag*/) {
  if (!ValidMain(page)) return 0;
  SetColor(25, 25, 25);
  DrawRect(0, UIRowStart - 4, UIWidth, 2 * UIRowHeight + 4);
  if (UIMenuShown != 0) {
    UIDrawPianoRaw(3, UIHeight - 2 * UIRowHeight, UIWidth - 24 - UIWidth10, 2 * UIRowHeight, SampleOctave);
    UIDrawPageButton(0, 9, "", "Oct Up", 0);
    UIDrawPageButton(1, 9, "", "Oct Down", 0);
  } else {
    for (int i = 0; i < 10; i++) UIDrawPageButton(0, i, UIFunction[i], UIPageMain[i], 0);
    UIDrawPageButton(0, page, UIFunction[page], UIPageMain[page], 1);
  }
  if (sub == -1) sub = 0;
  // A column past the last one (a press at the far right of the menu row) is no sub-page either.
  if (sub < 0 || sub > 9 || UIPageSub[page][sub].empty()) return 0;
  if (UIMenuShown == 0) {
    for (int i = 0; i < 10; i++) UIDrawPageButton(1, i, UISubFunc[i], UIPageSub[page][i], 0);
    UIDrawPageButton(1, sub, UISubFunc[sub], UIPageSub[page][sub], 1);
  }
  UISubPages[page] = sub;
  SongLeavePage(UIPageRef[page][sub]);
  UIDrawTitleBar(page);
  UIDrawPage(UIPageRef[page][sub]);
  Flip(-1);
  PageShown = true;
  return 0;
}

int UIRedraw() {
  if (!PageShown) return 0;
  if (!ValidMain(UICurrentPage)) return 0;
  int sub = UISubPages[UICurrentPage];
  if (sub < 0 || sub > 9) sub = 0;
  int controlPage = UIPageRef[UICurrentPage][sub];
  if (controlPage < 0 || controlPage >= 100) return 0;
  UISwitchPage(UIPageReverse[controlPage]);
  return 0;
}

int UIDrawTitleBar(int page) {
  if (!ValidMain(page)) return 0;
  int sub = UISubPages[page];
  if (sub < 0 || sub > 9) sub = 0;
  const std::string& subName = UIPageSub[page][sub];
  const int top1 = static_cast<int>(UIRowHeight / 1.8);
  const int top2 = static_cast<int>(UIRowHeight * 1.05);
  const int top3 = static_cast<int>(UIRowHeight * 1.5);

  SetColor(0, 0, 0);
  DrawRect(0, 0, UIWidth, UIRowHeight / 2);
  UIColLo.SetFG();
  DrawRect(0, UIRowHeight / 2, UIWidth, UIRowHeight * 1.5f);

  UICol.SetFG();
  UIDrawBox(0, UIRowHeight / 2, UIWidth - 1, top3);
  DrawLine(0, 2 * UIRowHeight + 1, UIWidth, 2 * UIRowHeight + 1);
  DrawText("CORVANE", 2, 1);
  // Left of the page title, which is centred and never wide enough to reach it.
  if (!UITitleMessage.empty()) DrawText(UITitleMessage, 2 + TextWidth("CORVANE   "), 1);

  std::string title = "***  " + UIPageMain[page];
  if (!subName.empty()) title += " : " + subName;
  title += "  ***";
  DrawText(title, (UIWidth - TextWidth(title)) / 2, 1);

  std::string keys = "Page: " + UIFunction[page];
  keys += subName.empty() ? std::string("  ") : "," + UISubFunc[sub];
  DrawText(keys, UIWidth - TextWidth(keys) - 2, 1);

  const int w = TextWidth(keys) + 5;
  DrawLine(UIWidth - w, 0, UIWidth - w, 2 * UIRowHeight);
  // A number outside the eight slots shows as no voice.
  DrawText("Voice..." + (ValidVoice(SampleCurrentVoice) ? std::to_string(SampleCurrentVoice + 1) : std::string()),
           UIWidth - w + 3, top1);

  if (UIMenuShown != 0) {
    UIDrawGuiButton(3, top2, 210, UIRowHeight - 4, "Activate Menu", 0, 0, UIColLo, UICol, UIColHi);
  } else {
    DrawText("Octave......" + std::to_string(SampleOctave), 4, top1);
    UIDrawPianoRaw(3, top2, 210, UIRowHeight - 4, SampleOctave);
  }

  UIVoiceX = UIWidth - w;
  UIVoiceY = top2;
  UIVoiceWidth = w / 4;
  UIVoiceHeight = top2 - top1;
  for (int row = 0; row < 2; row++) {
    for (int col = 0; col < 4; col++) {
      int k = 4 * row + col;
      UIDrawGuiButton(UIVoiceX + col * UIVoiceWidth, UIVoiceY + row * UIVoiceHeight, UIVoiceWidth, UIVoiceHeight,
                      std::to_string(k + 1), k == SampleCurrentVoice ? 1 : 0, 0, UIColLo, UICol, UIColHi);
    }
  }

  if (!ValidVoice(SampleCurrentVoice) || !Sample[SampleCurrentVoice]) return 0;
  const TAudioSample& s = Sample[SampleCurrentVoice];
  UICol.SetFG();
  DrawText("Sample....." + SampleName[SampleCurrentVoice], 228, top1);
  DrawText("Length....." + std::to_string(2LL * s->length), 228, top2);
  const std::string format = (s->format >= 0 && s->format < 7) ? SampleFormat[s->format] : std::string();
  DrawText("Format....." + format, 500, top2);
  DrawText("Segment...." + std::to_string(UICurrentSegment), 228, top3);

  UIDrawGuiHFader(350, top3, UIVoiceX - 390 - UIVoiceHeight, UIVoiceHeight, 20, 0, 127, 127, UICurrentSegment, 0, 1,
                  UIColLo, UICol);
  UIDrawGuiButton(UIVoiceX - 20 - UIVoiceHeight, top3, UIVoiceHeight, UIVoiceHeight, ">", 0, 0, UIColLo, UICol,
                  UIColHi);
  UIDrawGuiButton(UIVoiceX - 20 - 2 * UIVoiceHeight, top3, UIVoiceHeight, UIVoiceHeight, "<", 0, 0, UIColLo, UICol,
                  UIColHi);
  return 0;
}

int UIReportEditFailure() {
  if (SampleEditError.empty() && SampleNotDone.empty()) return 0;
  if (!SampleEditError.empty()) {
    PrintError("Corvane did not edit the voice: " + SampleEditError);
    UITitleMessage = SampleEditError;
  } else if (UITitleMessage != SampleNoMemory) {
    // Once an event, and once while the title bar still says it: steps that keep finding no memory
    // (a song playing on) do not fill standard error.
    PrintError("Corvane did not " + SampleNotDone + ": " + SampleNoMemory);
    UITitleMessage = SampleNoMemory;
  }
  SampleEditError.clear();
  SampleNotDone.clear();
  UIRedraw();
  return 1;
}
