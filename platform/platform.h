// The runtime layer every subsystem stands on: window and 2-D drawing, the bitmap font, events and
// polled input, the timer, audio buffers/sounds/channels, files and streams, and a few helpers.
// One API, two backends: SDL2/OpenGL (the program) and headless (tests, see headless.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "virtual_keys.h"

// ---- objects are shared by reference and released when the last reference goes -------------
struct TAudioSampleObj;
struct TSoundObj;
struct TChannelObj;
struct TStreamObj;
struct TBankObj;
struct TPixmapObj;
struct TImageObj;
struct TTimerObj;
struct TDirObj;

using TAudioSample = std::shared_ptr<TAudioSampleObj>;
using TSound = std::shared_ptr<TSoundObj>;
using TChannel = std::shared_ptr<TChannelObj>;
using TStream = std::shared_ptr<TStreamObj>;
using TBank = std::shared_ptr<TBankObj>;
using TPixmap = std::shared_ptr<TPixmapObj>;
using TImage = std::shared_ptr<TImageObj>;
using TTimer = std::shared_ptr<TTimerObj>;
using TDir = std::shared_ptr<TDirObj>;

// ---- program and text --------------------------------------------------------------------------
extern std::string AppTitle;          // window title; set before Graphics
const std::string& AppFile();         // absolute path of the running executable
void Print(const std::string& line);  // one line to stdout, flushed
[[noreturn]] void RuntimeError(const std::string& message);
// One line to stderr, flushed.
void PrintError(const std::string& line);
int MilliSecs();  // monotonic milliseconds (the headless clock is manual)
double Sin(double degrees);
double Cos(double degrees);

// ---- window and 2-D drawing (window pixels, y down) --------------------------------------------
int Graphics(int width, int height, int depth = 0, int hertz = 60, int flags = 0);  // 1 on success
const std::string& GraphicsError();  // why the last Graphics call opened no window; "" after one that did
void EndGraphics();
int GraphicsWidth();
int GraphicsHeight();
void Flip(int sync = -1);  // present the frame; the next one is drawn over it, not cleared
void Cls();                // clear to the Cls colour
void SetClsColor(int r, int g, int b);
void SetColor(int r, int g, int b);  // clamped to 0..255
void GetColor(int& r, int& g, int& b);
void SetAlpha(float alpha);
float GetAlpha();
void SetBlend(int mode);  // 1 solid, 3 alpha (source alpha, one minus source alpha)
void SetLineWidth(float width);
float GetLineWidth();
void SetScale(float sx, float sy);  // scales text about its top-left corner
void GetScale(float& sx, float& sy);
void DrawLine(float x1, float y1, float x2, float y2, int drawLastPixel = 1);
void DrawRect(float x, float y, float w, float h);  // fills [x, x+w) x [y, y+h)
void Plot(float x, float y);
// Filled triangle and quad (corners in order around the edge) in the colour, alpha and blend of the
// moment, batched with everything else: the filled views draw a hundred thousand of them a frame.
// A pixel is filled when its centre is inside; on a shared edge only one of the two neighbours fills it.
void DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3);
void DrawQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
// Opaque shapes that alternate in kind, row after row (a filled view's curtain, then its curve over
// it), drawn between BeginLayers and EndLayers give the same picture without a draw call per change:
// each change of kind is a layer over the ones before it.
void BeginLayers();
void EndLayers();
void DrawText(const std::string& text, float x, float y);
int TextWidth(const std::string& text);   // 8 per character at scale 1
int TextHeight(const std::string& text);  // constant line height

// Raw filled triangles, recorded by the headless backend; the GL backend batches GL_TRIANGLES.
#ifndef GL_TRIANGLES
#define GL_TRIANGLES 0x0004
#endif
void glBegin(int mode);
void glColor4b(signed char r, signed char g, signed char b, signed char a);
void glVertex2i(int x, int y);
void glEnd();

// ---- images ----------------------------------------------------------------------------------------
TPixmap LoadPixmapPNG(const std::string& path);  // Null when the file is missing or not a PNG
TImage LoadImage(const TPixmap& pixmap, int flags = -1);
TImage LoadImage(const std::string& path, int flags = -1);
int ImageWidth(const TImage& image);
int ImageHeight(const TImage& image);
void DrawImageRect(const TImage& image, float x, float y, float w, float h,
                   int frame = 0);  // tinted by colour and alpha

// ---- events and polled input -------------------------------------------------------------------
enum : int {
  EVENT_APPTERMINATE = 259,  // 0x103: window close button, SIGINT, SIGTERM, SIGHUP
  EVENT_KEYDOWN = 513,       // 0x201: data = Windows virtual-key code; auto-repeat is not sent
  EVENT_MOUSEDOWN = 1025,    // 0x401: any button
  EVENT_MOUSEMOVE = 1027,    // 0x403
  EVENT_TIMERTICK = 2049,    // 0x801
};
int WaitEvent();  // blocks until an event is queued; returns its id and makes it current
int PollEvent();  // the next event if one is queued, else 0
int EventID();
int EventData();
int MouseX();
int MouseY();
int MouseDown(int button);  // 1 while held
int KeyDown(int key);       // virtual-key code; 1 while held

// ---- timer: ticks arrive as EVENT_TIMERTICK ------------------------------------------------------
// Tick k is due at start + k / hertz on a steady clock. Null for a rate that is no rate, and where no
// timer can be made (no memory for it or its thread).
TTimer CreateTimer(double hertz);
void StopTimer(const TTimer& timer);  // idempotent; ticks already queued from it are dropped
int TimerTicksQueued();               // ticks of running timers waiting in the event queue behind the current event
// When the current tick fell due (start + k / hertz), in nanoseconds on the clock MilliSecs reads;
// 0 when the current event is no tick. A tick taken late from the queue still says when it was due.
long long TimerTickDue();

// ---- audio ------------------------------------------------------------------------------------------
enum : int {
  SF_MONO8 = 1,
  SF_MONO16LE = 2,
  SF_STEREO8 = 4,
  SF_STEREO16LE = 5,
};
struct TAudioSampleObj {
  int16_t* samples = nullptr;  // frame data; 8-bit formats hold bytes at this address
  int length = 0;              // frames
  int hertz = 0;
  int format = 0;
  // Owns the data behind `samples`. The sounds made from a 16-bit sample share it rather than copy
  // it, so the data is written in place only after OwnSamples has made it the sample's own.
  std::shared_ptr<std::vector<uint8_t>> storage;
  int Channels() const { return (format == SF_STEREO8 || format == SF_STEREO16LE) ? 2 : 1; }
  int BytesPerFrame() const { return Channels() * ((format == SF_MONO8 || format == SF_STEREO8) ? 1 : 2); }
};
TAudioSample CreateAudioSample(int length, int hertz, int format);  // zero-filled; Null for length <= 0
// Any format the sound-file library reads, as 16-bit mono or stereo at the file's own rate; Null on
// failure, and at once, before any sample is read, when the frames would take more than maxBytes.
// Reads no more than the first `firstFrames` frames of a longer file (that much is read, the rest not).
TAudioSample LoadAudioSample(const std::string& path, long long maxBytes = 2147483647LL,
                             long long firstFrames = 9223372036854775807LL);
// The same, read through the read stream `stream` (Null gives Null): the file that stream opened and
// checked, never its name again, at positions of the loader's own, so the stream's position stays.
TAudioSample LoadAudioSample(const TStream& stream, long long maxBytes = 2147483647LL,
                             long long firstFrames = 9223372036854775807LL);
// A sound of the sample as it is now: a 16-bit sample's data is shared, not copied (8-bit data is
// converted), so starting a note of a long voice costs no more than of a short one. flags 1 = loop;
// a Null sample gives Null.
TSound LoadSound(const TAudioSample& sample, int flags = 0);
// The sample's data, made its own to write into: while a sound made from it still holds the data, the
// sample gets a copy and the sound plays on what it was made from. Call it on the thread that makes the
// sounds. nullptr for a Null sample, or when no memory is left for the copy (nothing changed then).
int16_t* OwnSamples(const TAudioSample& sample);
// Stops every channel whose sound plays the sample's data as it is now (a sound made before the
// sample got a copy of its own plays other data and sounds on), and lets go of that sound: once it
// returns, the mixer never reads the data through those channels, and OwnSamples finds it held by
// nothing more. Call it on the thread that makes the sounds. Returns how many channels it stopped.
int StopChannelsOf(const TAudioSample& sample);
// A new paused channel, rate 1, volume 1, pan 0 (or `channel`, cued anew); Null when no memory is left
// for a new channel. Every channel call takes Null and does nothing.
TChannel CueSound(const TSound& sound, const TChannel& channel = nullptr);
TChannel PlaySound(const TSound& sound, const TChannel& channel = nullptr);  // cue and resume
// How many samples, sounds and channels so far were not made for want of memory (CreateAudioSample,
// LoadAudioSample, LoadSound, OwnSamples, CueSound): a caller given Null that sees it grow knows why.
long long AudioMemoryShortfalls();
void ResumeChannel(const TChannel& channel);
// Channels resumed from now on start on the output frame that plays at `ns` (the clock of
// TimerTickDue; the device's own pace is measured, so a device running fast or slow keeps the time),
// all channels of one start time on the same frame, inside a device buffer where it falls. A channel
// whose frame has already been mixed starts at once. 0, the default, starts channels at once again.
void StartChannelsAt(long long ns);
// Stops the channels still waiting for their start frame; the ones already sounding play on.
void StopScheduledChannels();
void PauseChannel(const TChannel& channel);
void StopChannel(const TChannel& channel);                 // Null allowed; afterwards the mixer never reads the channel
void SetChannelRate(const TChannel& channel, float rate);  // factor on the sample's own rate; <= 0 stops it
void SetChannelVolume(const TChannel& channel, float volume);  // 0..1
void SetChannelPan(const TChannel& channel, float pan);        // -1 left .. 1 right
int ChannelPlaying(const TChannel& channel);
// Stops every channel and closes the output device; once it returns no audio thread runs. Called
// before the program ends. A later sound opens the device again.
void EndAudio();

// ---- memory running out ---------------------------------------------------------------------------
// A reserve of a few tens of MB of address space, mapped and never touched (it costs no RAM), held so
// that when memory runs out what must still happen finds room: the driver drawing the frame, the page
// switch, the message that says so. MemoryReserveStart maps it (again, once released) and has the first
// operator new that finds no memory release it and try again. MemoryReserveRelease gives it back to the
// system (at any shortfall the program sees; false when it was not held). MemoryReserveCheck, at each
// event and before each frame is presented, releases it when the room left under the address-space
// limit (RLIMIT_AS, which may be changed from outside) runs low, before the driver finds no memory, and
// takes it back once it fits again with room to spare.
void MemoryReserveStart();
bool MemoryReserveRelease();
void MemoryReserveCheck();
bool MemoryReserveHeld();
// Whether `bytes` more for the user's data (a voice read, made or copied, an edit's new buffer, a read
// buffer of a file) fit under the address-space limit beside the reserve's room and the low room that
// releases it: those are for the driver, the page switch and the message, not for a voice. A buffer of
// 4 MB at most (a short voice, a preview of a file's start) need leave only the low room. Always true
// without a limit. Reads /proc/self/statm: asked once for each such buffer, not for small bookkeeping.
// The sample calls (CreateAudioSample, LoadAudioSample, LoadSound, OwnSamples) ask it themselves and
// give Null, counted as a shortfall, where it says no.
bool MemoryRoomFor(long long bytes);

// ---- files and paths ----------------------------------------------------------------------------
int FileType(const std::string& path);        // 0 missing, 1 file, 2 folder (follows links)
long long FileSize(const std::string& path);  // -1 when missing
// What tells one state of a file from another without reading it: its size, its modification and
// status-change times (ns since 1970) and which file it is (device and inode), so a file replaced by
// another of the same size and modification time (`touch -r old new && mv new old`) differs too.
struct TFileStamp {
  long long size = -1;  // -1 when missing
  long long modified = -1;
  long long changed = -1;
  unsigned long long device = 0;
  unsigned long long inode = 0;
  bool operator==(const TFileStamp&) const = default;
};
TFileStamp FileStamp(const std::string& path);  // follows links; all fields as above when missing
std::string CurrentDir();
std::string ExtractDir(const std::string& path);
std::string ExtractExt(const std::string& path);  // without the dot; "" when none
std::string StripDir(const std::string& path);
std::string StripExt(const std::string& path);
std::string StripAll(const std::string& path);  // last path component without extension
TDir ReadDir(const std::string& path);          // Null when the folder cannot be read
std::string NextFile(const TDir& dir);          // names sorted byte-wise, "." and ".." included; "" at the end
void CloseDir(const TDir& dir);
std::string RequestDir(const std::string& text, const std::string& initialFolder);  // "" when cancelled or no chooser

// ---- streams (little-endian) -------------------------------------------------------------------------
// Reading past the end never crashes: it returns what was there (zeros beyond) and sets the error flag.
// A written stream replaces its file only when every write and the close succeeded.
TStream ReadStream(const std::string& path);   // Null when the file cannot be opened
TStream WriteStream(const std::string& path);  // Null when it cannot be created
// Why the last write stream failed to open or to reach its file whole (the system's words, such as "No
// space left on device"); "" after one that was closed complete, and while one is open.
const std::string& StreamWriteError();
TStream ReadFile(const std::string& path);
TStream WriteFile(const std::string& path);
int ReadByte(const TStream& s);   // 0..255
int ReadShort(const TStream& s);  // 0..65535
int ReadInt(const TStream& s);    // signed 32-bit
std::string ReadString(const TStream& s, int length);
int ReadBytes(const TStream& s, void* buffer, int count);  // bytes actually read
std::string ReadLine(const TStream& s);                    // up to LF or a 0 byte; CR dropped
int WriteByte(const TStream& s, int value);
int WriteShort(const TStream& s, int value);
int WriteInt(const TStream& s, int value);
int WriteString(const TStream& s, const std::string& text);
int WriteBytes(const TStream& s, const void* buffer, int count);
int WriteLine(const TStream& s, const std::string& line);  // line + CR LF
int SeekStream(const TStream& s, long long position);
long long StreamPos(const TStream& s);
long long StreamSize(const TStream& s);
int Eof(const TStream& s);
int StreamError(const TStream& s);  // 1 after any failed or short read or write
int CloseStream(const TStream& s);  // 1 when everything written reached the file
int CloseFile(const TStream& s);

// ---- memory banks ------------------------------------------------------------------------------
TBank CreateBank(int size);
TBank CreateStaticBank(void* data, int size);  // a view of memory owned elsewhere
int BankSize(const TBank& bank);
void* BankBuf(const TBank& bank);
int WriteBank(const TBank& bank, const TStream& s, int offset, int count);  // bytes written
int ReadBank(const TBank& bank, const TStream& s, int offset, int count);   // bytes read
