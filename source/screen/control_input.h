// Turning presses, drags and the cursor keys into control values. The mouse routing hit-tests the page
// with ControlGet (which sets UICurrentControl) and then calls ControlAction; the keyboard routing hands
// arrows and Enter to ControlAction(-1, -1, key). Whenever either returns 1 the caller dispatches the
// control to its page handler; when UIControlTrigger is 1 afterwards, UICurrentControl names a companion
// control (the button after a file list, the "Note" button of the pattern page) to dispatch instead.
#pragma once

#include <string>

// ---- text-entry state -------------------------------------------------------------------------------
// Written here when a text field is pressed, run by the application's text entry afterwards.
extern int UIInputActive;        // 0 off; 1 opened; 2 overlay drawn; 3 typing; 4 text handed back
extern std::string UIInputText;  // ">" + text + "_"; ">_" at start
extern int UIInputRedrawPage;    // main page shown when the entry opened
extern int UIInputCallPage;      // control page of the field that opened it
extern int UIInputCallControl;   // index in UIPageData of that field
// The text entry closed, with an empty edit line. Returns 0.
int TextEntryReset();

// ---- the drag under way ---------------------------------------------------------------------------
// The pointer's place at the latest event of the drag under way (window pixels) and the control under
// it then (-1 none); UIStrokeActive is 0 while no drag is under way. The event queue and the X server
// merge quick moves, so successive places of a drag can lie far apart: a drawing control (curve editor,
// segment drawing, key-allocation map) then sets every column the straight line from the last place
// to the new one crosses inside it, as a slow drag along that line would, and no stroke has gaps.
extern int UIStrokeActive;
extern int UIStrokeX;
extern int UIStrokeY;
extern int UIStrokeControl;
// No drag under way: called at every press, which starts a new one, and at a release. Returns 0.
int ControlStrokeEnd();
// The drag under way has reached (x, y), over control `control` (-1 none). Returns 0.
int ControlStrokeAt(int x, int y, int control);
// The drag has gone from UIStrokeControl to (x, y), off it: a drawing control of the page on screen
// sets its columns along the way out. Returns 1 when a value changed (the caller dispatches it).
int ControlStrokeLeave(int x, int y);

// A press or drag at window pixel (x, y) on UICurrentControl (key = -1), or a key (x = y = -1,
// key = KeyEnter or an arrow) for the focused control of the sub-page on screen. Every press also lets a
// fader, bar fader, file list or pattern grid take the focus. Values are kept inside the control's range
// and every index inside the array it addresses, also for drags far outside the control.
// Returns 1 when the caller must dispatch the control, 0 when nothing is to be dispatched.
int ControlAction(int x, int y, int key);

// Moves the focus to the current control when it can take it, then applies `key` to the focused
// control. Only controls of the control page on screen take or use the focus. Returns 1 when the key
// acted (the caller dispatches), 0 otherwise; key -1 (a press) only moves the focus and returns 0.
int ControlKeyAction(int key);

// Loads the 48 harmonic faders (Ref 1..48) and the segment view (Ref 130) of the harmonic page
// (control page 12) from the current voice and segment. Returns 0.
int UIChangeHarmonics();
