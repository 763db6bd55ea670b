// A seeded random user: voices of several sizes and a few odd files, every main page and sub-page
// visited, then presses, drags and releases inside the page area, the title bar and the menu rows,
// keys, and clock ticks while something may play. After every action the state a user relies on must
// hold: each voice slot's buffer consistent, the current voice, segment and text-entry state in range,
// and the program still redrawing when asked. Crashes and out-of-bounds reads show under ASan.
//
// CORVANE_RANDOM_USER_SEEDS=n runs seeds 1..n instead of the fixed few, CORVANE_RANDOM_USER_ACTIONS=n
// sets the actions per seed, and CORVANE_RANDOM_USER_TRACE=1 prints each action before it runs (to
// find the one a sanitizer report belongs to).
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/voice_files.h"
#include "screen/control_input.h"
#include "screen/page_ids.h"
#include "virtual_keys.h"
#include "voice_pages.h"

namespace fs = std::filesystem;

namespace {

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::atoi(v) : fallback;
}

// A PCM WAV of `channels` x `bits` with `frames` frames of a saw; `claimed` data bytes in the header
// (-1: the real count), so a file can say it holds more than it does.
void WriteWav(const std::string& path, int channels, int bits, int frames, long claimed = -1) {
  const int bytesPerFrame = channels * bits / 8;
  std::vector<uint8_t> data(static_cast<size_t>(frames) * bytesPerFrame);
  for (size_t i = 0; i < data.size(); i++) data[i] = static_cast<uint8_t>(i * 37);
  const uint32_t dataBytes = claimed < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(claimed);
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; i++) f.put(static_cast<char>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    f.put(static_cast<char>(v));
    f.put(static_cast<char>(v >> 8));
  };
  f << "RIFF";
  u32(36 + dataBytes);
  f << "WAVEfmt ";
  u32(16);
  u16(1);
  u16(static_cast<uint16_t>(channels));
  u32(44100);
  u32(44100 * bytesPerFrame);
  u16(static_cast<uint16_t>(bytesPerFrame));
  u16(static_cast<uint16_t>(bits));
  f << "data";
  u32(dataBytes);
  f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// The keys the random user presses: pages, sub-pages, voices, notes, octaves, arrows, Enter, Esc,
// Backspace and a few letters and digits for text fields.
const std::vector<int>& UserKeys() {
  static const std::vector<int> keys = [] {
    std::vector<int> k;
    for (int i = 0; i < 8; i++) k.push_back(KeyF1 + i);
    k.insert(k.end(), {KeyP, KeyQ});
    for (int i = 0; i < 10; i++) k.push_back(Key0 + i);
    for (int i = 0; i < 8; i++) k.push_back(KeyNumpad1 + i);
    k.insert(k.end(), {KeyZ, KeyS, KeyX, KeyD, KeyC, KeyV, KeyG, KeyB, KeyH, KeyN, KeyJ, KeyM, KeyComma, KeyL,
                       KeyPeriod, KeySemicolon, KeySlash});
    k.insert(k.end(), {KeyBracketLeft, KeyBracketRight, KeyArrowLeft, KeyArrowUp, KeyArrowRight, KeyArrowDown, KeyEnter,
                       KeyEscape, KeyBackspace, KeyA, KeyE, KeyMinus, KeySpace, KeyDelete});
    return k;
  }();
  return keys;
}

class RandomUser : public VoicePages, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    VoicePages::SetUp();
    ResetLoop();
    files_ = folder_ + "/files";
    fs::create_directories(files_ + "/sub");
    fs::create_directories(folder_ + "/save");
    WriteWav(files_ + "/short.wav", 1, 16, 3);
    WriteWav(files_ + "/eight.wav", 1, 8, 700);
    WriteWav(files_ + "/stereo.wav", 2, 16, 900);
    WriteWav(files_ + "/cut.wav", 1, 16, 50, 100000);
    std::ofstream(files_ + "/empty.wav").close();
    std::ofstream(files_ + "/odd.vcd", std::ios::binary) << "abc";
    headless::SetClock(10000);
  }

  void Log(const std::string& what) {
    if (trace_) fprintf(stderr, "[seed %d #%d] %s\n", GetParam(), step_, what.c_str());
    log_.push_back(what);
    if (log_.size() > 12) log_.pop_front();
  }
  std::string Recent() const {
    std::string s;
    for (const auto& l : log_) s += "  " + l + "\n";
    return s;
  }

  // Everything a user relies on after any action; false (with a failure) when something broke.
  bool Consistent() {
    std::ostringstream bad;
    if (SampleCurrentVoice < 0 || SampleCurrentVoice > 7) bad << "current voice " << SampleCurrentVoice << "; ";
    if (UICurrentSegment < 0 || UICurrentSegment > 127) bad << "current segment " << UICurrentSegment << "; ";
    if (UIInputActive < 0 || UIInputActive > 4) bad << "UIInputActive " << UIInputActive << "; ";
    if (UICurrentPage < 0 || UICurrentPage > 9) bad << "page " << UICurrentPage << "; ";
    // Indices the pages and the sequencer use to reach their arrays.
    const std::pair<const char*, std::array<int, 3>> indices[] = {
        {"source voice", {SampleSourceVoice, 0, 7}},
        {"harmonic", {SampleCurrentHarmonic, 1, 48}},
        {"octave", {SampleOctave, 0, 7}},
        {"pattern", {SongPattern, 0, SongPatterns - 1}},
        {"sequence", {SongSequence, 0, SongSequences - 1}},
        {"lane", {SongSequencePattern, 0, SongLanes - 1}},
        {"sequence step", {SongSequenceStep, 0, SongSequencePositions - 1}},
        {"song length", {SongSongLength, 0, SongSongStepCount - 1}},
        {"function", {SongFunctionCurrent, 0, SongFunctions - 1}},
        {"mixer bank", {SongChannelMasterBank, 0, SongBanks - 1}}};
    for (const auto& [name, v] : indices)
      if (v[0] < v[1] || v[0] > v[2]) bad << name << " " << v[0] << "; ";
    for (int v = 0; v < SampleVoices; v++) {
      const TAudioSample& s = Sample[v];
      if (!s) {
        if (AudioPtr[v] != nullptr) bad << "slot " << v << " has data but no buffer; ";
        if (SampleOk[v] == 1) bad << "slot " << v << " marked used without a buffer; ";
        continue;
      }
      if (AudioPtr[v] != s->samples) bad << "slot " << v << " data pointer is not its buffer's; ";
      if (s->length <= 0) bad << "slot " << v << " length " << s->length << "; ";
      const size_t held = s->storage ? s->storage->size() : 0;
      if (held < static_cast<size_t>(s->length) * s->BytesPerFrame())
        bad << "slot " << v << " holds " << held << " bytes for " << s->length << " frames; ";
      if (s->storage && s->samples != reinterpret_cast<int16_t*>(s->storage->data()))
        bad << "slot " << v << " samples outside its storage; ";
    }
    if (bad.str().empty()) return true;
    ADD_FAILURE() << "seed " << GetParam() << " after action " << step_ << ": " << bad.str() << "\nlast actions:\n"
                  << Recent();
    return false;
  }

  // The program answers: choosing the current voice again redraws the page (a text field being typed
  // into takes Esc first).
  bool Answers() {
    const int before = headless::FlipCount();
    Stage([] {
      if (UIInputActive >= 1 && UIInputActive <= 3) Key(KeyEscape);
      Key(KeyNumpad1 + SampleCurrentVoice);
    });
    if (headless::FlipCount() > before) return true;
    ADD_FAILURE() << "seed " << GetParam() << " after action " << step_ << ": no redraw\nlast actions:\n" << Recent();
    return false;
  }

  int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  // A point where a user might press: mostly inside a control of the page on screen (or of the on-screen
  // keyboard while a text field is open), else anywhere in
  // the page area, the title bar or the menu rows, and now and then just outside the window.
  std::pair<int, int> Point() {
    const int r = Between(0, 99);
    if (r < 45) {
      const bool typing = UIInputActive >= 1 && UIInputActive <= 3;
      const int page = typing && Between(0, 1) == 0 ? OnScreenKeyboardPage : UICurrentControlPage;
      if (page >= 0 && page < UIMaxControlPages && UIPageStart[page] >= 0 && UIPageEnd[page] >= 0) {
        const TControl& c = UIPageData[UIPageStart[page] + Between(0, UIPageEnd[page])];
        if (c.Width > 0 && c.Height > 0) return {c.X + Between(0, c.Width - 1), c.Y + Between(0, c.Height - 1)};
      }
    }
    if (r < 70) return {Between(0, UIWidth - 1), Between(UIPageYStart, UIHeight - 1)};
    if (r < 82) return {Between(0, UIWidth - 1), Between(0, std::max(0, UIRowStart - 1))};
    if (r < 95) return {Between(0, UIWidth - 1), Between(UIRowStart, std::max(UIRowStart, UIPageYStart))};
    return {Between(-20, UIWidth + 20), Between(-20, UIHeight + 20)};
  }

  void Act() {
    const int r = Between(0, 99);
    if (UIInputActive >= 1 && UIInputActive <= 3 && Between(0, 1) == 0) {
      // A text field is open: type into it, now and then ending or erasing.
      static const int typed[] = {KeyA,     KeyZ,     Key0,         Key9,         KeyMinus, KeyPeriod,
                                  KeySlash, KeySpace, KeyBackspace, KeyBackspace, KeyEnter, KeyEscape};
      const int k = typed[Between(0, static_cast<int>(std::size(typed)) - 1)];
      Log("type " + std::to_string(k));
      Stage([k] { Key(k); });
    } else if (r < 30) {
      const int k = UserKeys()[Between(0, static_cast<int>(UserKeys().size()) - 1)];
      Log("key " + std::to_string(k));
      Stage([k] { Key(k); });
    } else if (r < 60) {
      auto [x, y] = Point();
      const int button = Between(0, 19) == 0 ? 2 : 1;
      const int gap = Between(0, 3) == 0 ? Between(1, 200) : Between(300, 2000);  // double clicks now and then
      Log("press " + std::to_string(x) + "," + std::to_string(y) + " button " + std::to_string(button) + " after " +
          std::to_string(gap) + " ms");
      headless::AdvanceClock(gap);
      Stage([&] {
        headless::PushMouseDown(x, y, button);
        headless::PushMouseUp(x, y, button);
      });
    } else if (r < 66) {
      auto [x, y] = Point();
      Log("double press " + std::to_string(x) + "," + std::to_string(y));
      headless::AdvanceClock(Between(300, 1500));
      Stage([&] { Click(x, y); });
      headless::AdvanceClock(Between(20, 250));
      Stage([&] { Click(x, y); });
    } else if (r < 70) {
      auto [x, y] = Point();
      const int ms = Between(50, 1500);
      Log("hold " + std::to_string(x) + "," + std::to_string(y) + " for " + std::to_string(ms) + " ms");
      headless::AdvanceClock(Between(300, 1500));
      Stage([&] { headless::PushMouseDown(x, y); });
      for (int t = 0; t < ms; t += 50) Stage([] { headless::AdvanceClock(50); });
      Stage([&] { headless::PushMouseUp(x, y); });
    } else if (r < 85) {
      auto [x, y] = Point();
      const int moves = Between(1, 8);
      std::ostringstream what;
      what << "drag from " << x << "," << y;
      std::vector<std::pair<int, int>> path;
      for (int i = 0; i < moves; i++) {
        const int how = Between(0, 9);
        auto p = how < 3   ? Point()
                 : how < 9 ? std::pair{x + Between(-60, 60), y + Between(-60, 60)}
                           : std::pair{Between(-400, UIWidth + 400), Between(-400, UIHeight + 400)};  // far off
        path.push_back(p);
        what << " -> " << p.first << "," << p.second;
      }
      Log(what.str());
      headless::AdvanceClock(Between(300, 1500));
      Stage([&] {
        headless::PushMouseDown(x, y);
        for (auto [px, py] : path) headless::PushMouseMove(px, py);
        headless::PushMouseUp(path.back().first, path.back().second);
      });
    } else if (r < 95) {
      const int ms = Between(1, 400);
      Log("clock +" + std::to_string(ms) + " ms");
      Stage([ms] { headless::AdvanceClock(ms); });
    } else {
      // A sound plays for a while: the mix advances the channels as the audio device would.
      const int frames = Between(64, 4096);
      Log("mix " + std::to_string(frames) + " frames");
      headless::MixFrames(frames);
      Stage([frames] { headless::AdvanceClock(frames * 1000.0 / 44100); });
    }
  }

  std::mt19937 rng_;
  std::string files_;
  std::deque<std::string> log_;
  int step_ = 0;
  bool trace_ = EnvInt("CORVANE_RANDOM_USER_TRACE", 0) != 0;
};

TEST_P(RandomUser, NeverBreaksTheProgram) {
  rng_.seed(static_cast<unsigned>(GetParam()));
  const int res = 1 + GetParam() % 3;
  Start(
      [&] {
        // Voices of the created sizes and a few odd ones, and the small files loaded into the rest.
        const int sizes[4] = {1, 127, 16384, 65536};
        const int shift = GetParam() % 4;
        for (int v = 0; v < 4; v++) MakeVoice(v, sizes[(v + shift) % 4]);
        const char* loads[4] = {"short.wav", "eight.wav", "stereo.wav", "empty.wav"};
        for (int v = 4; v < 8; v++) {
          SampleCurrentVoice = v;
          SampleLoad(files_ + "/" + loads[v - 4]);
        }
        SampleCurrentVoice = GetParam() % 8;
      },
      res, "[Folders]\r\nCurrent=\"" + files_ + "\"\r\nCurrentSave=\"" + folder_ + "/save\"\r\n");
  EXPECT_EQ(SampleOk[7], 0) << "an empty file loads nothing";
  ASSERT_TRUE(Consistent());

  // Every main page and each of its sub-pages, with a press somewhere on each.
  for (int m = 0; m < 10; m++) {
    for (int s = 0; s < 10; s++) {
      const int key = m < 8 ? KeyF1 + m : (m == 8 ? KeyP : KeyQ);
      Log("visit " + std::to_string(m) + "/" + std::to_string(s));
      Stage([&] { Keys({key, s == 9 ? Key0 : Key0 + 1 + s}); });
      step_++;
      auto [x, y] = Point();
      Log("press " + std::to_string(x) + "," + std::to_string(y));
      headless::AdvanceClock(700);
      Stage([&] { Click(x, y); });
      if (!Consistent()) return;
    }
  }
  ASSERT_TRUE(Answers());

  const int actions = EnvInt("CORVANE_RANDOM_USER_ACTIONS", 300);
  for (step_ = 1; step_ <= actions; step_++) {
    Act();
    if (!Consistent()) return;
    if (step_ % 25 == 0 && !Answers()) return;
  }
  ASSERT_TRUE(Answers());
  Finish();
}

std::vector<int> Seeds() {
  const int n = EnvInt("CORVANE_RANDOM_USER_SEEDS", 0);
  const int first = EnvInt("CORVANE_RANDOM_USER_FIRST", 1);
  if (n <= 0) return {1, 2, 3, 4, 5, 6};
  std::vector<int> s;
  for (int i = 0; i < n; i++) s.push_back(first + i);
  return s;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomUser, ::testing::ValuesIn(Seeds()));

}  // namespace
