// LoadAudioSample: any file the sound-file library reads (WAV in its PCM and float layouts, AIFF,
// AIFC, FLAC, Ogg Vorbis, ...) becomes 16-bit mono or stereo frames at the file's own rate.
#include <sndfile.h>

#include <algorithm>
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

// How much of each input channel goes to the left and to the right side when a file with more than
// two channels is mixed down. Where the file names its channels (WAVE_FORMAT_EXTENSIBLE, CAF, ...),
// left and right speakers go to their side, centre speakers to both at half weight and the LFE
// channel nowhere; channels the file does not name follow the usual interleaving of left and right
// (front, rear, side), so even channels go left and odd ones right.
void MixDownWeights(SNDFILE* f, int channels, std::vector<double>& left, std::vector<double>& right) {
  std::vector<int> map(static_cast<size_t>(channels), SF_CHANNEL_MAP_INVALID);
  if (sf_command(f, SFC_GET_CHANNEL_MAP_INFO, map.data(), static_cast<int>(map.size() * sizeof(int))) != SF_TRUE)
    std::fill(map.begin(), map.end(), SF_CHANNEL_MAP_INVALID);
  left.assign(static_cast<size_t>(channels), 0.0);
  right.assign(static_cast<size_t>(channels), 0.0);
  for (int c = 0; c < channels; ++c) {
    double& l = left[static_cast<size_t>(c)];
    double& r = right[static_cast<size_t>(c)];
    switch (map[static_cast<size_t>(c)]) {
      case SF_CHANNEL_MAP_LEFT:
      case SF_CHANNEL_MAP_FRONT_LEFT:
      case SF_CHANNEL_MAP_REAR_LEFT:
      case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER:
      case SF_CHANNEL_MAP_SIDE_LEFT:
      case SF_CHANNEL_MAP_TOP_FRONT_LEFT:
      case SF_CHANNEL_MAP_TOP_REAR_LEFT: l = 1.0; break;
      case SF_CHANNEL_MAP_RIGHT:
      case SF_CHANNEL_MAP_FRONT_RIGHT:
      case SF_CHANNEL_MAP_REAR_RIGHT:
      case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER:
      case SF_CHANNEL_MAP_SIDE_RIGHT:
      case SF_CHANNEL_MAP_TOP_FRONT_RIGHT:
      case SF_CHANNEL_MAP_TOP_REAR_RIGHT: r = 1.0; break;
      case SF_CHANNEL_MAP_MONO:
      case SF_CHANNEL_MAP_CENTER:
      case SF_CHANNEL_MAP_FRONT_CENTER:
      case SF_CHANNEL_MAP_REAR_CENTER:
      case SF_CHANNEL_MAP_TOP_CENTER:
      case SF_CHANNEL_MAP_TOP_FRONT_CENTER:
      case SF_CHANNEL_MAP_TOP_REAR_CENTER: l = r = 0.5; break;
      case SF_CHANNEL_MAP_LFE: break;
      default: (c % 2 == 0 ? l : r) = 1.0; break;
    }
  }
  double sumLeft = 0, sumRight = 0;
  for (int c = 0; c < channels; ++c) {
    sumLeft += left[static_cast<size_t>(c)];
    sumRight += right[static_cast<size_t>(c)];
  }
  // A side no channel feeds (a map of nothing but LFE, or all on one side) takes the plain rule.
  if (sumLeft == 0 || sumRight == 0) {
    for (int c = 0; c < channels; ++c) {
      left[static_cast<size_t>(c)] = c % 2 == 0 ? 1.0 : 0.0;
      right[static_cast<size_t>(c)] = c % 2 == 0 ? 0.0 : 1.0;
    }
    sumLeft = (channels + 1) / 2;
    sumRight = channels / 2;
  }
  // Weights sum to 1 on each side: a signal on every channel keeps its level and nothing clips.
  for (int c = 0; c < channels; ++c) {
    left[static_cast<size_t>(c)] /= sumLeft;
    right[static_cast<size_t>(c)] /= sumRight;
  }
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
    std::vector<double> weightLeft, weightRight;
    if (inCh > 2) MixDownWeights(f, inCh, weightLeft, weightRight);
    const int64_t maxFrames = INT_MAX / 2;
    for (;;) {
      const sf_count_t got = sf_readf_double(f, buf.data(), kChunk);
      if (got <= 0) break;
      for (sf_count_t i = 0; i < got; ++i) {
        const double* fr = &buf[static_cast<size_t>(i) * inCh];
        if (inCh <= 2) {
          for (int c = 0; c < inCh; ++c) out.push_back(ToShort(fr[c]));
        } else {
          double l = 0, r = 0;
          for (int c = 0; c < inCh; ++c) {
            l += fr[c] * weightLeft[static_cast<size_t>(c)];
            r += fr[c] * weightRight[static_cast<size_t>(c)];
          }
          out.push_back(ToShort(l));
          out.push_back(ToShort(r));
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
  TAudioSample s =
      CreateAudioSample(static_cast<int>(frames), info.samplerate, outCh == 1 ? SF_MONO16LE : SF_STEREO16LE);
  if (!s) return nullptr;
  std::memcpy(s->samples, out.data(), out.size() * sizeof(int16_t));
  return s;
}
