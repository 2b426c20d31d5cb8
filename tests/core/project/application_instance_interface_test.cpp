/*
 * Checks at compile time that IKWApplicationInstance is abstract, and at run time that its IID,
 * the number of UseConfig and the type name of TProjectLogMode keep their values.
 */
#include "core/contracts/application_instance_interface.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "core/contracts/project_interface.h"

namespace quillon {
namespace {

TEST(ApplicationInstanceInterface, KeepsItsIdentityAndLogModes) {
  static_assert(std::is_abstract_v<IKWApplicationInstance>);
  EXPECT_EQ(IKWApplicationInstance::IID, "{F71B9321-25DD-45BD-AADA-E7A29224AC3C}");
  EXPECT_EQ(int(TProjectLogMode::UseConfig), 3);
  EXPECT_EQ(EnumTypeInfoOf(static_cast<TProjectLogMode*>(nullptr)).Name(), "TProjectLogMode");
}

}  // namespace
}  // namespace quillon
