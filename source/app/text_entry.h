// The modal text entry: the on-screen keyboard (control page 18) over the dimmed page, typed on with
// the mouse or the computer keyboard, handing the text back to the name field that opened it.
#pragma once

// One press on the on-screen keyboard (`control` = the keyboard-page control under it, -1 for none,
// `key` = -1) or one key of the computer keyboard (`control` = -1, `key` = its code). Enter or
// "< OK >" hands the text back, Esc or "< CANCEL >" drops it. Returns 0.
int PEventsInput(int control, int key);
