// Page table and program-wide interface state: the ten main pages with their sub-pages and the
// control page each one shows, key labels, focus per sub-page, and the globals through which the
// screen framework and the application share where the user is.
#pragma once

#include <string>
#include <vector>

// ---- page table: [main page 0..9][sub-page 0..9] ----------------------------------------------
extern std::string UIPageMain[10];     // "" = the main page cannot be chosen (F7)
extern std::string UIPageSub[10][10];  // "" = no such sub-page
extern int UIPageRef[10][10];          // control page shown; 0 where there is no sub-page

// ---- labels ---------------------------------------------------------------------------------------
extern std::string UIFunction[10];   // "F1" .. "F8", "P", "Q"
extern std::string UISubFunc[10];    // "1" .. "9", "0"
extern std::string SampleFormat[7];  // display names of the audio sample format codes 0..6

// ---- navigation ------------------------------------------------------------------------------------
extern int UICurrentPage;          // main page shown, 0..9
extern int UISubPages[10];         // last sub-page shown per main page; -1 = never (taken as 0)
extern int UICurrentControlPage;   // control page on screen; -1 = none
extern int UIPageControl[10][10];  // focused control (index in UIPageData) per sub-page; -1 = none
extern int UIPageReverse[100];     // [control page] main page that shows it; 0 when none does

// ---- other interface state -------------------------------------------------------------------------
extern int AppQuit;
extern int UIScreenRes;  // window size number 1..7
extern int UI3dRes;
extern int UI3dZoom;
extern int UIDisplayType;  // 1 normal, 2 filled
extern int UIClickTime;
extern int UIPrevClickTime;
extern int UIControlTrigger;  // 1 = UICurrentControl must be dispatched too
extern int UICurrentSegment;  // 0..127
extern int UIVoiceX;
extern int UIVoiceY;
extern int UIVoiceWidth;
extern int UIVoiceHeight;
extern int UIAutoCompute;
extern int UILoopCrossFade;  // tenths of a percent
extern int UILoopStart;
extern int UILoopEnd;
extern int UILoopActive;
extern std::string UICurrentDir;
extern std::string UICurrentSaveDir;
extern std::string UILoadedDir;
extern int UICurrentFile;  // index in UIFileName of the selected entry; -1 = none
extern int UIFileCount;
extern int UIFileStart;
extern int UIFileEnd;
extern int UIFileCol;
extern std::vector<std::string> UIFileName;  // 100 entries at start, grown by 100 when full
extern std::vector<long long> UIFileSize;    // bytes; 0 for folders
// What each entry is, as FileType says: 1 a file, 2 a folder, 0 neither (a pipe, socket or device, a
// link that leads nowhere or round in a circle).
extern std::vector<int> UIFileType;

// The sub-page shown on the current main page (0..9; one never shown counts as its first), and the
// control page it shows (0 when the current main page is out of range).
int ShownSubPage();
int ShownControlPage();

// Creates the arrays and objects with their initial contents; prints "Data Setup".
int DataModuleInit();
// Default shades and the page table (again on every call; resets every focus to none).
int DataSetup();
// The interface state of a fresh start: Home page, no control page, no click, no folders or file
// list, the display settings at their first values, then DataModuleInit. For a second run in the
// same process (tests). Returns 0.
int UIStateReset();
int DataDestroy();
