// Routing of key, mouse and timer events from the main loop to the pages.
#pragma once

int EventKeyDown(int key);                     // key: Windows virtual-key code
int EventMouseDown(int x, int y);              // every button acts as the left one
int EventMouseMove(int x, int y, int button);  // button: 1 while the left button is held
int EventTimer();                              // one sequencer tick
