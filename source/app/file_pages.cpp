#include "app/file_pages.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <string>

#include "app/ini_files.h"
#include "app/page_controls.h"
#include "app/page_switching.h"
#include "engine/sample.h"
#include "engine/slot_copy.h"
#include "engine/song.h"
#include "engine/voice_files.h"
#include "platform.h"
#include "screen/control_input.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/file_browser.h"
#include "screen/page_ids.h"

namespace {

// Refs shared by both pages.
constexpr int FileLabelRef = 40;
constexpr int SetRef = 30;
constexpr int ParentRef = 32;

// Refs of the save page.
constexpr int OpenFolderRef = 1;
constexpr int SaveFileRef = 2;
constexpr int FormatRef = 3;   // ".Wav", then "Roland .Wav" and ".Aif"
constexpr int SaveAsRef = 13;  // "Voice", then "Function" and "Song"
constexpr int NameFieldRef = 160;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

TControl* Find(int page, int ref) { return PageFind(page, ref); }

// The control `offset` places after the one with `ref` (the groups of three buttons), if it exists.
TControl* FindAfter(int page, int ref, int offset) {
  const int i = ControlFind(page, ref);
  if (i < 0 || i + offset >= UIControlCount || UIPageData[i + offset].PageRef != page) return nullptr;
  return &UIPageData[i + offset];
}

void SetText(int page, int ref, const std::string& text) {
  if (TControl* c = Find(page, ref)) c->Text = text;
}

// The folder the page's list shows.
std::string ListFolder(int page) {
  TControl* list = Find(page, FolderListRef);
  if (list) return UIFolderOf(*list);
  return page == SavePage ? UICurrentSaveDir : UICurrentDir;
}

// Full path of the selected entry of the listing, "" when nothing is selected.
std::string SelectedPath(int page) {
  if (UICurrentFile < 0 || UICurrentFile >= UIFileCount) return "";
  return ListFolder(page) + "/" + UIFileName[UICurrentFile];
}

// The list shows `folder` from its top; its geometry is unknown until it is drawn again.
void ShowFolder(int page, const std::string& folder) {
  UIFileCol = -1;
  UIFileStart = 0;
  UIFileEnd = -1;
  SetText(page, FolderListRef, folder);
  SetText(page, FolderLabelRef, "Current Folder:" + folder);
}

// The folder above `folder`: "/a/b" -> "/a", "/a" -> "/"; "" when there is none (no "/" at all).
std::string ParentOf(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const size_t slash = folder.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : folder.substr(0, slash);
}

// A folder name as standard error shows it: whole, each byte a terminal would act on (and the
// backslash, so nothing reads two ways) escaped.
std::string Escaped(const std::string& name) {
  static const char hex[] = "0123456789abcdef";
  std::string shown;
  for (const char c : name) {
    const auto b = static_cast<unsigned char>(c);
    switch (c) {
      case '\n': shown += "\\n"; break;
      case '\r': shown += "\\r"; break;
      case '\t': shown += "\\t"; break;
      case '\0': shown += "\\0"; break;
      case '\\': shown += "\\\\"; break;
      default:
        if (b < 0x20 || b == 0x7f)
          shown += std::string("\\x") + hex[b >> 4] + hex[b & 15];
        else
          shown += c;
    }
  }
  return shown;
}

// The page's folder is kept in the settings file; one whose name the file cannot hold (a line break
// in it) would come back as another folder at the next start, so it is not taken, and the page and
// standard error say why. A zero byte ends every path the system takes, so a name holding one (only a
// broken chooser gives it) names no folder at all.
bool SettingsHold(int page, const std::string& folder) {
  if (IniHolds(folder)) return true;
  const bool zero = folder.find('\0') != std::string::npos;
  SetText(page, FileLabelRef,
          zero ? "Folder not taken: its name holds a zero byte" : "Folder not taken: its name holds a line break");
  PrintError("Corvane did not take the folder \"" + Escaped(folder) + "\": " +
             (zero ? "a folder name cannot hold a zero byte"
                   : "the settings file cannot keep a folder name with a line break"));
  return false;
}

// The desktop's folder chooser. A cancelled or missing chooser changes nothing: "" is never a folder.
bool ChooseFolder(int page, std::string& folder, const std::string& start) {
  const std::string chosen = RequestDir("Select a Folder", start);
  if (chosen.empty() || !SettingsHold(page, chosen)) return false;
  folder = chosen;
  return true;
}

bool ValidFile() { return UICurrentFile > -1 && !SampleFile.empty() && FileType(SampleFile) > 0; }

// Runs a loader on the selected file; the voice in the slot stays unless the loader reports success. A
// load that ran out of memory is said as an edit's failure is.
bool Load(int (*loader)(const std::string&, int), int arg) {
  const int voice = SampleCurrentVoice;
  TSlotCopy keep = SampleSlotCopy(voice);
  const long long before = AudioMemoryShortfalls();
  bool ranOut = false;
  try {
    if (loader(SampleFile, arg) != 0) return true;
  } catch (const std::bad_alloc&) {
    ranOut = true;
  }
  SampleSlotRestore(voice, keep);
  if (ranOut || AudioMemoryShortfalls() != before) SampleRecordNotDone("open " + SampleFile);
  return false;
}

int LoadByExtension(const std::string& file, int) { return SampleLoad(file); }
int Load16(const std::string& file, int swap) { return SampleLoadAs16Bit(file, swap); }
int Load8(const std::string& file, int) { return SampleLoadAs8Bit(file, 0); }
int Load8Rev(const std::string& file, int) { return SampleLoadAs8BitRev(file); }

// The page after a load: the Display page on success, the open page (redrawn) otherwise.
int AfterLoad(bool loaded) {
  if (loaded) {
    UISwitchPage(DisplayMainPage);
    return 0;
  }
  UIRedraw();
  return 0;
}

int OpenSelected() {
  if (UICurrentFile <= -1) return UIRedraw();
  if (!ValidFile()) {
    // The file went away since the folder was read: show the folder as it is now.
    UILoadedDir = "";
    return UIRedraw();
  }
  if (FileType(SampleFile) == 2) {
    if (!SettingsHold(OpenPage, SampleFile)) return UIRedraw();
    UICurrentDir = SampleFile;
    ShowFolder(OpenPage, UICurrentDir);
    UICurrentFile = 0;
    return UIRedraw();
  }
  return AfterLoad(Load(LoadByExtension, 0));
}

int OpenRaw(int (*loader)(const std::string&, int), int arg) {
  if (UICurrentFile <= -1 || !ValidFile() || FileType(SampleFile) != 1) return UIRedraw();
  return AfterLoad(Load(loader, arg));
}

void ShowFileLabel() {
  if (UICurrentFile < 0 || UICurrentFile >= UIFileCount) return;
  std::string label = UIFileName[UICurrentFile];
  if (FileType(SampleFile) == 1) {
    // Rounded up without adding first: a file of 2^63 - 1 bytes must not overflow the sum.
    const long long bytes = std::max(FileSize(SampleFile), 0LL);
    const long long kb = bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
    label += " (size=" + std::to_string(kb) + "kb)";
  }
  SetText(OpenPage, FileLabelRef, label);
}

void Preview() {
  if (!ValidFile() || FileType(SampleFile) != 1) return;
  const long long before = AudioMemoryShortfalls();
  TAudioSample sample = SampleLoadPlatformPreview(SampleFile);
  TSound sound = sample ? LoadSound(sample, 0) : nullptr;
  if (!sound || !PlaySound(sound)) SampleShortOfMemory(before, "play the file");
}

}  // namespace

int PEventsFileLoad(int control) {
  if (control < 0 || control >= UIControlCount) return 0;
  switch (UIPageData[control].Ref) {
    case 1: return OpenSelected();        // "Open File", "Open"
    case 3: return OpenRaw(Load16, 0);    // "16bit"
    case 4: return OpenRaw(Load16, 1);    // "16bit Rev"
    case 5: return OpenRaw(Load8, 0);     // "8bit"
    case 2: return OpenRaw(Load8Rev, 0);  // "8bit Wav Rev"
    case FolderListRef: ShowFileLabel(); break;
    case 22: Preview(); break;
    case SetRef:
      if (ChooseFolder(OpenPage, UICurrentDir, UICurrentDir)) {
        SampleFile = UICurrentDir + "/";
        ShowFolder(OpenPage, UICurrentDir);
      }
      break;
    case ParentRef: {
      const std::string parent = ParentOf(UICurrentDir);
      if (!parent.empty()) {
        UICurrentDir = parent;
        SampleFile = UICurrentDir + "/";
        ShowFolder(OpenPage, UICurrentDir);
      } else {
        ShowFolder(OpenPage, UICurrentDir);
      }
      break;
    }
    default: break;
  }
  return UIRedraw();
}

namespace {

// The save folder now shown: listed at once, the label naming its first entry when that is a folder.
void EnterSaveFolder(const std::string& folder) {
  UICurrentSaveDir = folder;
  ShowFolder(SavePage, folder);
  UIGetDir(folder);
  UICurrentFile = UIFileCount > 0 ? 0 : -1;
  const bool firstIsFolder = UIFileCount > 0 && FileType(folder + "/" + UIFileName[0]) == 2;
  SetText(SavePage, FileLabelRef, firstIsFolder ? UIFileName[0] : "");
}

// The file name the name field asks for: lower case, one trailing ".wav" taken off (it is put back).
std::string SaveName() {
  TControl* field = Find(SavePage, NameFieldRef);
  std::string name = Lower(field ? field->Text : "");
  if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".wav") == 0) name.resize(name.size() - 4);
  return name == "< none >" ? "" : name;
}

// Writes the voice under the name asked for; "" when it did, else why nothing was written.
std::string WriteVoice(const std::string& folder, const std::string& name) {
  if (name.empty()) return "No file name";
  // A name that would leave the folder the list shows is not taken.
  if (name.find('/') != std::string::npos) return "A file name cannot hold \"/\"";
  SampleSaveFile = name;
  const std::string path = folder + "/" + name + ".wav";
  // A folder of that name is not a file to replace.
  if (FileType(path) == 2) return "A folder has that name";
  int written = 0;
  switch (SampleSaveType + SampleSubSaveType) {
    case 0: written = SampleSaveWav(path); break;
    case 1: written = SampleSaveRolandWav(path); break;
    default: return "Only voices can be saved";
  }
  return written != 0 ? "" : SampleSaveError;
}

// A save that wrote nothing says so where the user looks, in the file label, and on standard error; a
// save that wrote its file clears the label, and the list shows the file.
void SaveVoice() {
  const std::string folder = ListFolder(SavePage);
  const std::string name = SaveName();
  const std::string why = WriteVoice(folder, name);
  SetText(SavePage, FileLabelRef, why.empty() ? "" : "Not saved: " + why);
  if (!why.empty())
    PrintError("Corvane did not save " + (name.empty() ? "the voice" : folder + "/" + name + ".wav") + ": " + why);
  UILoadedDir = "";
  UIGetDir(folder);
}

void SelectFormat(int ref) {
  for (int k = 0; k < 3; k++)
    if (TControl* b = FindAfter(SavePage, FormatRef, k)) b->Selected = (FormatRef + k == ref) ? 1 : 0;
  SampleSubSaveType = static_cast<uint8_t>(ref - FormatRef);
}

void SelectSaveAs(int ref) {
  for (int k = 0; k < 3; k++)
    if (TControl* b = FindAfter(SavePage, SaveAsRef, k)) b->Selected = (SaveAsRef + k == ref) ? 1 : 0;
  TControl* f1 = FindAfter(SavePage, FormatRef, 0);
  TControl* f2 = FindAfter(SavePage, FormatRef, 1);
  TControl* f3 = FindAfter(SavePage, FormatRef, 2);
  if (!f1 || !f2 || !f3) return;
  auto moveToSecond = [&](TControl* from) {
    if (from->Selected == 0) return;
    from->Selected = 0;
    f2->Selected = 1;
    SampleSubSaveType = 1;
  };
  if (ref == SaveAsRef) {  // "Voice"
    f3->Enabled = 0;
    moveToSecond(f3);
    f1->Enabled = 1;
    f1->Text = ".Wav";
    f2->Text = "Roland .Wav";
    f3->Text = ".Aif";
    SampleSaveType = 0;
  } else if (ref == SaveAsRef + 1) {  // "Function"
    f3->Enabled = 1;
    f1->Enabled = 0;
    moveToSecond(f1);
    SampleSaveType = 10;
    f2->Text = "Fnct:" + std::to_string(SongFunctionCurrent);
    f3->Text = "All";
  } else {  // "Song"
    f3->Enabled = 1;
    f1->Enabled = 1;
    f1->Text = "Ptn:";
    f2->Text = "Seq:";
    f3->Text = "All";
    SampleSaveType = 20;
  }
  // Nothing but a voice can be written: the button says so while another choice is made.
  if (TControl* save = Find(SavePage, SaveFileRef)) save->Enabled = SampleSaveType == 0 ? 1 : 0;
}

void SaveListClick() {
  if (UICurrentFile < 0 || UICurrentFile >= UIFileCount) return;
  const std::string path = SelectedPath(SavePage);
  if (FileType(path) == 2) {
    SetText(SavePage, FileLabelRef, UIFileName[UICurrentFile]);
    return;
  }
  SampleSaveFile = StripAll(path);
  SetText(SavePage, NameFieldRef, SampleSaveFile);
}

}  // namespace

int PEventsFileSave(int control) {
  if (control < 0 || control >= UIControlCount) return 0;
  const TControl& c = UIPageData[control];
  switch (c.Ref) {
    case OpenFolderRef: {
      const std::string path = SelectedPath(SavePage);
      if (!path.empty() && FileType(path) == 2 && SettingsHold(SavePage, path)) EnterSaveFolder(path);
      break;
    }
    case SaveFileRef: SaveVoice(); break;
    case FormatRef:
    case FormatRef + 1:
    case FormatRef + 2:
      if (c.Enabled != 0) SelectFormat(c.Ref);
      break;
    case SaveAsRef:
    case SaveAsRef + 1:
    case SaveAsRef + 2: SelectSaveAs(c.Ref); break;
    case FolderListRef: SaveListClick(); break;
    case SetRef: {
      std::string folder = UICurrentSaveDir;
      if (ChooseFolder(SavePage, folder, UICurrentDir)) {
        UICurrentSaveDir = folder;
        SampleSaveFile = folder + "/";
        ShowFolder(SavePage, folder);
      }
      break;
    }
    case ParentRef: {
      const std::string parent = ParentOf(UICurrentSaveDir);
      if (!parent.empty()) {
        SampleSaveFile = parent + "/";
        EnterSaveFolder(parent);
      } else {
        ShowFolder(SavePage, UICurrentSaveDir);
      }
      break;
    }
    case NameFieldRef:
      if (UIInputActive == 4) {
        SampleSaveFile = Lower(UIInputText);
        UIInputActive = 0;
      }
      break;
    default: break;
  }
  return UIRedraw();
}
