// Files that lie about themselves: each used to read past a buffer or the file, divide by zero, loop
// for ever or ask for a huge buffer. Plus the fuzz entry over its committed seed corpus.
#include <dirent.h>

#include <filesystem>

#include "fuzz/voice_fuzz.h"
#include "voice_test_files.h"

using namespace voicetest;

namespace {

class HostileFiles : public ::testing::Test {
 protected:
  void SetUp() override { FreshEngine(); }
  void TearDown() override { voicefuzz::RemoveScratchFiles(); }
  ScratchDir dir;
};

struct HostileCase {
  const char* name;
  std::vector<uint8_t> file;
  std::vector<int16_t> expected;  // what the WAV preview holds; empty: nothing
};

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
      {"data size not whole frames", Riff({FmtChunk(2, 44100, 16), Data({1, 0, 2, 0, 3, 0, 4, 0, 9, 9}, 10)}).b,
       {1, 2, 3, 4}},
      {"data size past the end of the file", Riff({FmtChunk(1, 44100, 16), Data(six, 0x7FFFFFF0)}).b, {1, 2, 3}},
      {"data size 0xFFFFFFFF", Riff({FmtChunk(1, 44100, 16), Data(six, 0xFFFFFFFFu)}).b, {1, 2, 3}},
      {"empty data chunk", Riff({FmtChunk(1, 44100, 16), Data({}, 0)}).b, none},
      {"chunk size past the end ends the walk", Riff({FmtChunk(1, 44100, 16), chunkPastEnd, Data(six, 6)}).b, none},
      {"zero-size chunk", Riff({FmtChunk(1, 44100, 16), zeroChunk, Data(six, 6)}).b, {1, 2, 3}},
      {"odd chunk followed by its pad byte",
       Riff({FmtChunk(1, 44100, 16), RawChunk("note", Bytes().str("odd")), Data(six, 6)}).b, {1, 2, 3}},
      {"RLND cut short by the end of the file", Riff({FmtChunk(1, 44100, 16), Data(six, 6), truncatedRlnd}).b,
       {1, 2, 3}},
      {"RIFF size larger than the file", riffTooBig.b, {1, 2, 3}},
      {"only the RIFF tag", Bytes().str("RIFF").b, none},
      {"RIFF and a cut size", Bytes().str("RIFF").u8(4).b, none},
      {"empty file", {}, none},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / "hostile.wav";
    WriteBytesTo(path, c.file);
    FreshEngine();
    SampleLoadWav(path, 1, 1);
    if (c.expected.empty()) {
      EXPECT_EQ(SampleTempLoad, nullptr);
    } else {
      ASSERT_NE(SampleTempLoad, nullptr);
      EXPECT_EQ(VoiceSamples(SampleTempLoad), c.expected);
    }
    SampleLoadWav(path, 0, 0);
    EXPECT_EQ(SampleOk[0], c.expected.empty() ? 0 : 1);
    EXPECT_TRUE(SlotConsistent(0));
    EXPECT_EQ(SampleOverrideFilename, "");
    SampleLoad(path);  // the platform loader too must take it in its stride
    EXPECT_TRUE(SlotConsistent(0));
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
    const std::string path = dir / "hostile.aif";
    WriteBytesTo(path, c.file);
    FreshEngine();
    SampleLoadAif(path, 1, 1);
    EXPECT_EQ(SampleTempLoad ? static_cast<size_t>(SampleTempLoad->length) : 0u, c.frames);
    SampleLoad(path);
    EXPECT_EQ(SampleOk[0], c.frames ? 1 : 0);
    EXPECT_TRUE(SlotConsistent(0));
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

TEST_F(HostileFiles, FuzzSeedCorpusRunsClean) {
  const std::string corpus = (std::filesystem::path(CORVANE_TEST_DATA).parent_path() / "fuzz" / "corpus").string();
  DIR* d = opendir(corpus.c_str());
  ASSERT_NE(d, nullptr) << corpus;
  int files = 0;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    SCOPED_TRACE(e->d_name);
    std::vector<uint8_t> bytes = ReadBytesFrom(corpus + "/" + e->d_name);
    voicefuzz::FuzzVoiceReaders(bytes.data(), bytes.size());
    files++;
  }
  closedir(d);
  EXPECT_GE(files, 10);
}

}  // namespace
