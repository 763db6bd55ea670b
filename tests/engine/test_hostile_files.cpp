// Files that lie about themselves: each used to read past a buffer or the file, divide by zero, loop
// for ever or ask for a huge buffer. Plus the fuzz entry over its committed seed corpus.
#include <dirent.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>

#include "fuzz/voice_fuzz.h"
#include "headless.h"
#include "large_files.h"
#include "voice_test_files.h"

using namespace voicetest;

namespace {

class HostileFiles : public ::testing::Test {
 protected:
  void SetUp() override { FreshEngine(); }
  ScratchDir dir;
};

struct HostileCase {
  const char* name;
  std::vector<uint8_t> file;
  std::vector<int16_t> expected;  // what the own WAV reader takes; empty: nothing
};

// "Open File" and the preview of one file: each leaves a consistent slot, takes no stray voice name,
// and both hold the same voice (or neither holds one). Returns the preview's samples.
std::vector<int16_t> OpenAndPreview(const std::string& path) {
  FreshEngine();
  SampleLoadPreview(path);
  const TAudioSample preview = SampleTempLoad;
  SampleLoad(path);
  EXPECT_TRUE(SlotConsistent(0));
  EXPECT_EQ(SampleOverrideFilename, "");
  EXPECT_EQ(SampleOk[0] ? VoiceSamples(Sample[0]) : std::vector<int16_t>{}, VoiceSamples(preview));
  if (preview && SampleOk[0]) {
    EXPECT_EQ(preview->hertz, Sample[0]->hertz);
  }
  return VoiceSamples(preview);
}

Bytes Data(const std::vector<uint8_t>& bytes, uint32_t declared) {
  Bytes c;
  c.str("data").le32(declared);
  c.b.insert(c.b.end(), bytes.begin(), bytes.end());
  return c;
}

TEST_F(HostileFiles, WavLayouts) {
  const std::vector<uint8_t> six = {1, 0, 2, 0, 3, 0};
  Bytes chunkPastEnd;
  chunkPastEnd.str("JUNK").le32(0xFFFFFFF0u).zeros(4);
  Bytes zeroChunk;
  zeroChunk.str("JUNK").le32(0);
  Bytes shortRlnd;
  shortRlnd.str("RLND").le32(4).str("roif");
  Bytes truncatedRlnd;
  truncatedRlnd.str("RLND").le32(620).str("roifxvmc").zeros(3).str("Cut");
  Bytes riffTooBig;
  riffTooBig.str("RIFF").le32(0xFFFFFFFFu).str("WAVE").append(FmtChunk(1, 44100, 16)).append(Data(six, 6));
  const std::vector<int16_t> none;
  const HostileCase cases[] = {
      {"data before fmt: frame size 0", Riff({Data(six, 6), FmtChunk(1, 44100, 16)}).b, none},
      {"fmt says 0 channels", Riff({FmtChunk(0, 44100, 16), Data(six, 6)}).b, none},
      {"fmt says 0 bits", Riff({FmtChunk(1, 44100, 0), Data(six, 6)}).b, none},
      {"24 bits", Riff({FmtChunk(1, 44100, 24), Data(six, 6)}).b, none},
      {"32 bits", Riff({FmtChunk(1, 44100, 32), Data(six, 6)}).b, none},
      {"12 bits", Riff({FmtChunk(1, 44100, 12), Data(six, 6)}).b, none},
      {"three channels", Riff({FmtChunk(3, 44100, 16), Data(six, 6)}).b, none},
      {"float format", Riff({FmtChunk(1, 44100, 32, 3), Data(six, 6)}).b, none},
      {"fmt shorter than 16", Riff({RawChunk("fmt ", Bytes().le16(1).le16(1)), Data(six, 6)}).b, none},
      {"RLND without its tag stops the read", Riff({FmtChunk(1, 44100, 16), shortRlnd, Data(six, 6)}).b, none},
      {"data size not whole frames",
       Riff({FmtChunk(2, 44100, 16), Data({1, 0, 2, 0, 3, 0, 4, 0, 9, 9}, 10)}).b,
       {1, 2, 3, 4}},
      {"data size past the end of the file", Riff({FmtChunk(1, 44100, 16), Data(six, 0x7FFFFFF0)}).b, {1, 2, 3}},
      {"data size 0xFFFFFFFF", Riff({FmtChunk(1, 44100, 16), Data(six, 0xFFFFFFFFu)}).b, {1, 2, 3}},
      {"empty data chunk", Riff({FmtChunk(1, 44100, 16), Data({}, 0)}).b, none},
      {"chunk size past the end ends the walk", Riff({FmtChunk(1, 44100, 16), chunkPastEnd, Data(six, 6)}).b, none},
      {"zero-size chunk", Riff({FmtChunk(1, 44100, 16), zeroChunk, Data(six, 6)}).b, {1, 2, 3}},
      {"odd chunk followed by its pad byte",
       Riff({FmtChunk(1, 44100, 16), RawChunk("note", Bytes().str("odd")), Data(six, 6)}).b,
       {1, 2, 3}},
      {"RLND cut short by the end of the file",
       Riff({FmtChunk(1, 44100, 16), Data(six, 6), truncatedRlnd}).b,
       {1, 2, 3}},
      {"RIFF size larger than the file", riffTooBig.b, {1, 2, 3}},
      {"only the RIFF tag", Bytes().str("RIFF").b, none},
      {"RIFF and a cut size", Bytes().str("RIFF").u8(4).b, none},
      {"empty file", {}, none},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VoiceSamples(SampleParseWav(c.file).buffer), c.expected);
    const std::string path = dir / "hostile.wav";
    WriteBytesTo(path, c.file);
    const std::vector<int16_t> opened = OpenAndPreview(path);
    // libsndfile reads a few of these layouts itself; where it does not, the own reader's voice opens.
    if (!c.expected.empty()) {
      EXPECT_EQ(opened, c.expected);
    }
  }
}

TEST_F(HostileFiles, AiffLayouts) {
  const std::vector<uint8_t> data = {0, 1, 0, 2, 0, 3};
  Bytes hugeSsnd;
  hugeSsnd.str("SSND").be32(0xFFFFFFF0u).be32(0).be32(0);
  hugeSsnd.b.insert(hugeSsnd.b.end(), data.begin(), data.end());
  Bytes ssndOffsetPastEnd;
  ssndOffsetPastEnd.str("SSND").be32(14).be32(0xFFFFFF00u).be32(0);
  ssndOffsetPastEnd.b.insert(ssndOffsetPastEnd.b.end(), data.begin(), data.end());
  Bytes tinySsnd;
  tinySsnd.str("SSND").be32(4).be32(0);
  Bytes shortComm;
  shortComm.str("COMM").be32(4).be16(1).be16(0);
  Bytes formPastEnd;
  formPastEnd.str("FORM").be32(0xFFFFFFFFu).str("AIFF").append(CommChunk(1, 3, 16)).append(SsndChunk(data));
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    size_t frames;  // 0: nothing loaded
  } cases[] = {
      {"COMM claims 4 billion frames", Form("AIFF", {CommChunk(1, 0xFFFFFFFFu, 16), SsndChunk(data)}).b, 3},
      {"COMM claims 0 frames", Form("AIFF", {CommChunk(1, 0, 16), SsndChunk(data)}).b, 0},
      {"COMM claims 0 channels", Form("AIFF", {CommChunk(0, 3, 16), SsndChunk(data)}).b, 0},
      {"SSND size past the end", Form("AIFF", {CommChunk(1, 3, 16), hugeSsnd}).b, 3},
      {"SSND offset past the end", Form("AIFF", {CommChunk(1, 3, 16), ssndOffsetPastEnd}).b, 0},
      {"SSND shorter than its offset fields", Form("AIFF", {CommChunk(1, 3, 16), tinySsnd}).b, 0},
      {"COMM shorter than its fields", Form("AIFF", {shortComm, SsndChunk(data)}).b, 0},
      {"AIFC COMM without compression type", Form("AIFC", {CommChunk(1, 3, 16), SsndChunk(data)}).b, 0},
      {"FORM size past the end", formPastEnd.b, 3},
      {"only FORM", Bytes().str("FORM").b, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TVoiceData own = SampleParseAif(c.file);
    EXPECT_EQ(own.buffer ? static_cast<size_t>(own.buffer->length) : 0u, c.frames);
    const std::string path = dir / "hostile.aif";
    WriteBytesTo(path, c.file);
    const std::vector<int16_t> opened = OpenAndPreview(path);
    if (c.frames) {
      EXPECT_EQ(opened, VoiceSamples(own.buffer));
    }
  }
}

// Walks over thousands of header-only chunks end at the end of the file.
TEST_F(HostileFiles, ChunkWalksAlwaysEnd) {
  Bytes wav;
  wav.str("RIFF").le32(1000000).str("WAVE");
  for (int i = 0; i < 2000; i++) wav.str("WAVE");  // ids without sizes
  Bytes aif;
  aif.str("FORM").be32(100000);
  for (int i = 0; i < 2000; i++) aif.str("FORM").be32(0).str("AIFF");  // nested FORM headers
  for (const auto& [ext, bytes] : {std::pair{"wav", wav.b}, std::pair{"aif", aif.b}}) {
    const std::string path = dir / (std::string("walk.") + ext);
    WriteBytesTo(path, bytes);
    SampleLoadWav(path, 1, 1);
    SampleLoadAif(path, 1, 1);
    SampleLoad(path);
    EXPECT_TRUE(SlotConsistent(0));
  }
}

// ---- the ceiling on a voice -------------------------------------------------------------------------

// Files whose headers claim four gigabytes, 4.5 GiB on disk (sparse): reading one would take seconds and
// gigabytes. Every reader, the preview, the note key on the open page, the "Preview" button's loader and
// the raw loaders refuse each from its header or its size, before they read its data or allocate for it,
// and the voice in the slot stays.
TEST_F(HostileFiles, AFileOverTheCeilingIsRefusedBeforeItIsRead) {
  using namespace largefiles;
  const std::string wav = dir / "claim.wav", aif = dir / "claim.aif", other = dir / "claim.snd",
                    vcd = dir / "claim.vcd", raw = dir / "claim.raw";
  ASSERT_TRUE(SparseFile(wav, WavHeader(0xFFFFFFFFu), HugeFileBytes));
  ASSERT_TRUE(SparseFile(other, WavHeader(0xFFFFFFFFu), HugeFileBytes));
  ASSERT_TRUE(SparseFile(aif, AiffClaimingEverything(), HugeFileBytes));
  ASSERT_TRUE(SparseFile(vcd, {}, HugeFileBytes));
  ASSERT_TRUE(SparseFile(raw, {}, HugeFileBytes));
  const struct {
    const char* name;
    std::function<int()> load;
  } cases[] = {
      {"Open File, .wav", [&] { return SampleLoad(wav); }},
      {"Open File, .aif", [&] { return SampleLoad(aif); }},
      {"Open File, another extension", [&] { return SampleLoad(other); }},
      {"Open File, .vcd", [&] { return SampleLoad(vcd); }},
      {"preview, .wav", [&] { return SampleLoadPreview(wav); }},
      {"preview, .aif", [&] { return SampleLoadPreview(aif); }},
      {"preview, another extension", [&] { return SampleLoadPreview(other); }},
      {"preview, .vcd", [&] { return SampleLoadPreview(vcd); }},
      {"note key on the open page",
       [&] {
         SampleFile = wav;
         SamplePlayNote(5, 9, 255, 0);
         return SampleNote == -1 ? 0 : 1;
       }},
      {"the Preview button's loader", [&] { return LoadAudioSample(wav, SampleMaxVoiceBytes) ? 1 : 0; }},
      {"the Preview button", [&] { return SampleLoadPlatformPreview(wav) ? 1 : 0; }},
      {"16bit", [&] { return SampleLoadAs16Bit(raw, 0); }},
      {"16bit Rev", [&] { return SampleLoadAs16Bit(raw, 1); }},
      {"8bit", [&] { return SampleLoadAs8Bit(raw, 0); }},
      {"8bit Wav Rev", [&] { return SampleLoadAs8BitRev(wav); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FreshEngine();
    MakeRampVoice(256, "Kept");
    const TAudioSample kept = Sample[0];
    const bool peakKnown = ResetPeakMemory();
    const long long resident = ResidentMemory();
    const long long readBefore = BytesRead();
    EXPECT_EQ(c.load(), 0);
    EXPECT_LT(BytesRead() - readBefore, 1 << 20) << "bytes read";
    if (peakKnown) {
      EXPECT_LT(PeakMemory() - resident, 32 << 20) << "memory taken";
    }
    EXPECT_EQ(Sample[0], kept);
    EXPECT_EQ(SampleName[0], "Kept");
    EXPECT_EQ(SampleOk[0], 1);
    EXPECT_EQ(SampleTempLoad, nullptr);
  }
}

// A recording of 200 MB, far under the ceiling, opens whole.
TEST_F(HostileFiles, ALongRecordingUnderTheCeilingOpens) {
  const long long dataBytes = 200'000'000;
  const std::string path = dir / "long.wav";
  ASSERT_TRUE(largefiles::SparseFile(path, largefiles::WavHeader(dataBytes), 44 + dataBytes));
  ASSERT_EQ(SampleLoad(path), 1);
  EXPECT_EQ(Sample[0]->length, dataBytes / 4);
  EXPECT_EQ(Sample[0]->Channels(), 2);
  EXPECT_EQ(Sample[0]->hertz, 44100);
  EXPECT_EQ(SampleName[0], "long");
  EXPECT_TRUE(SlotConsistent(0));
}

// A recording of 200 MB, under the ceiling, previews at once: whichever reader reads it, the preview,
// the note key on the open page and the "Preview" button read its start and hold that start only,
// a few megabytes where the whole file would take 200.
TEST_F(HostileFiles, APreviewOfALongFileReadsAndHoldsOnlyItsStart) {
  using namespace largefiles;
  constexpr uint32_t frames = 50'000'000;  // stereo 16-bit: 200 MB
  const long long previewBytes = SamplePreviewFrames * 4;
  const struct {
    const char* name;
    const char* file;
    std::vector<uint8_t> head;
    long long dataBytes;
    int channels;
  } files[] = {
      {"WAV, libsndfile", "long.wav", WavHeader(frames * 4), frames * 4LL, 2},
      {"WAV, own reader", "own.wav", WavHeaderAfterEmptyData(frames * 4), frames * 4LL, 2},
      {"AIFF, own reader", "long.aif", AiffHeader(frames, 16), frames * 4LL, 2},
      {"24-bit AIFF, libsndfile", "wide.aif", AiffHeader(frames, 24), frames * 6LL, 2},
      {"another extension, libsndfile", "long.snd", WavHeader(frames * 4), frames * 4LL, 2},
      {"raw 8-bit", "long.vcd", {}, frames * 4LL, 1},
  };
  const struct {
    const char* name;
    std::function<TAudioSample(const std::string&)> preview;
    bool everyFile;  // false: only what libsndfile reads gives a sound
  } ways[] = {
      {"preview", [](const std::string& f) { return SampleLoadPreview(f) ? SampleTempLoad : nullptr; }, true},
      {"note key on the open page",
       [](const std::string& f) {
         SampleFile = f;
         SamplePlayNote(5, 9, 255, 0);
         return SampleTempLoad;
       },
       true},
      {"the Preview button", [](const std::string& f) { return SampleLoadPlatformPreview(f); }, false},
  };
  for (const auto& file : files) {
    const std::string path = dir / file.file;
    ASSERT_TRUE(SparseFile(path, file.head, static_cast<long long>(file.head.size()) + file.dataBytes));
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(file.name) + ", " + way.name);
      FreshEngine();
      headless::ResetAudio();
      const bool peakKnown = ResetPeakMemory();
      const long long resident = ResidentMemory();
      const long long readBefore = BytesRead();
      const TAudioSample preview = way.preview(path);
      EXPECT_LT(BytesRead() - readBefore, 2 * previewBytes) << "bytes read";
      if (peakKnown) {
        EXPECT_LT(PeakMemory() - resident, 4 * previewBytes) << "memory taken";
      }
      if (way.everyFile) {
        ASSERT_NE(preview, nullptr);
      }
      if (preview) {
        EXPECT_EQ(preview->length, SamplePreviewFrames);
        EXPECT_EQ(preview->Channels(), file.channels);
      }
    }
    std::filesystem::remove(path);
  }
}

// The committed seed corpus of the fuzz target, file by file.
std::vector<std::vector<uint8_t>> SeedCorpus() {
  const std::string corpus = (std::filesystem::path(CORVANE_TEST_DATA).parent_path() / "fuzz" / "corpus").string();
  std::vector<std::string> names;
  if (DIR* d = opendir(corpus.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  std::vector<std::vector<uint8_t>> seeds;
  for (const std::string& n : names) seeds.push_back(ReadBytesFrom(corpus + "/" + n));
  return seeds;
}

TEST_F(HostileFiles, FuzzSeedCorpusRunsClean) {
  const std::vector<std::vector<uint8_t>> seeds = SeedCorpus();
  EXPECT_GE(seeds.size(), 10u);
  for (const std::vector<uint8_t>& bytes : seeds) voicefuzz::FuzzVoiceReaders(bytes.data(), bytes.size());
}

// A short fuzz run of fixed length inside the test suite (the long one is `make fuzz`): every seed
// damaged over and over in the ways real files are damaged (a flipped bit, a size field set to an
// extreme, a cut end, a chunk id moved or repeated). The same inputs every run; the sanitizer build
// of the tests catches any overrun.
TEST_F(HostileFiles, DamagedSeedsRunClean) {
  const std::vector<std::vector<uint8_t>> seeds = SeedCorpus();
  ASSERT_FALSE(seeds.empty());
  uint64_t state = 0x9E3779B97F4A7C15ULL;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  const uint32_t words[] = {0,    1,    2,      3,      4,      8,          16,          0x7F,
                            0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
  const char* ids[] = {"RIFF", "WAVE", "fmt ", "data", "RLND", "LIST", "FORM",    "AIFF",
                       "AIFC", "COMM", "SSND", "FVER", "sowt", "NONE", "roifxvmc"};
  int runs = 0;
  for (const std::vector<uint8_t>& seed : seeds) {
    for (int k = 0; k < 48; k++) {
      std::vector<uint8_t> b = seed;
      const int edits = 1 + static_cast<int>(next() % 4);
      for (int e = 0; e < edits; e++) {
        switch (next() % 5) {
          case 0:
            if (!b.empty()) b[next() % b.size()] ^= static_cast<uint8_t>(1u << (next() % 8));
            break;
          case 1:
            if (b.size() >= 4) {
              const size_t at = next() % (b.size() - 3);
              const uint32_t w = words[next() % std::size(words)];
              const bool bigEndian = next() & 1;
              for (int i = 0; i < 4; i++) b[at + i] = static_cast<uint8_t>(w >> (bigEndian ? 24 - 8 * i : 8 * i));
            }
            break;
          case 2: b.resize(next() % (b.size() + 1)); break;
          case 3: {
            const std::string id = ids[next() % std::size(ids)];
            b.insert(b.begin() + static_cast<long>(next() % (b.size() + 1)), id.begin(), id.end());
            break;
          }
          default:
            if (!b.empty()) {
              const size_t at = next() % b.size();
              const size_t len = 1 + next() % std::min<size_t>(64, b.size() - at);
              const std::vector<uint8_t> slice(b.begin() + static_cast<long>(at),
                                               b.begin() + static_cast<long>(at + len));
              b.insert(b.begin() + static_cast<long>(next() % (b.size() + 1)), slice.begin(), slice.end());
            }
            break;
        }
      }
      voicefuzz::FuzzVoiceReaders(b.data(), b.size());
      runs++;
    }
  }
  EXPECT_EQ(runs, static_cast<int>(seeds.size()) * 48);
}

}  // namespace
