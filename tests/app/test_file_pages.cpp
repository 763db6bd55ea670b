// The open and save pages with real files in a temporary folder: walking folders, loading by the
// extension and as raw data, failed loads that keep the voice, the folder chooser, and saving voices.
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "app/file_pages.h"
#include "app/ini_files.h"
#include "engine/voice_files.h"
#include "file_size_limit.h"
#include "large_files.h"
#include "ordinary_user.h"
#include "program_run.h"
#include "screen/file_browser.h"

namespace fs = std::filesystem;

namespace {

constexpr int OpenPage = 5;
constexpr int SavePage = 35;
constexpr int DisplayMainPage = 3;

bool Sox(const std::string& args) { return std::system(("sox " + args + " >/dev/null 2>&1").c_str()) == 0; }

class FilePages : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    files_ = folder_ + "/files";
    fs::create_directories(files_ + "/sub");
    headless::SetClock(10000);  // the first press is not taken as the second of a double click
  }
  // Starts with both pages showing `files_` and the unsaved voice "work" (counting samples) in slot 0.
  void StartIn(const std::function<void()>& script) {
    Start(
        [&] {
          MakeVoice(0, 4000);
          SampleName[0] = "work";
          SampleHarmonics[0][1][2] = 77;
          if (script) script();
        },
        1, "[Folders]\r\nCurrent=\"" + files_ + "\"\r\nCurrentSave=\"" + files_ + "\"\r\n");
  }
  // A single press on entry `name` of the list of the page on screen (the list must have been drawn).
  static void Select(const std::string& name) {
    const int list = ControlFind(ShownPage(), 21);
    int entry = -1;
    for (int i = 0; i < UIFileCount; i++)
      if (UIFileName[i] == name) entry = i;
    ASSERT_GE(entry, 0) << name;
    ASSERT_GE(UIFileCol, 1);
    const int k = entry - UIFileStart;
    const TControl& c = UIPageData[list];
    headless::AdvanceClock(1000);
    Click(c.X + 4 + 260 * (k / UIFileCol) + 20, c.Y + 4 + 14 * (k % UIFileCol) + 5);
  }
  static void Press(int page, int ref) {
    headless::AdvanceClock(1000);
    ClickControl(Find(page, ref));
  }
  static std::string Text(int page, int ref) { return UIPageData[Find(page, ref)].Text; }
  static bool VoiceKept() {
    return SampleOk[0] == 1 && Sample[0] && Sample[0]->length == 4000 && AudioPtr[0][3999] == 3999 &&
           SampleName[0] == "work" && SampleHarmonics[0][1][2] == 77;
  }
  std::string files_;
};

// ---- open page ------------------------------------------------------------------------------------

TEST_F(FilePages, OpensWavAiffAifcAndRawFilesMadeBySox) {
  if (!Sox("--version")) GTEST_SKIP() << "sox is not installed";
  ASSERT_TRUE(Sox("-n -r 44100 -c 1 -b 16 '" + files_ + "/tone.wav' synth 0.1 sine 440"));
  ASSERT_TRUE(Sox("-n -r 44100 -c 1 -b 16 -t aiff '" + files_ + "/tone.aif' synth 0.05 sine 440"));
  ASSERT_TRUE(Sox("-n -r 44100 -c 2 -b 16 -t aifc '" + files_ + "/wide.aif' synth 0.02 sine 440"));
  ASSERT_TRUE(Sox("-n -r 44100 -c 1 -b 16 -t raw '" + files_ + "/data.raw' synth 0.01 sine 440"));
  const struct {
    const char* name;
    int ref;
    int frames, channels;
  } cases[] = {
      {"tone.wav", 1, 4410, 1}, {"tone.aif", 1, 2205, 1}, {"wide.aif", 1, 882, 2},
      {"data.raw", 3, 441, 1},  {"data.raw", 5, 882, 1},
  };
  StartIn(nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.ref));
    Stage([&] { GoTo(OpenPage); });
    Stage([&] { Select(c.name); });
    EXPECT_EQ(Text(OpenPage, 40).rfind(c.name, 0), 0u) << "the label names the selection";
    Stage([&] { Press(OpenPage, c.ref); });
    ASSERT_EQ(SampleOk[0], 1);
    EXPECT_EQ(Sample[0]->length, c.frames);
    EXPECT_EQ(Sample[0]->Channels(), c.channels);
    EXPECT_EQ(SampleName[0], StripExt(c.name));
    EXPECT_EQ(UICurrentPage, DisplayMainPage);
  }
}

TEST_F(FilePages, WalksIntoASubfolderAndBack) {
  std::ofstream(files_ + "/sub/inner.raw") << "abcd";
  StartIn([] { GoTo(OpenPage); });
  Stage([] { Select("sub"); });
  Stage([] { Press(OpenPage, 1); });
  EXPECT_EQ(UICurrentDir, files_ + "/sub");
  EXPECT_EQ(Text(OpenPage, 31), "Current Folder:" + files_ + "/sub");
  EXPECT_EQ(UIFileCount, 1);
  EXPECT_EQ(SampleFile, files_ + "/sub/inner.raw");
  EXPECT_TRUE(VoiceKept()) << "entering a folder loads nothing";
  Stage([] { Press(OpenPage, 32); });
  EXPECT_EQ(UICurrentDir, files_);
  EXPECT_EQ(Text(OpenPage, 21), files_);
  // Enter on the focused list does what "Open File" does.
  Stage([] { Select("sub"); });
  Stage([] { Key(13); });
  EXPECT_EQ(UICurrentDir, files_ + "/sub");
}

TEST_F(FilePages, ParentOfTheTopFolderIsTheRoot) {
  StartIn(nullptr);
  UICurrentDir = "/tmp";
  Stage([] {
    GoTo(OpenPage);
    Press(OpenPage, 32);
  });
  EXPECT_EQ(UICurrentDir, "/");
  Stage([] { Press(OpenPage, 32); });
  EXPECT_EQ(UICurrentDir, "/");
}

// Damaged and unreadable files over an unsaved voice: nothing changes, the page stays.
TEST_F(FilePages, AFailedLoadKeepsTheVoiceAndThePage) {
  std::ofstream(files_ + "/junk.wav") << std::string(300, 'x');
  std::ofstream(files_ + "/cut.aif") << "FORM\x00\x00\x00\x10"
                                        "AIFFCOMM";
  std::ofstream(files_ + "/one.raw") << "x";
  std::ofstream(files_ + "/gone.wav") << "RIFF";
  StartIn([] { GoTo(OpenPage); });
  const struct {
    const char* name;
    int ref;
  } cases[] = {{"junk.wav", 1}, {"cut.aif", 1}, {"one.raw", 3}, {"one.raw", 5}, {"junk.wav", 2}, {"gone.wav", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Stage([&] { Select(c.name); });
    if (std::string(c.name) == "gone.wav") fs::remove(files_ + "/gone.wav");
    Stage([&] { Press(OpenPage, c.ref); });
    EXPECT_TRUE(VoiceKept());
    EXPECT_EQ(ShownPage(), OpenPage);
  }
}

// Every way of opening a file, and a note of it on the open page, with no memory for its samples:
// the voice and the page stay, and the title bar and standard error say why. With memory back, the
// note sounds the file (it is read again, not taken as a file that holds nothing) and it opens.
TEST_F(FilePages, AnOpenWithoutMemoryKeepsTheVoiceAndSaysSo) {
  {
    const int frames = 1000;
    std::ofstream wav(files_ + "/tone.wav", std::ios::binary);
    auto le = [&wav](uint32_t v, int bytes) {
      for (int i = 0; i < bytes; i++) wav.put(static_cast<char>(v >> (8 * i)));
    };
    wav << "RIFF";
    le(36 + 2 * frames, 4);
    wav << "WAVEfmt ";
    le(16, 4), le(1, 2), le(1, 2), le(44100, 4), le(88200, 4), le(2, 2), le(16, 2);
    wav << "data";
    le(2 * frames, 4);
    for (int i = 0; i < frames; i++) le(static_cast<uint32_t>(i * 16), 2);
  }
  auto titleShows = [] {
    for (const auto& d : headless::DrawCalls())
      if (d.kind == headless::DrawCall::Text && d.text == "Not enough memory" && d.y == 1) return true;
    return false;
  };
  auto refused = [](const std::function<void()>& script) {
    headless::ClearDrawCalls();
    headless::RefuseAudioSamples(1000);
    testing::internal::CaptureStderr();
    Stage(script);
    headless::RefuseAudioSamples(0);
    return testing::internal::GetCapturedStderr();
  };
  StartIn([] { GoTo(OpenPage); });
  Stage([] { Select("tone.wav"); });
  const std::string notOpened = "Corvane did not open " + files_ + "/tone.wav: Not enough memory\n";
  const struct {
    const char* button;
    int ref;
  } buttons[] = {{"Open File", 1}, {"16bit", 3}, {"16bit Rev", 4}, {"8bit", 5}, {"8bit Wav Rev", 2}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.button);
    EXPECT_EQ(refused([&] { Press(OpenPage, b.ref); }), notOpened);
    EXPECT_TRUE(VoiceKept());
    EXPECT_EQ(ShownPage(), OpenPage);
    EXPECT_TRUE(titleShows());
  }

  headless::ClearChannelCalls();
  EXPECT_EQ(refused([] { Key(90); }), "Corvane did not play the note: Not enough memory\n");
  EXPECT_EQ(Cues(), 0);
  EXPECT_TRUE(titleShows());
  headless::ClearDrawCalls();
  Stage([] { Key(90); });
  EXPECT_EQ(Cues(), 1);
  EXPECT_FALSE(titleShows());

  Stage([] { Press(OpenPage, 1); });
  EXPECT_EQ(Sample[0]->length, 1000);
  EXPECT_EQ(SampleName[0], "tone");
}

// An empty folder has no selection: "Open File" cannot open a name left over from another folder.
TEST_F(FilePages, EmptyFolderOpensNothing) {
  std::ofstream(files_ + "/a.raw") << "abcdef";
  fs::create_directory(files_ + "/empty");
  StartIn([] { GoTo(OpenPage); });
  Stage([] { Select("empty"); });
  Stage([] { Press(OpenPage, 1); });
  EXPECT_EQ(UICurrentFile, -1);
  EXPECT_EQ(SampleFile, "");
  Stage([] {
    for (int ref : {1, 3, 4, 5, 2, 22}) Press(OpenPage, ref);
  });
  EXPECT_TRUE(VoiceKept());
  EXPECT_EQ(Cues(), 0);
}

// The chooser's folder is listed; a cancelled or missing chooser keeps the folder shown; the folders
// chosen are in the settings file after exit, never "".
TEST_F(FilePages, FolderChooserSetsOrKeepsTheFolder) {
  const std::string other = folder_ + "/other";
  fs::create_directory(other);
  std::ofstream(other + "/x.raw") << "xx";
  StartIn([] { GoTo(OpenPage); });
  headless::SetRequestDirAnswer(other);
  Stage([] { Press(OpenPage, 30); });
  EXPECT_EQ(UICurrentDir, other);
  EXPECT_EQ(Text(OpenPage, 31), "Current Folder:" + other);
  EXPECT_EQ(UIFileCount, 1);
  headless::SetRequestDirAnswer("");
  Stage([] { Press(OpenPage, 30); });
  EXPECT_EQ(UICurrentDir, other);
  EXPECT_EQ(Text(OpenPage, 21), other);
  Stage([] { GoTo(SavePage); });
  Stage([] { Press(SavePage, 30); });
  EXPECT_EQ(UICurrentSaveDir, files_);
  headless::SetRequestDirAnswer(other);
  Stage([] { Press(SavePage, 30); });
  EXPECT_EQ(UICurrentSaveDir, other);
  Finish();
  std::ifstream ini(folder_ + "/corvane.ini");
  const std::string text((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Current=\"" + other + "\""), std::string::npos) << text;
  EXPECT_NE(text.find("CurrentSave=\"" + other + "\""), std::string::npos) << text;
}

// A folder whose name holds a line break cannot be kept in the settings file, so it would not be the
// folder shown at the next start: from the chooser or from the list, on either page, it is not taken,
// and the page and standard error say why. A name with quotes and blanks is kept and read back exactly.
TEST_F(FilePages, AFolderTheSettingsCannotKeepIsNotTakenOneWithQuotesIs) {
  const std::string broken = files_ + "/a\n";
  const std::string quoted = files_ + "/q\"uo te ";
  for (const std::string& f : {broken, quoted}) {
    fs::create_directory(f);
    std::ofstream(f + "/x.raw") << "xx";
  }
  struct Case {
    const char* what;
    int page;
    int take;  // the button pressed: "Set" (the chooser), else "Open File" or "Open Folder" on the list's entry
  };
  const Case cases[] = {
      {"the open page's chooser", OpenPage, 30},
      {"the open page's list", OpenPage, 1},
      {"the save page's chooser", SavePage, 30},
      {"the save page's list", SavePage, 1},
  };
  StartIn({});
  headless::SetRequestDirAnswer(broken);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stage([&] { GoTo(c.page); });
    if (c.take == 1) Stage([] { Select("a\n"); });
    testing::internal::CaptureStderr();
    Stage([&] { Press(c.page, c.take); });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(UICurrentDir, files_);
    EXPECT_EQ(UICurrentSaveDir, files_);
    EXPECT_EQ(Text(c.page, 21), files_);
    EXPECT_EQ(Text(c.page, 40), "Folder not taken: its name holds a line break");
    EXPECT_EQ(err, "Corvane did not take the folder \"" + files_ +
                       "/a\\n\": the settings file cannot keep a folder name with a line break\n");
  }
  headless::SetRequestDirAnswer(quoted);
  Stage([] { GoTo(OpenPage); });
  Stage([] { Press(OpenPage, 30); });
  EXPECT_EQ(UICurrentDir, quoted);
  Stage([] { GoTo(SavePage); });
  Stage([] { Select("q\"uo te "); });
  Stage([] { Press(SavePage, 1); });
  EXPECT_EQ(UICurrentSaveDir, quoted);
  Finish();
  TIniRef back = TIni::Load("corvane.ini");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetKey("Folders", "Current", ""), quoted);
  EXPECT_EQ(back->GetKey("Folders", "CurrentSave", ""), quoted);
}

// A chooser's answer the settings file cannot keep is refused for its own reason, and standard error
// shows the whole answer, escaped: a zero byte (which no folder name holds) is said as such, not as a
// line break, and nothing after it is lost.
TEST_F(FilePages, AChooserAnswerIsRefusedForItsOwnReasonAndShownWhole) {
  struct Case {
    std::string answer;
    const char* label;
    std::string err;  // standard error after the files' folder
  };
  const Case cases[] = {
      {std::string("/a\0b", 4), "Folder not taken: its name holds a zero byte",
       "/a\\0b\": a folder name cannot hold a zero byte"},
      {std::string("/a\0\n", 4), "Folder not taken: its name holds a zero byte",
       "/a\\0\\n\": a folder name cannot hold a zero byte"},
      {"/a\r\x1b[2J\\n\n", "Folder not taken: its name holds a line break",
       "/a\\r\\x1b[2J\\\\n\\n\": the settings file cannot keep a folder name with a line break"},
  };
  StartIn({});
  Stage([] { GoTo(OpenPage); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    headless::SetRequestDirAnswer(files_ + c.answer);
    testing::internal::CaptureStderr();
    Stage([] { Press(OpenPage, 30); });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(UICurrentDir, files_);
    EXPECT_EQ(Text(OpenPage, 40), c.label);
    EXPECT_EQ(err, "Corvane did not take the folder \"" + files_ + c.err + "\n");
  }
  Finish();
  TIniRef back = TIni::Load("corvane.ini");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetKey("Folders", "Current", ""), files_);
}

TEST_F(FilePages, PreviewButtonPlaysTheFileAndTouchesNoSlot) {
  if (!Sox("--version")) GTEST_SKIP() << "sox is not installed";
  ASSERT_TRUE(Sox("-n -r 22050 -c 1 -b 16 '" + files_ + "/tone.wav' synth 0.1 sine 440"));
  StartIn([] { GoTo(OpenPage); });
  Stage([] { Select("tone.wav"); });
  Stage([] { Press(OpenPage, 22); });
  EXPECT_EQ(Cues(), 1);
  EXPECT_TRUE(VoiceKept());
}

// "Preview" of a folder, or of a file the platform cannot read, plays nothing.
TEST_F(FilePages, PreviewOfAFolderOrAnUnreadableFilePlaysNothing) {
  std::ofstream(files_ + "/junk.wav") << std::string(300, 'x');
  StartIn([] { GoTo(OpenPage); });
  for (const char* name : {"junk.wav", "sub"}) {
    Stage([&] { Select(name); });
    Stage([] { Press(OpenPage, 22); });
  }
  EXPECT_EQ(Cues(), 0);
  EXPECT_TRUE(VoiceKept());
}

// A file whose header claims four gigabytes (4.5 GiB on disk, sparse): "Open File", the raw buttons,
// "Preview" and a note key each refuse it at once, reading next to nothing of it; the voice and the
// page stay.
TEST_F(FilePages, AFileOverTheCeilingIsRefusedAtOnceFromEveryButton) {
  ASSERT_TRUE(
      largefiles::SparseFile(files_ + "/huge.wav", largefiles::WavHeader(0xFFFFFFFFu), largefiles::HugeFileBytes));
  StartIn([] { GoTo(OpenPage); });
  Stage([] { Select("huge.wav"); });
  const long long before = largefiles::BytesRead();
  for (int ref : {1, 3, 4, 5, 2, 22}) {
    SCOPED_TRACE(ref);
    Stage([&] { Press(OpenPage, ref); });
    EXPECT_EQ(ShownPage(), OpenPage);
  }
  Stage([] { Key(90); });  // a note key
  EXPECT_LT(largefiles::BytesRead() - before, 1 << 20);
  EXPECT_EQ(Cues(), 0);
  EXPECT_TRUE(VoiceKept());
}

// A recording of 200 MB under the ceiling (sparse): "Preview" and a note key each sound its start at
// once, reading a few megabytes of it; the voice and the page stay.
TEST_F(FilePages, ALongFilePreviewsItsStartAtOnce) {
  const long long dataBytes = 200'000'000;
  ASSERT_TRUE(largefiles::SparseFile(files_ + "/long.wav", largefiles::WavHeader(dataBytes), 44 + dataBytes));
  StartIn([] { GoTo(OpenPage); });
  Stage([] { Select("long.wav"); });
  const long long before = largefiles::BytesRead();
  Stage([] { Press(OpenPage, 22); });
  Stage([] { Key(90); });  // a note key
  EXPECT_LT(largefiles::BytesRead() - before, 2 * (2 * SamplePreviewFrames * 4));
  std::vector<int> cued;
  for (const auto& c : headless::ChannelCalls())
    if (c.kind == headless::ChannelCall::Cue) cued.push_back(c.sampleFrames);
  EXPECT_EQ(cued, std::vector<int>(2, static_cast<int>(SamplePreviewFrames)));
  EXPECT_EQ(ShownPage(), OpenPage);
  EXPECT_TRUE(VoiceKept());
}

// Files of every size up to the largest a file can have, 2^63 - 1 bytes (sparse, on tmpfs): selected,
// each shows its size in the list and in kilobytes, rounded up, on the label (the sum that rounded it
// once overflowed at the top, and the program crashed). Those past the voice ceiling hold no voice:
// every button and a note key leave the unsaved voice and the page as they were. Then a WAV and a FLAC
// voice, each with a sparse tail to the largest size, open as voices of their own frames.
TEST_F(FilePages, FilesOfEverySizeUpToTheLargestShowTheirSizeAndOpenSafely) {
  const largefiles::LargestSizesFolder folder;
  const std::string& top = folder.path;
  if (top.empty()) GTEST_SKIP() << "no tmpfs at /dev/shm";
  files_ = top;
  const long long most = largefiles::LargestFileBytes;
  const struct {
    const char* name;
    long long size;
    const char* field;  // the list's size column
    const char* kb;     // the label's size
  } cases[] = {
      {"a.wav", 0, ".....0", "0"},
      {"b.aif", 1, ".....1", "1"},
      {"c.vcd", 1023, "..1023", "1"},
      {"d.flac", 1024, "..1024", "1"},
      {"e.raw", 1025, "..1025", "2"},
      {"f.wav", (1LL << 31) + 1, ".2048M", "2097153"},
      {"g.aif", 1LL << 40, ".1024G", "1073741824"},
      {"h.vcd", 1LL << 59, "..512P", "562949953421312"},
      {"i.flac", most - 1023, ".8191P", "9007199254740991"},
      {"j.raw", most - 1022, ".8191P", "9007199254740992"},
      {"k.wav", most, ".8191P", "9007199254740992"},
      {"l.vcd", most, ".8191P", "9007199254740992"},
      {"m.flac", most, ".8191P", "9007199254740992"},
      {"n", most, ".8191P", "9007199254740992"},
  };
  for (const auto& c : cases) ASSERT_TRUE(largefiles::SparseFile(top + "/" + c.name, {}, c.size)) << c.name;
  StartIn([] { GoTo(OpenPage); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Stage([&] { Select(c.name); });
    EXPECT_EQ(Text(OpenPage, 40), std::string(c.name) + " (size=" + c.kb + "kb)");
    EXPECT_EQ(UIFolderRow(UICurrentFile).substr(24), c.field);
    if (c.size <= SampleMaxVoiceBytes) continue;  // raw data of this size are a voice
    for (int ref : {1, 3, 4, 5, 2, 22}) {
      SCOPED_TRACE(ref);
      Stage([&] { Press(OpenPage, ref); });
      EXPECT_EQ(ShownPage(), OpenPage);
    }
    Stage([] { Key(90); });  // a note key
    EXPECT_TRUE(VoiceKept());
  }
  EXPECT_EQ(Cues(), 0);

  // Voices of 4410 stereo frames, counting up, their files made the largest size.
  std::vector<short> frames(2 * 4410);
  for (size_t i = 0; i < frames.size(); i++) frames[i] = static_cast<short>(i);
  for (const int format : {SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_FLAC | SF_FORMAT_PCM_16}) {
    const std::string name = (format & SF_FORMAT_FLAC) == SF_FORMAT_FLAC ? "voice.flac" : "voice.wav";
    SCOPED_TRACE(name);
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = format;
    SNDFILE* f = sf_open((top + "/" + name).c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(sf_writef_short(f, frames.data(), 4410), 4410);
    sf_close(f);
    ASSERT_EQ(truncate((top + "/" + name).c_str(), most), 0);
    UILoadedDir = "";  // the folder is read again
    Stage([] { GoTo(OpenPage); });
    Stage([&] { Select(name); });
    EXPECT_EQ(Text(OpenPage, 40), name + " (size=9007199254740992kb)");
    Stage([] { Press(OpenPage, 1); });
    ASSERT_EQ(SampleOk[0], 1);
    ASSERT_EQ(Sample[0]->length, 4410);
    EXPECT_EQ(Sample[0]->Channels(), 2);
    EXPECT_TRUE(std::equal(frames.begin(), frames.end(), AudioPtr[0]));
    EXPECT_EQ(UICurrentPage, DisplayMainPage);
  }
}

// ---- save page ------------------------------------------------------------------------------------

struct SoundFile {
  int frames = -1, rate = 0, channels = 0, format = 0;
};
SoundFile Probe(const std::string& path) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return {};
  sf_close(f);
  return {static_cast<int>(info.frames), info.samplerate, info.channels, info.format};
}

class SavePageTest : public FilePages {
 protected:
  // Names the file in the field through the text entry, as typed on the computer keyboard: the entry
  // starts with the field's text, which Backspace takes away first.
  static void Type(const std::string& keys) {
    const std::string old = Text(SavePage, 160);
    Press(SavePage, 160);
    if (old != "< None >")
      for (size_t i = 0; i < old.size(); i++) Key(8);
    for (char ch : keys) Key(ch == ' ' ? 32 : ch);
    Key(13);
  }
};

TEST_F(SavePageTest, SavesPlainAndRolandWavThatLibsndfileReads) {
  StartIn([] { GoTo(SavePage); });
  Stage([] { Type("MY VOICE"); });
  Stage([] { Press(SavePage, 2); });
  Stage([] { Press(SavePage, 4); });  // "Roland .Wav"
  Stage([] { Type("LEAD"); });
  EXPECT_EQ(Text(SavePage, 160), "LEAD");
  Stage([] { Press(SavePage, 2); });
  for (const char* name : {"my voice.wav", "lead.wav"}) {
    SCOPED_TRACE(name);
    const SoundFile f = Probe(files_ + "/" + name);
    EXPECT_EQ(f.frames, 4000);
    EXPECT_EQ(f.rate, 44100);
    EXPECT_EQ(f.channels, 1);
    EXPECT_EQ(f.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  }
  EXPECT_EQ(fs::file_size(files_ + "/lead.wav"), 4000u * 2 + SampleRolandHeaderBytes);
  // Both appear in the list at once.
  std::set<std::string> names(UIFileName.begin(), UIFileName.begin() + UIFileCount);
  EXPECT_TRUE(names.count("my voice.wav") && names.count("lead.wav"));
  // The RLND chunk carries the voice name back.
  SampleCurrentVoice = 1;
  ASSERT_EQ(SampleLoad(files_ + "/lead.wav"), 1);
  EXPECT_EQ(SampleName[1], "work");
}

// Saving again under the same name replaces the file whole; a selected "take.1.wav" is rewritten
// under its own name (one ".wav" comes off, once).
TEST_F(SavePageTest, SavingAgainReplacesTheSameFile) {
  std::ofstream(files_ + "/take.1.wav") << std::string(100000, 'z');
  StartIn([] { GoTo(SavePage); });
  Stage([] { Select("take.1.wav"); });
  EXPECT_EQ(Text(SavePage, 160), "take.1");
  Stage([] { Press(SavePage, 2); });
  EXPECT_EQ(fs::file_size(files_ + "/take.1.wav"), 4000u * 2 + SampleWavHeaderBytes);
  EXPECT_FALSE(fs::exists(files_ + "/take.wav"));
  EXPECT_EQ(Probe(files_ + "/take.1.wav").frames, 4000);
}

// A target that is a folder writes nothing and leaves the name field alone.
TEST_F(SavePageTest, AFolderUnderTheNameIsNotReplaced) {
  fs::create_directory(files_ + "/keep.wav");
  StartIn([] { GoTo(SavePage); });
  Stage([] { Type("KEEP"); });
  Stage([] { Press(SavePage, 2); });
  EXPECT_TRUE(fs::is_directory(files_ + "/keep.wav"));
  EXPECT_EQ(Text(SavePage, 160), "KEEP");
}

// "Function" and "Song" write nothing: "Save File" is disabled while they are chosen; "Voice" brings
// it back.
TEST_F(SavePageTest, OnlyVoicesAreSaved) {
  StartIn([] { GoTo(SavePage); });
  for (int ref : {14, 15}) {
    SCOPED_TRACE(ref);
    Stage([&] { Press(SavePage, ref); });
    Stage([] { Type("SONG"); });
    EXPECT_EQ(Text(SavePage, 160), "SONG");
    Stage([] { Press(SavePage, 2); });
    EXPECT_EQ(UIPageData[Find(SavePage, 2)].Enabled, 0);
    EXPECT_FALSE(fs::exists(files_ + "/song.wav"));
    PEventsFileSave(Find(SavePage, 2));  // even if the press came through
    EXPECT_FALSE(fs::exists(files_ + "/song.wav"));
  }
  Stage([] { Press(SavePage, 13); });
  Stage([] { Press(SavePage, 2); });
  EXPECT_EQ(UIPageData[Find(SavePage, 2)].Enabled, 1);
  EXPECT_TRUE(fs::exists(files_ + "/song.wav"));
}

// Every name a file can have saves, up to the longest the folder takes; a save that writes nothing says
// why in the file label, where the page shows the result of a file action, and on standard error; the
// next good save clears the label.
TEST_F(SavePageTest, ASaveThatWritesNothingSaysWhyOnThePageAndOnStandardError) {
  const size_t max = static_cast<size_t>(pathconf(files_.c_str(), _PC_NAME_MAX));
  const std::string longest(max - 4, 'l');  // with ".wav", the longest name the folder takes
  const std::string tooLong(max - 3, 't');
  std::optional<FileSizeLimit> limit;
  struct Case {
    const char* what;
    std::string name;
    std::string label;
    std::function<void()> before, after;
  } cases[] = {
      {"the longest name", longest, "", {}, {}},
      {"a name one byte longer", tooLong, "Not saved: File name too long", {}, {}},
      {"no name", "< None >", "Not saved: No file name", {}, {}},
      {"a folder of that name",
       "keep",
       "Not saved: A folder has that name",
       [&] { fs::create_directory(files_ + "/keep.wav"); },
       {}},
      {"an empty voice slot", "empty", "Not saved: The voice slot is empty", [] { SampleCurrentVoice = 5; },
       [] { SampleCurrentVoice = 0; }},
      {"a full disk", "full", "Not saved: File too large", [&] { limit.emplace(1000); }, [&] { limit.reset(); }},
  };
  StartIn([] { GoTo(SavePage); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UIPageData[Find(SavePage, 160)].Text = c.name;
    if (c.before) c.before();
    testing::internal::CaptureStderr();
    Stage([] { Press(SavePage, 2); });
    const std::string err = testing::internal::GetCapturedStderr();
    if (c.after) c.after();
    EXPECT_EQ(Text(SavePage, 40), c.label);
    if (c.label.empty()) {
      EXPECT_EQ(err, "");
      EXPECT_EQ(Probe(files_ + "/" + c.name + ".wav").frames, 4000);
    } else {
      EXPECT_NE(err.find(c.label.substr(sizeof "Not saved: " - 1)), std::string::npos) << err;
      EXPECT_EQ(err.rfind("Corvane did not save ", 0), 0u) << err;
      std::error_code ec;
      EXPECT_FALSE(fs::is_regular_file(files_ + "/" + c.name + ".wav", ec));
    }
    // Nothing half-written is left behind, not even a hidden temporary file.
    for (const auto& e : fs::directory_iterator(files_))
      EXPECT_NE(e.path().filename().string().find(".tmp."), 1u) << e.path();
  }
  // A good save clears the last failure from the label.
  UIPageData[Find(SavePage, 160)].Text = "good";
  Stage([] { Press(SavePage, 2); });
  EXPECT_EQ(Text(SavePage, 40), "");
  EXPECT_TRUE(fs::exists(files_ + "/good.wav"));
}

// A folder closed to new files: nothing is saved in it, not even over a file the user may write, and
// the page and standard error say why. Written in place, a save that fails (here at the file-size
// limit, as on a full disk) would leave that file cut short while the page says it was not saved.
TEST_F(SavePageTest, AFolderClosedToNewFilesKeepsItsFilesAndSaysSo) {
  std::string old(44144, '\0');
  for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>(i % 253);
  std::ofstream(files_ + "/k.wav", std::ios::binary) << old;
  const auto kept = [&] {
    std::ifstream in(files_ + "/k.wav", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {}) == old;
  };
  StartIn([] { GoTo(SavePage); });
  for (const std::string& path : {folder_, files_, files_ + "/k.wav"}) ordinaryuser::Give(path);
  ASSERT_EQ(chmod(files_.c_str(), 0555), 0);
  struct Case {
    const char* what;
    std::string name;
    rlim_t limit;  // bytes a file may grow to, less than the voice's 8044; 0 for no limit
  } cases[] = {
      {"a new file", "closed", 0},
      {"over a writable file", "k", 0},
      {"over a writable file, failing at the size limit", "k", 4096},
  };
  AsOrdinaryUser([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      UIPageData[Find(SavePage, 160)].Text = c.name;
      std::string err;
      {
        const FileSizeLimit limit(c.limit);
        ASSERT_TRUE(limit.Set());
        testing::internal::CaptureStderr();
        Stage([] { Press(SavePage, 2); });
        err = testing::internal::GetCapturedStderr();
      }
      EXPECT_EQ(Text(SavePage, 40), "Not saved: Permission denied");
      EXPECT_EQ(err, "Corvane did not save " + files_ + "/" + c.name + ".wav: Permission denied\n");
      EXPECT_TRUE(kept()) << "k.wav is " << fs::file_size(files_ + "/k.wav") << " bytes";
      std::error_code ec;
      EXPECT_FALSE(fs::exists(files_ + "/closed.wav", ec));
    }
  });
  chmod(files_.c_str(), 0755);
}

// The save list's "Open Folder" and Enter test the selected entry's own path; "<" goes up.
TEST_F(SavePageTest, OpenFolderEntersTheSelectedFolder) {
  fs::create_directory(files_ + "/sub/deeper");
  StartIn([] { GoTo(SavePage); });
  Stage([] { Select("sub"); });
  EXPECT_EQ(Text(SavePage, 40), "sub");
  Stage([] { Press(SavePage, 1); });
  EXPECT_EQ(UICurrentSaveDir, files_ + "/sub");
  EXPECT_EQ(Text(SavePage, 40), "deeper");
  Stage([] { Type("INNER"); });
  Stage([] { Press(SavePage, 2); });
  EXPECT_TRUE(fs::exists(files_ + "/sub/inner.wav"));
  Stage([] { Press(SavePage, 32); });
  EXPECT_EQ(UICurrentSaveDir, files_);
  EXPECT_EQ(UICurrentDir, files_) << "the open page keeps its own folder";
}

}  // namespace
