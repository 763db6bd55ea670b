// Home / Screen (window size) and Home / Colours (interface colour) and the window opening that
// start-up shares with them.
#pragma once

// Opens the window at size number `res` (1 = 800 x 600 ... 7 = 1680 x 1050); other numbers do nothing.
int UISetScreen(int res);
// Records size number `res` and marks its button on the screen page as the selected one.
int UIResetScreen(int res);
// Handler of the screen page: reopens the window at the pressed size and lays every control out anew.
int PEventsScreen(int control);
// Handler of the colour page: a swatch or the red, green and blue faders set the interface colour.
int PEventsColor(int control);
