// What the platform's own readers take of a read stream beyond platform.h: the handle it reads through,
// so a library reads the very file the stream opened and checked, and never opens its name again.
#pragma once

#include <string>

#include "platform.h"

// The descriptor of a read stream; -1 for Null or a write stream. Reads at positions of their own
// (pread) leave the stream's position where it was.
int StreamDescriptor(const TStream& s);
// The path a read stream was opened by ("" for Null or a write stream): for its extension, not to be
// opened again.
const std::string& StreamOpenedAs(const TStream& s);
