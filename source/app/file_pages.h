// The File main page: the create page makes a new silent voice, the open page loads a file into the
// current voice slot (by its extension or as raw data) and previews it, and the save page writes the
// current voice as a WAV or "Roland .Wav" file.
#pragma once

// Handler of the create page: a new silent voice of the pressed button's length in the current slot,
// then the Display page. A voice that cannot be made leaves the slot as it was. Returns 0.
int PEventsFileCreate(int control);
