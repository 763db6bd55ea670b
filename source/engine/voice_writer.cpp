// Writing the current voice as a RIFF WAVE file, plain or as "Roland .Wav" with its "RLND" chunk.
//
// The platform's write stream replaces the target only when every write and the close succeeded, so
// a full disk or a read-only folder leaves an existing file as it was and the writer reports 0.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/sample.h"
#include "engine/voice_files.h"

std::string SampleSaveError;

namespace {

struct VoiceLayout {
  int channels = 0;
  long long frames = 0;
  long long dataBytes = 0;
  int hertz = 0;
};

// The current voice as the writers see it: a 16-bit mono or stereo buffer. "" when it can be written,
// else why not (an empty slot, 8-bit data, a voice too long for the RIFF fields).
std::string CurrentVoiceLayout(VoiceLayout& out, long long headerBytes) {
  const int v = SampleCurrentVoice;
  if (v < 0 || v >= SampleVoices || SampleOk[v] == 0 || !Sample[v]) return "The voice slot is empty";
  const std::string cannot = "The voice cannot be written as a WAV file";
  const TAudioSample& voice = Sample[v];
  if (!voice->samples || voice->length <= 0) return cannot;
  if (voice->format != SF_MONO16LE && voice->format != SF_STEREO16LE) return cannot;
  out.channels = voice->Channels();
  out.frames = voice->length;
  out.dataBytes = out.frames * out.channels * 2;
  out.hertz = voice->hertz;
  // The RIFF size field and the bank both count bytes in 32 bits.
  return out.dataBytes + headerBytes <= INT_MAX ? "" : cannot;
}

void WriteFmtChunk(const TStream& s, const VoiceLayout& layout) {
  const int blockAlign = layout.channels * 2;
  WriteString(s, "WAVE");
  WriteString(s, "fmt ");
  WriteInt(s, 16);
  WriteShort(s, 1);  // PCM
  WriteShort(s, layout.channels);
  WriteInt(s, layout.hertz);
  WriteInt(s, layout.hertz * blockAlign);
  WriteShort(s, blockAlign);
  WriteShort(s, 16);
}

void WriteZeros(const TStream& s, int count) {
  for (int i = 0; i < count; i++) WriteByte(s, 0);
}

// The name field: the first 16 bytes of the name, blank-padded. A UTF-8 character the 16th byte would
// split is left out whole (and its bytes padded), so the name reads back without a stray byte; bytes
// that are no UTF-8 sequence are cut where they stand.
std::string RlndNameField(const std::string& name) {
  constexpr size_t Width = 16;
  size_t cut = std::min(name.size(), Width);
  if (name.size() > Width) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(name[i]); };
    size_t lead = Width;
    while (lead > 0 && Width - lead < 3 && (byte(lead) & 0xC0) == 0x80) lead--;
    const unsigned char b = byte(lead);
    const size_t length = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 1;
    bool whole = lead + length <= name.size();
    for (size_t i = lead + 1; whole && i < lead + length; i++) whole = (byte(i) & 0xC0) == 0x80;
    if (lead < Width && length > 1 && whole) cut = lead;
  }
  return name.substr(0, cut) + std::string(Width - cut, ' ');
}

// The 620-byte payload of the "RLND" chunk: tag, voice name, the voice length twice and the constant
// fields that go with them.
void WriteRlndPayload(const TStream& s, const std::string& name, long long frames) {
  const std::string field = RlndNameField(name);
  const int lengthField = static_cast<int>(static_cast<uint32_t>(frames) << 8);
  WriteString(s, "roifxvmc");
  WriteZeros(s, 3);
  WriteString(s, field);
  WriteInt(s, 0);
  WriteInt(s, 0);
  WriteInt(s, lengthField);
  WriteInt(s, lengthField);
  WriteByte(s, 14);
  WriteZeros(s, 140);
  WriteZeros(s, 5);
  WriteByte(s, 60);
  WriteByte(s, 0);
  WriteInt(s, 0);
  WriteShort(s, 120);
  WriteZeros(s, 423);
}

int Refused(const std::string& why) {
  SampleSaveError = why;
  return 0;
}

int SaveVoice(const std::string& file, bool roland) {
  VoiceLayout layout;
  const long long headerBytes = roland ? SampleRolandHeaderBytes : SampleWavHeaderBytes;
  const std::string why = CurrentVoiceLayout(layout, headerBytes);
  if (!why.empty()) return Refused(why);
  const int dataBytes = static_cast<int>(layout.dataBytes);
  TBank bank = CreateStaticBank(Sample[SampleCurrentVoice]->samples, dataBytes);
  if (!bank) return Refused("Out of memory");

  TStream s = WriteStream(file);
  if (!s) return Refused(StreamWriteError());
  WriteString(s, "RIFF");
  WriteInt(s, static_cast<int>(layout.dataBytes + headerBytes - 8));
  WriteFmtChunk(s, layout);
  if (roland) {
    WriteString(s, "RLND");
    WriteInt(s, SampleRlndPayloadBytes);
    WriteRlndPayload(s, SampleName[SampleCurrentVoice], layout.frames);
  }
  WriteString(s, "data");
  WriteInt(s, dataBytes);
  // Writes fail silently into the stream's error flag; the close tells whether the file is complete.
  bool ok = WriteBank(bank, s, 0, dataBytes) == dataBytes;
  ok = StreamError(s) == 0 && ok;
  ok = CloseStream(s) == 1 && ok;
  if (!ok) return Refused(StreamWriteError().empty() ? "The file could not be written" : StreamWriteError());
  SampleSaveError.clear();
  return 1;
}

}  // namespace

int SampleSaveWav(const std::string& file) { return SaveVoice(file, false); }

int SampleSaveRolandWav(const std::string& file) { return SaveVoice(file, true); }
