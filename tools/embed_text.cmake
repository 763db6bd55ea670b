# Turns a text file into a C++ source holding it as one string, so data files ship inside the binary.
file(READ ${IN} content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
file(WRITE ${OUT} "// Generated from ${IN}; do not edit.\n#include <cstddef>\nextern const char GuiTableText[];\nextern const std::size_t GuiTableTextSize;\nconst char GuiTableText[] = {${bytes}0x00};\nconst std::size_t GuiTableTextSize = sizeof(GuiTableText) - 1;\n")
