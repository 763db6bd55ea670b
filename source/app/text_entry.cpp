#include "app/text_entry.h"

#include <string>

#include "app/dispatch.h"
#include "app/page_switching.h"
#include "platform.h"
#include "screen/control_input.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/layout.h"
#include "screen/page_ids.h"
#include "screen/ui_draw.h"

namespace {

// Names longer than this are refused key by key: no page stores or shows more.
constexpr size_t MaxTypedChars = 255;

// The edit line is the prompt ">", the text and the cursor "_".
void Insert(char ch) {
  if (UIInputText.size() >= MaxTypedChars + 2) return;
  if (!UIInputText.empty()) UIInputText.pop_back();
  UIInputText += ch;
  UIInputText += '_';
}

void Accept() {
  UIInputActive = 0;
  std::string text = UIInputText;
  if (!text.empty()) text.pop_back();           // the cursor
  if (!text.empty()) text.erase(text.begin());  // the prompt
  UIInputText = text.empty() ? std::string("< None >") : text;
  int field = UIInputCallControl;
  if (field >= 0 && field < UIControlCount) UIPageData[field].Text = UIInputText;
  UISwitchPage(UIInputRedrawPage);
  UICurrentControl = field;
  UIInputActive = 4;
  PEDoControl(field, UICurrentControlPage, -1, -1);
  // The field's page takes the text and ends the entry. A page that does not (no handler for it)
  // must not leave every later press going to a keyboard that is no longer shown.
  if (UIInputActive == 4) UIInputActive = 0;
}

void Cancel() {
  UIInputText = ">_";
  UIInputActive = 0;
  UISwitchPage(UIInputRedrawPage);
}

}  // namespace

int PEventsInput(int control, int key) {
  if (key == -1 && control >= 0 && control < UIControlCount) key = UIPageData[control].Ref;

  if (UIInputActive == 1 || UIInputActive == 2) {
    // The page underneath is dimmed on the first two calls; later calls only draw the keyboard over it.
    UIDrawPage(UIInputCallPage);
    SetColor(0, 0, 0);
    SetAlpha(0.7f);
    DrawRect(0, 0, UIWidth, UIHeight);
    SetAlpha(1.0f);
    UIInputActive++;
  }

  if (key >= Key0 && key <= KeyZ) {
    Insert(static_cast<char>(key));
  } else if (key == KeySpace) {
    Insert(' ');
  } else if (key == KeyMinus) {
    Insert('-');
  } else if (key == KeyBackspace) {
    if (UIInputText.size() > 2) {
      UIInputText.erase(UIInputText.size() - 2, 1);
    }
  } else if (key == KeyEnter) {
    Accept();
    return 0;
  } else if (key == KeyEscape) {
    Cancel();
    return 0;
  }

  int line = ControlFind(OnScreenKeyboardPage, KeyboardEditLineRef);
  if (line >= 0) UIPageData[line].Text = UIInputText;
  UIDrawPageTrue(OnScreenKeyboardPage);
  Flip(-1);
  return 0;
}
