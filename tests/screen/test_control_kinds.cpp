// The table of control kinds: one row per kind, every row complete enough to read its records, and the
// tail layouts the same as the item types the table walk checks.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "screen/control_kinds.h"
#include "screen/gui_items.h"

namespace {

std::set<int> AllKinds() {
  std::set<int> kinds;
  for (int k = 0; k <= 26; k++)
    if (k != 6) kinds.insert(k);
  for (int k = 101; k <= 133; k++)
    if (k != 117) kinds.insert(k);
  return kinds;
}

}  // namespace

TEST(ControlKinds, EveryKindHasItsOwnRowAndNothingElseHasOne) {
  const std::set<int> kinds = AllKinds();
  for (int k = -5; k < 260; k++) {
    const TControlKind* row = ControlKindOf(k);
    if (kinds.count(k) == 0) {
      EXPECT_EQ(row, nullptr) << "kind " << k;
      EXPECT_EQ(GuiKindTail(k), nullptr) << "kind " << k;
      continue;
    }
    ASSERT_NE(row, nullptr) << "kind " << k;
    EXPECT_EQ(row->kind, k);
    EXPECT_NE(row->read, nullptr) << "kind " << k;
    // Every letter names a field the record reader fills.
    for (const char* item = row->tail; *item != '\0'; ++item)
      EXPECT_NE(std::strchr("tdhrgbmMpxy", *item), nullptr) << "kind " << k << " tail " << row->tail;
    EXPECT_EQ(std::strlen(GuiKindTail(k)), std::strlen(row->tail)) << "kind " << k;
  }
}

TEST(ControlKinds, OnlyInteractiveKindsActOnPressesAndKeys) {
  for (int k : AllKinds()) {
    const TControlKind* row = ControlKindOf(k);
    if (k < 100) {
      EXPECT_EQ(row->press, nullptr) << "kind " << k;  // the hit test never hands one a press
      EXPECT_FALSE(row->focus) << "kind " << k;
    }
    // A kind that takes the focus is one the arrows can move; one that takes keys gets them through it.
    EXPECT_EQ(row->focus, row->key != nullptr) << "kind " << k;
  }
}

TEST(ControlKinds, TailTypesOfTheProgramsTableMatchTheRows) {
  // Named layouts beside their kinds, so a changed row shows here as well as in the table walk.
  const struct {
    int kind;
    const char* types;
  } cases[] = {{GuiPlainText, "s"},      {GuiUIButton, "sssii"},     {GuiFlatButton, "siii"}, {GuiVolumeMeter, "iiis"},
               {GuiMasterVolume, "iis"}, {GuiPattern, "iiiii"},      {GuiWaveSelect, "ii"},   {GuiBox3d, "iiii"},
               {GuiFolder, ""},          {GuiChannelPanInput, "iii"}};
  for (const auto& c : cases) EXPECT_STREQ(GuiKindTail(c.kind), c.types) << "kind " << c.kind;
  EXPECT_TRUE(GuiTableCount(GuiTableItems()).ok);
}
