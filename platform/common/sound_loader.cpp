// LoadAudioSample: any file the sound-file library reads (WAV in its PCM and float layouts, AIFF,
// AIFC, FLAC, Ogg Vorbis, ...) becomes 16-bit mono or stereo frames at the file's own rate.
#include <sndfile.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "platform.h"

namespace {

// Rounds half up, as common converters do, so 24- and 32-bit samples land where sox puts them.
int16_t ToShort(double x) {
  const double v = std::floor(x * 32768.0 + 0.5);
  if (v >= 32767.0) return 32767;
  if (v <= -32768.0) return -32768;
  return static_cast<int16_t>(v);
}

}  // namespace

TAudioSample LoadAudioSample(const std::string& path) {
  if (FileType(path) != 1) return nullptr;  // also keeps the library away from pipes and devices
  SF_INFO info;
  std::memset(&info, 0, sizeof info);
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return nullptr;
  if (info.channels <= 0 || info.samplerate <= 0) {
    sf_close(f);
    return nullptr;
  }
  const int inCh = info.channels;
  const int outCh = inCh == 1 ? 1 : 2;
  std::vector<int16_t> out;
  try {
    if (info.frames > 0 && info.frames < INT_MAX) out.reserve(static_cast<size_t>(info.frames) * outCh);
    constexpr int kChunk = 4096;
    std::vector<double> buf(static_cast<size_t>(kChunk) * inCh);
    const int64_t maxFrames = INT_MAX / 2;
    for (;;) {
      const sf_count_t got = sf_readf_double(f, buf.data(), kChunk);
      if (got <= 0) break;
      for (sf_count_t i = 0; i < got; ++i) {
        const double* fr = &buf[static_cast<size_t>(i) * inCh];
        if (inCh <= 2) {
          for (int c = 0; c < inCh; ++c) out.push_back(ToShort(fr[c]));
        } else {
          // More than two channels: the usual layouts alternate left and right (front, rear, side), so
          // even channels are averaged into the left side and odd ones into the right.
          double l = 0, r = 0;
          int nl = 0, nr = 0;
          for (int c = 0; c < inCh; ++c) {
            if (c % 2 == 0) { l += fr[c]; ++nl; } else { r += fr[c]; ++nr; }
          }
          out.push_back(ToShort(l / nl));
          out.push_back(ToShort(r / nr));
        }
      }
      if (static_cast<int64_t>(out.size() / outCh) > maxFrames) break;
    }
  } catch (const std::bad_alloc&) {
    sf_close(f);
    return nullptr;
  }
  sf_close(f);
  const int64_t frames = static_cast<int64_t>(out.size() / outCh);
  if (frames <= 0 || frames > INT_MAX / 2) return nullptr;
  TAudioSample s = CreateAudioSample(static_cast<int>(frames), info.samplerate, outCh == 1 ? SF_MONO16LE : SF_STEREO16LE);
  if (!s) return nullptr;
  std::memcpy(s->samples, out.data(), out.size() * sizeof(int16_t));
  return s;
}
