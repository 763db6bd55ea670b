// Corvane: a waveform voice editor with a small step sequencer.
#include <csignal>

#include "app/corvane.h"
#include "platform.h"

int main() {
  // Progress lines go to standard output. When its reader has gone (a pipe into a program that has
  // ended) a line must be lost quietly rather than end the program and every unsaved voice with it.
  std::signal(SIGPIPE, SIG_IGN);
  // A save that meets the file-size limit must fail like one on a full disk, and say so, rather than
  // end the program and every unsaved voice with it.
  std::signal(SIGXFSZ, SIG_IGN);
  CorvaneRun();
  EndGraphics();
  return 0;
}
