// The File main page: the create page makes a new silent voice, the open page loads a file into the
// current voice slot (by its extension or as raw data) and previews it, and the save page writes the
// current voice as a WAV or "Roland .Wav" file.
#pragma once

// Handler of the create page: a new silent voice of the pressed button's length in the current slot,
// then the Display page. A voice that cannot be made leaves the slot as it was. Returns 0.
int PEventsFileCreate(int control);
// Handler of the open page: opening the selected file into the current slot by its extension or as
// raw data, previewing it, and walking folders. A load that fails leaves the slot as it was. Returns 0.
int PEventsFileLoad(int control);
// Handler of the save page: the current voice written as ".wav" or "Roland .Wav" into the folder the
// list shows, the save folder walked and chosen. "Function" and "Song" write nothing. Returns 0.
int PEventsFileSave(int control);
