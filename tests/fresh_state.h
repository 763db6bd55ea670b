// Every module's state as a fresh start of the program leaves it, for test suites that share one
// process: each module's own reset, in the order start-up runs the modules. Engine tests use the
// engine part; the interface part needs the screen library too.
#pragma once

#include <gtest/gtest.h>

#include "engine/sample.h"
#include "engine/song.h"
#include "headless.h"
#include "screen/control_input.h"
#include "screen/controls.h"
#include "screen/data.h"

// The headless platform, the voices and the sequencer. The one-time module set-ups (SampleModuleInit,
// SongModuleInit) are left to the program's start or to the test: they print once per process.
inline void FreshEngineState() {
  headless::Reset();
  SampleReset();
  SongReset();
}

// The engine, then the page table, the control table, the text entry and the drag under way.
inline void FreshInterfaceState() {
  FreshEngineState();
  UIStateReset();
  ControlsModuleInit();
  TextEntryReset();
  ControlStrokeEnd();
}
