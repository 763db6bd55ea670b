// Corvane: a waveform voice editor with a small step sequencer.
#include "app/corvane.h"
#include "platform.h"

int main() {
  CorvaneRun();
  EndGraphics();
  return 0;
}
