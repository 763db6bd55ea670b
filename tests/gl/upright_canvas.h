// The off-screen canvas the program drew into before it drew into the window: rows stored from the
// bottom, as GL counts them, the size of the window. Tests draw into it, through the same platform
// calls and with the window's tie moves off, to have the pictures users knew to compare with. This
// header sees no GL headers (the API's glColor4b clashes with theirs).
#pragma once

#include <cstdint>
#include <vector>

class UprightCanvas {
 public:
  // Needs the window's context current.
  UprightCanvas(int width, int height);
  ~UprightCanvas();
  UprightCanvas(const UprightCanvas&) = delete;
  UprightCanvas& operator=(const UprightCanvas&) = delete;

  // Until Leave, drawing goes into the canvas, as the program drew before.
  void Enter();
  void Leave();
  // The canvas as RGB rows from the top.
  std::vector<uint8_t> Read();

 private:
  int width_, height_;
  unsigned framebuffer_ = 0, colour_ = 0;
};
