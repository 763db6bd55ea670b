// The file list of the open and save pages: a cached listing of one folder, drawn in columns of
// fixed-width rows. The painter publishes the list geometry (first and end entry shown, rows per
// column) that the list's click and key handling and the file pages use.
#pragma once

#include <string>

#include "screen/controls.h"

// Reads `dir` into UIFileName / UIFileSize / UIFileCount unless it is the folder already loaded
// (UILoadedDir; "" forces a read), with UIFileType. Names in byte order, hidden ones ("." first) skipped,
// folders and what is neither file nor folder with size 0. A read resets the selection to none and the
// scroll to the top. Returns 0.
int UIGetDir(const std::string& dir);
// Paints the list of folder `c.Text` (the page's own folder when empty) into the control. Returns 0.
int UIDrawFolder(TControl& c);
// The 30-character row of entry `index`: number, name padded or cut to 19, then the size of a file,
// ".<dir>" for a folder or ".....?" for what is neither.
std::string UIFolderRow(int index);
// The folder a file list shows: its text, or when that is empty the folder of its page (the save
// page's for the save list, the open page's for any other), the process's folder when that is "" too.
std::string UIFolderOf(const TControl& c);
