// The program's spine: start-up in a fixed order, the single event loop, and the shut-down that
// writes the settings file.
#pragma once

#include "app/ini_files.h"

// Reads the settings file, opens the window at the stored size, builds the page table, voices,
// sequencer data and control table, and applies the stored folders and colour. `ini` is left as
// it is: the settings are read through an object of their own. Returns 0.
int InitSetup(TIni& ini);
// Shows the Home page and handles events until the application is asked to terminate. Returns 0.
int ProgMain();
// Puts the window size, interface colour and both folders into `ini` and saves it. Returns 0.
int Shutdown(TIni& ini);

// The whole program from module set-up to the saved settings file. main() runs it on the real
// platform; the application tests run it on the headless one with a scripted event queue.
int CorvaneRun();

// CorvaneRun in pieces, for tests that look at the program between stages of events:
// CorvaneStart sets up the modules, names the window, creates the settings object and runs
// InitSetup; ProgMain then shows the Home page and runs the loop; ProgEventLoop is the loop alone
// (it ends at the terminate event: set AppQuit back to 0 before running it again); CorvaneStop
// runs Shutdown with the settings object of CorvaneStart.
int CorvaneStart();
int ProgEventLoop();
int CorvaneStop();
