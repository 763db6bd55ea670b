// Whole-voice tools. They work frame by frame, so a stereo voice keeps its channels together, and the
// tools that change the length build the new buffer at the voice's own rate and format.
#include "engine/voice_tools.h"

#include <algorithm>
#include <cstring>

#include "engine/sample.h"

namespace {

// The view of a slot whose samples are about to be written in place (see SampleWritable); empty when
// there is nothing to write or no copy could be made.
VoiceView EditView(int voice) {
  VoiceView view = VoiceFrameView(voice);
  if (view) view.data = SampleWritable(Sample[voice]);
  return view;
}

// A new buffer at the rate and format of the slot's current one; Null, with the edit's failure
// recorded, when there is no memory for it.
TAudioSample NewBufferLike(int voice, int frames) {
  TAudioSample buffer = CreateAudioSample(frames, Sample[voice]->hertz, Sample[voice]->format);
  if (!buffer) SampleEditError = SampleNoMemory;
  return buffer;
}

void Replace(int voice, const TAudioSample& buffer) {
  Sample[voice] = buffer;
  AudioPtr[voice] = buffer ? buffer->samples : nullptr;
}

void CopyFrames(int16_t* dst, const int16_t* src, int frames, int channels) {
  std::memcpy(dst, src, static_cast<size_t>(frames) * channels * sizeof(int16_t));
}

enum class Fade { In, Out };

void FadeRange(int voice, int from, int to, Fade kind) {
  if (from >= to) return;
  VoiceView v = EditView(voice);
  if (!v) return;
  // The ramp is the one of the range as given; only the part inside the voice is written.
  const float step = 1.0f / static_cast<float>(static_cast<long long>(to) - from);
  const int first = std::max(from, 0);
  const int last = std::min(to, v.frames - 1);
  for (int i = first; i <= last; ++i) {
    double ramp = static_cast<double>(static_cast<long long>(i) - from) * step;
    double factor = kind == Fade::In ? ramp : 1.0 - ramp;
    int16_t* frame = v.data + static_cast<size_t>(i) * v.channels;
    for (int c = 0; c < v.channels; ++c) frame[c] = ClampSample(static_cast<long long>(frame[c] * factor));
  }
}

}  // namespace

int SampleVoiceZero(int voice) {
  VoiceView v = EditView(voice);
  if (!v) return 0;
  std::fill_n(v.data, static_cast<size_t>(v.frames) * v.channels, int16_t{0});
  return 0;
}

int SampleVoiceExtend(int voice, int from, int to, int reversed) {
  VoiceView v = VoiceFrameView(voice);
  if (!v || from >= to) return 0;
  from = std::max(from, 0);
  to = std::min(to, v.frames);
  if (from >= to) return 0;
  const int n = to - from;
  TAudioSample buffer = NewBufferLike(voice, v.frames + n);
  if (!buffer) return 0;
  const int ch = v.channels;
  CopyFrames(buffer->samples, v.data, v.frames, ch);
  int16_t* tail = buffer->samples + static_cast<size_t>(v.frames) * ch;
  for (int k = 0; k < n; ++k) {
    int srcFrame = reversed == 0 ? from + k : to - 1 - k;
    CopyFrames(tail + static_cast<size_t>(k) * ch, v.data + static_cast<size_t>(srcFrame) * ch, 1, ch);
  }
  Replace(voice, buffer);
  return 0;
}

int SampleVoiceCopy(int dst, int src, int from, int to) {
  VoiceView v = VoiceFrameView(src);
  if (!v || from >= to || dst == src || dst < 0 || dst >= SampleVoices) return 0;
  from = std::max(from, 0);
  to = std::min(to, v.frames);
  if (from >= to) return 0;
  TAudioSample buffer = NewBufferLike(src, to - from);
  if (!buffer) return 0;
  CopyFrames(buffer->samples, v.data + static_cast<size_t>(from) * v.channels, to - from, v.channels);
  Replace(dst, buffer);
  SampleOk[dst] = 1;
  SampleName[dst] = "Untitled";
  SampleFilename[dst] = "";
  return 0;
}

int SampleVoiceFadeIn(int voice, int from, int to) {
  FadeRange(voice, from, to, Fade::In);
  return 0;
}

int SampleVoiceFadeOut(int voice, int from, int to) {
  FadeRange(voice, from, to, Fade::Out);
  return 0;
}

int SampleVoiceReverse(int voice, int from, int to) {
  VoiceView v = VoiceFrameView(voice);
  if (!v || from >= to) return 0;
  from = std::max(from, 0);
  to = std::min(to, v.frames - 1);
  if (from >= to) return 0;
  v = EditView(voice);
  if (!v) return 0;
  const int ch = v.channels;
  for (int a = from, b = to; a < b; ++a, --b) {
    std::swap_ranges(v.data + static_cast<size_t>(a) * ch, v.data + static_cast<size_t>(a + 1) * ch,
                     v.data + static_cast<size_t>(b) * ch);
  }
  return 0;
}

int SampleVoiceDelete(int voice, int from, int to) {
  VoiceView v = VoiceFrameView(voice);
  if (!v || from >= to) return 0;
  from = std::clamp(from, 0, v.frames);
  to = std::clamp(to, 0, v.frames);
  if (to <= from) return 0;
  const int remaining = v.frames - (to - from);
  if (remaining == 0) {
    // Nothing is left of the voice: the slot becomes empty rather than holding a buffer of no frames.
    Replace(voice, nullptr);
    SampleSet("", voice);
    return 0;
  }
  TAudioSample buffer = NewBufferLike(voice, remaining);
  if (!buffer) return 0;
  const int ch = v.channels;
  CopyFrames(buffer->samples, v.data, from, ch);
  CopyFrames(buffer->samples + static_cast<size_t>(from) * ch, v.data + static_cast<size_t>(to) * ch, v.frames - to,
             ch);
  Replace(voice, buffer);
  return 0;
}
