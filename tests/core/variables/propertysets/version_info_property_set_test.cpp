/*
 * Loads property sets into a version info container and reads the container back. The sets come
 * from the shared fixture by type name and are filled with text, then passed to
 * TVersionInfo::LoadFromPropertySet. A full info set replaces the texts the container held, a
 * numbers set leaves them in place, and a .Net set is refused with an assertion error.
 */
#include "core/versioninfo/version_info.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/exception.h"
#include "core/variables/propertysets/property_set_fixture.h"
#include "core/versioninfo/version_information.h"

namespace quillon::testing_propertysets {
namespace {

// Expands a value to itself, so the texts expected below are exactly the ones put into the set.
bool Unchanged(const std::string&, const std::string& value, std::string& expanded, bool) {
  expanded = value;
  return true;
}

using VersionInfoFromSetTest = PropertySetTest;

TEST_F(VersionInfoFromSetTest, AVersionInfoSetFillsTheContainer) {
  auto set = Create("Win32 Version Info");
  for (const auto& [name, value] : {std::pair{"MajorVersion", "3"}, {"BuildVersion", "12"}, {"FileTypeDLL", "True"},
                                    {"CompanyName", "Example"}, {"LinkProductVersion", "False"},
                                    {"ProductVersion", "3.0 rc"}}) {
    set->SetPropertyAsString(name, value, true);
  }
  TVersionInfoContainer container(Unchanged);
  // This key is not in the set, so finding it empty after the load shows that the load replaces
  // the keys instead of merging them.
  container.SetVersionInfoKey("Old", "gone for a full description");
  TVersionInfo::LoadFromPropertySet(*set, container);
  // MinorVersion and ReleaseVersion were not given and count as 0, so major 3 and build 12 make
  // 3.0.0.12.
  EXPECT_EQ(container.GetFileVersion(), "3.0.0.12");
  EXPECT_TRUE(container.GetIsDLLFileType());
  EXPECT_EQ(container.GetProductVersion(), "3.0 rc");
  EXPECT_EQ(container.GetVersionInfoKey("CompanyName"), "Example");
  EXPECT_EQ(container.GetVersionInfoKey("Old"), "");

  // The numbers alone leave the texts as they are.
  auto numbers = Create("Win32 Version Numbers");
  numbers->SetPropertyAsString("MinorVersion", "5", true);
  TVersionInfo::LoadFromPropertySet(*numbers, container);
  EXPECT_EQ(container.GetMinorVersion(), 5);
  EXPECT_EQ(container.GetVersionInfoKey("CompanyName"), "Example");
}

TEST_F(VersionInfoFromSetTest, AnotherSetTypeIsRefused) {
  auto set = Create(".Net Assembly Numbers");
  ASSERT_TRUE(set);
  TVersionInfoContainer container(Unchanged);
  try {
    TVersionInfo::LoadFromPropertySet(*set, container);
    FAIL() << "no exception";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Message(), "Invalid property set passed to TVersionInfo.LoadFromPropertySet!");
  }
}

}  // namespace
}  // namespace quillon::testing_propertysets
