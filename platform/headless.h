// Test controls of the headless backend: no window, a recorded draw list, a scripted event queue
// with scripted mouse and key state, a manual clock that fires timers, and an offline audio mix.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform.h"

namespace headless {

// Every drawing call with the state it was made in.
struct DrawCall {
  enum Kind {
    Cls,
    Line,
    Rect,
    Plot,
    Text,
    Image,
    TriBegin,
    TriColor,
    TriVertex,
    TriEnd,
    Flip,
    Triangle,
    Quad,
    LayersBegin,
    LayersEnd
  } kind;
  float x = 0, y = 0, x2 = 0, y2 = 0;    // Line: x,y -> x2,y2; Rect/Image: x,y,w=x2,h=y2; TriBegin: x = mode
  float x3 = 0, y3 = 0, x4 = 0, y4 = 0;  // Triangle: corners (x,y) (x2,y2) (x3,y3); Quad: and (x4,y4)
  // Cls: r,g,b = the clear colour
  int r = 0, g = 0, b = 0;  // current colour (TriColor: the signed bytes as given)
  int a = 0;                // TriColor: signed alpha byte
  float alpha = 1, lineWidth = 1, scaleX = 1, scaleY = 1;
  int blend = 0;
  int lastPixel = 1;  // Line
  std::string text;   // Text; Image: the image's source path
};

// Window and draw list.
bool WindowOpen();
int WindowWidth();
int WindowHeight();
std::string WindowTitle();
int GraphicsOpenCount();                       // how many times Graphics opened a window
void FailGraphics(const std::string& reason);  // Graphics opens no window and gives this reason; "" ends it
void FailFlips(int count);  // the next `count` Flip calls throw std::bad_alloc, as when memory runs out
const std::vector<DrawCall>& DrawCalls();
void ClearDrawCalls();
int FlipCount();

// Events: what the program will see from WaitEvent, in order.
void PushEvent(int id, int data = 0);
void PushKey(int vk);                              // key down event (and KeyDown false afterwards)
void PushMouseDown(int x, int y, int button = 1);  // moves the mouse there and presses
void PushMouseUp(int x, int y, int button = 1);    // moves the mouse there and releases
void PushMouseMove(int x, int y);
void SetMouse(int x, int y);  // immediate polled state
void SetMouseButton(int button, bool down);
void SetKeyState(int vk, bool down);
size_t PendingEvents();
// What WaitEvent returns when the queue is empty: by default EVENT_APPTERMINATE, so a scripted run ends
// when its script does. Tests that run the loop in stages reset the program's quit flag between stages.
void SetIdleEvent(int id);

// Manual clock: MilliSecs() returns it; advancing it queues the ticks of running timers that fall due,
// each with its due time (TimerTickDue).
void SetClock(int ms);
void AdvanceClock(double ms);
int64_t ClockNs();
int ActiveTimers();
void RefuseTimers(int count);  // the next `count` CreateTimer calls give Null, as when no thread can be made

// Audio: channel calls are logged; the mix is computed offline on demand.
struct ChannelCall {
  enum Kind { Cue, Resume, Pause, Stop, Rate, Volume, Pan } kind;
  int channel = 0;                                          // channel id, unique for the run
  float value = 0;                                          // Rate/Volume/Pan
  int sampleFrames = 0, sampleHertz = 0, sampleFormat = 0;  // Cue
};
const std::vector<ChannelCall>& ChannelCalls();
void ClearChannelCalls();
int PlayingChannels();
// The offline device: frame f plays at f / 44100 s on the manual clock (a channel started at time t
// starts on frame round(t x 44100)); the frames mixed so far are the ones already played.
std::vector<int16_t> MixFrames(int frames);  // interleaved stereo at 44100 Hz; advances the channels
std::vector<int16_t> MixToClock();           // the frames from the last mixed one up to the clock's
void ResetAudio();                           // stop and forget every channel
void RefuseAudioSamples(int count);          // the next `count` CreateAudioSample calls give Null
// The next `count` sounds (LoadSound), or new channels (CueSound), are not made, as when memory runs out.
void RefuseSounds(int count);
void RefuseChannels(int count);

// Memory: the room MemoryReserveCheck sees under the address-space limit, as if the limit left `bytes`
// beside everything the program maps but its reserve; -1 (the default) asks the system.
void SetAddressRoom(long long bytes);

// Folder chooser answer for RequestDir.
void SetRequestDirAnswer(const std::string& folder);

// Back to a fresh state: no window, empty queues, clock 0, no channels, no timers.
void Reset();

}  // namespace headless
