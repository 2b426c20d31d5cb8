/*
 * Checks the identity and error reporting that TInterfacedErrorObject gives its descendants. Each
 * object has its own GUID, which it recognises as the source of error info, and SafeCallException
 * turns a captured exception into an error record that GetErrorInfo then reads back.
 */
#include "core/base/interfaced_error_object.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/base/exception.h"
#include "core/base/guid.h"
#include "core/base/names.h"

namespace quillon {
namespace {

class TScriptObject : public TInterfacedErrorObject {};

TEST(InterfacedErrorObject, EachObjectHasItsOwnIdentity) {
  auto first = std::make_shared<TScriptObject>();
  auto second = std::make_shared<TScriptObject>();
  EXPECT_TRUE(IsGuidString(first->MyID())) << first->MyID();
  EXPECT_NE(first->MyID(), second->MyID());

  EXPECT_EQ(first->InterfaceSupportsErrorInfo(first->MyID()), S_OK);
  // The ID is matched without regard to case.
  EXPECT_EQ(first->InterfaceSupportsErrorInfo(LowerAscii(first->MyID())), S_OK);
  EXPECT_EQ(first->InterfaceSupportsErrorInfo(second->MyID()), S_FALSE);
  // Just the object's own ID is accepted, not that of an interface it implements.
  EXPECT_EQ(first->InterfaceSupportsErrorInfo(ISupportErrorInfo::IID), S_FALSE);
  EXPECT_EQ(first->InterfaceSupportsErrorInfo(""), S_FALSE);

  // Starting from the root interface makes Supports find the others from the object itself.
  std::shared_ptr<IInterface> root = first;
  ASSERT_NE(Supports<ISupportErrorInfo>(root), nullptr);
  ASSERT_NE(Supports<IWeakReferenceableObject>(root), nullptr);
}

struct TFailureCase {
  const char* name;
  // An exception_ptr can carry any thrown value, so a plain int fits in the same table.
  std::exception_ptr error;
  const char* message;
};

TEST(InterfacedErrorObject, SafeCallTurnsExceptionsIntoErrorInfo) {
  const TFailureCase cases[] = {
      {"engine exception", std::make_exception_ptr(EConvertError("'x' is not a valid integer value")),
       "'x' is not a valid integer value"},
      {"standard exception", std::make_exception_ptr(std::runtime_error("disk full")), "disk full"},
      {"anything thrown", std::make_exception_ptr(42), "Unknown exception"},
  };
  auto object = std::make_shared<TScriptObject>();
  for (const auto& failure : cases) {
    SCOPED_TRACE(failure.name);
    EXPECT_EQ(object->SafeCallException(failure.error), E_UNEXPECTED);
    TErrorInfo info;
    // Stops the test on failure, because the checks below read the record filled in here.
    ASSERT_TRUE(GetErrorInfo(info));
    EXPECT_EQ(info.Description, failure.message);
    EXPECT_EQ(info.InterfaceId, object->MyID());
    EXPECT_EQ(info.Source, "");
    EXPECT_EQ(info.HelpFile, "");
  }
}

}  // namespace
}  // namespace quillon
