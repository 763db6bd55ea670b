// Showing main pages and sub-pages: the bottom band (menu rows or keyboard), the title bar and the
// page area are redrawn in full on every change, and the frame is presented.
#pragma once

#include <string>

extern int UIPrevPage;   // the main page shown before the current one
extern int UIMenuShown;  // 0: the bottom band shows the two menu rows; else the bottom keyboard
// Why the last edit of a voice did not happen, shown in the title bar after the program's name until
// the next key or press; "" shows nothing.
extern std::string UITitleMessage;

// Shows main page `page` (0..9) at its remembered sub-page; a page without a name does nothing.
int UISwitchPage(int page);
// Shows sub-page `sub` (-1 means 0) of main page `page`; a sub-page without a name only redraws the
// bottom band and presents nothing. `flag` has no effect.
int UISwitchSubPage(int page, int sub, int flag);
// Redraws the main page that shows the current control page (nothing while there is no current
// control). Page handlers end with it.
int UIRedraw();
// The top band: name, page title, page keys, voice selector, octave and the current voice's details
// with the segment slider. Publishes the voice selector geometry (UIVoiceX ...).
int UIDrawTitleBar(int page);
// After an event: an edit that did not happen (SampleEditError), or a note or open that got no memory
// (SampleNotDone), is said in the title bar and on standard error, one line an event, and the engine's
// record of it is cleared. Returns 1 when there was one.
int UIReportEditFailure();
