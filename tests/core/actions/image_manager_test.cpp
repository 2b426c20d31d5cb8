/*
 * Checks the list of action images and the resource names of the status images. Slots are filled,
 * replaced and read both inside and outside the list, and the names are compared with a table in
 * the order of the enumeration.
 */
#include "core/actions/image_manager.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TBitmap Picture(int width, int height) {
  TBitmap bitmap;
  bitmap.SetSize(width, height);
  return bitmap;
}

TEST(ActionImageList, SlotsAddReplaceAndAnswerOutsideTheList) {
  TActionImageList list;
  // An empty bitmap still takes up a slot; it is filled by the Replace below.
  EXPECT_EQ(list.Add(TBitmap()), 0);
  EXPECT_EQ(list.Add(Picture(16, 16)), 1);
  EXPECT_EQ(list.Count(), 2);

  EXPECT_TRUE(list.Replace(0, Picture(16, 16)));
  EXPECT_EQ(list.Image(0).Width(), 16);
  // With two slots, 2 is the first index past the end. A bad index gives false or an empty image
  // and does not grow the list.
  for (int outside : {-1, 2, 100}) {
    SCOPED_TRACE(outside);
    EXPECT_FALSE(list.Replace(outside, Picture(16, 16)));
    EXPECT_TRUE(list.Image(outside).Empty());
  }
  EXPECT_EQ(list.Count(), 2);
}

TEST(ActionImageList, StatusImageNamesFollowTheirOrder) {
  // The rows must stay in enumeration order, and the names are compared with their exact case.
  const std::pair<TKWImageType, std::string_view> names[] = {
      {aiBuild, "BUILD"},
      {aiActionList, "ACTIONLIST"},
      {aiStatusRunning, "STATUSRUNNING"},
      {aiStatusCompleted, "STATUSCOMPLETE"},
      {aiStatusError, "STATUSERROR"},
      {aiStatusErrorIgnored, "STATUSERRORIGNORED"},
      {aiStatusSkipped, "STATUSSKIPPED"},
      {aiTextNode, "TEXTNODE"},
      {aiBreakPoint, "BREAKPOINT"},
      {aiDisabledBreakPoint, "DISABLEDBREAKPOINT"},
      {aiCurrentBreakPoint, "CURRENTBREAKPOINT"},
      {aiWarning, "WARNING"},
      {aiProgramOutput, "ProgramOutput"},
      {aiOtherMessages, "OtherMessages"},
      {aiExecuteCondition, "ExecuteCondition"},
  };
  int ordinal = 0;
  for (const auto& [image, name] : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(static_cast<int>(image), ordinal++);
    EXPECT_EQ(StatusImageResourceName(image), name);
  }
  // After the 15 rows ordinal is 15, so an image type added without a row here makes this fail.
  EXPECT_EQ(kStatusImageCount, ordinal);
  EXPECT_EQ(EnumInfo<TKWImageType>().Name(), "TKWImageType");
}

}  // namespace
}  // namespace quillon
