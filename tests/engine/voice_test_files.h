// Helpers of the voice file tests: a scratch folder, byte builders for hand-made RIFF and IFF files,
// sox as an outside maker and judge of sound files, and a fresh engine state.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/sample.h"
#include "engine/voice_files.h"
#include "fresh_state.h"
#include "scratch_dir.h"

namespace voicetest {

using ::ScratchDir;

inline void WriteBytesTo(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadBytesFrom(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds files byte by byte: little-endian for RIFF, big-endian for IFF.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& str(const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& u8(int v) {
    b.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  Bytes& le16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
  Bytes& le32(uint32_t v) { return le16(v & 0xFFFF).le16(v >> 16); }
  Bytes& be16(int v) { return u8((v >> 8) & 0xFF).u8(v & 0xFF); }
  Bytes& be32(uint32_t v) { return be16(v >> 16).be16(v & 0xFFFF); }
  Bytes& zeros(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  Bytes& append(const Bytes& o) {
    b.insert(b.end(), o.b.begin(), o.b.end());
    return *this;
  }
  size_t size() const { return b.size(); }
};

// A RIFF WAVE file from its chunks (each already with id and size); the RIFF size is set to fit.
inline Bytes Riff(const std::vector<Bytes>& chunks) {
  Bytes body;
  body.str("WAVE");
  for (const Bytes& c : chunks) body.append(c);
  Bytes file;
  file.str("RIFF").le32(static_cast<uint32_t>(body.size())).append(body);
  return file;
}

inline Bytes FmtChunk(int channels, int hertz, int bits, int tag = 1, int extraBytes = 0) {
  Bytes c;
  c.str("fmt ").le32(16 + extraBytes).le16(tag).le16(channels).le32(hertz);
  c.le32(hertz * channels * bits / 8).le16(channels * bits / 8).le16(bits).zeros(extraBytes);
  return c;
}

inline Bytes DataChunk(const std::vector<int16_t>& samples) {
  Bytes c;
  c.str("data").le32(static_cast<uint32_t>(samples.size() * 2));
  for (int16_t s : samples) c.le16(static_cast<uint16_t>(s));
  return c;
}

inline Bytes RawChunk(const std::string& id, const Bytes& body, bool pad = true) {
  Bytes c;
  c.str(id).le32(static_cast<uint32_t>(body.size())).append(body);
  if (pad && body.size() % 2) c.u8(0);
  return c;
}

// AIFF/AIFC pieces, big-endian.
inline Bytes Form(const std::string& type, const std::vector<Bytes>& chunks) {
  Bytes body;
  body.str(type);
  for (const Bytes& c : chunks) body.append(c);
  Bytes file;
  file.str("FORM").be32(static_cast<uint32_t>(body.size())).append(body);
  return file;
}

// COMM with a sample rate of 44100 as an 80-bit extended number; AIFC adds the compression type.
inline Bytes CommChunk(int channels, uint32_t frames, int bits, const std::string& compression = "") {
  Bytes body;
  body.be16(channels).be32(frames).be16(bits);
  body.u8(0x40).u8(0x0E).u8(0xAC).u8(0x44).zeros(6);
  if (!compression.empty()) body.str(compression).u8(0).u8(0);  // empty pascal string, padded
  Bytes c;
  c.str("COMM").be32(static_cast<uint32_t>(body.size())).append(body);
  return c;
}

inline Bytes IffChunk(const std::string& id, const Bytes& body) {
  Bytes c;
  c.str(id).be32(static_cast<uint32_t>(body.size())).append(body);
  if (body.size() % 2) c.u8(0);
  return c;
}

inline Bytes SsndChunk(const std::vector<uint8_t>& data, uint32_t offset = 0) {
  Bytes c;
  c.str("SSND").be32(static_cast<uint32_t>(8 + offset + data.size())).be32(offset).be32(0).zeros(offset);
  c.b.insert(c.b.end(), data.begin(), data.end());
  if (data.size() % 2) c.u8(0);
  return c;
}

// ---- sox ---------------------------------------------------------------------------------------------
inline bool HaveSox() { return std::system("sox --version >/dev/null 2>&1") == 0; }

inline bool RunQuiet(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

inline std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// What sox reports of a sound file, and its samples decoded to 16 bits without dither.
struct SoxInfo {
  int channels = 0;
  long long frames = 0;
  int rate = 0;
  std::vector<int16_t> samples;  // interleaved
};

inline SoxInfo SoxRead(const std::string& file, const std::string& scratch) {
  SoxInfo info;
  info.channels = std::atoi(Capture("soxi -c '" + file + "'").c_str());
  info.frames = std::atoll(Capture("soxi -s '" + file + "'").c_str());
  info.rate = std::atoi(Capture("soxi -r '" + file + "'").c_str());
  std::string raw = scratch + "/decoded.raw";
  if (RunQuiet("sox -D '" + file + "' -t raw -e signed-integer -b 16 -L '" + raw + "'")) {
    std::vector<uint8_t> bytes = ReadBytesFrom(raw);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      info.samples.push_back(static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8)));
  }
  return info;
}

// ---- engine state --------------------------------------------------------------------------------
inline void FreshEngine() {
  SampleModuleInit();
  FreshEngineState();
}

// A slot is consistent when a voice marked present has its buffer and pointer, and an empty one has none.
inline ::testing::AssertionResult SlotConsistent(int v) {
  if (SampleOk[v] != 0) {
    if (!Sample[v]) return ::testing::AssertionFailure() << "slot " << v << " marked full without a buffer";
    if (AudioPtr[v] != Sample[v]->samples) return ::testing::AssertionFailure() << "AudioPtr out of step";
  } else if (Sample[v] && AudioPtr[v] != Sample[v]->samples) {
    return ::testing::AssertionFailure() << "AudioPtr out of step on an empty slot";
  } else if (!Sample[v] && AudioPtr[v]) {
    return ::testing::AssertionFailure() << "AudioPtr set without a buffer";
  }
  return ::testing::AssertionSuccess();
}

// A silent mono 16-bit voice of `frames` frames in the current slot, filled with a ramp.
inline void MakeRampVoice(int frames, const std::string& name) {
  SampleCreate(name, name, frames);
  for (int i = 0; i < frames; i++) AudioPtr[SampleCurrentVoice][i] = static_cast<int16_t>(i * 7 - 20000);
}

inline std::vector<int16_t> VoiceSamples(const TAudioSample& s) {
  if (!s) return {};
  return std::vector<int16_t>(s->samples, s->samples + static_cast<size_t>(s->length) * s->Channels());
}

}  // namespace voicetest
