#include "core/base/non_reference_counted_object.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

class ISink : public virtual IInterface {
 public:
  [[maybe_unused]] static constexpr std::string_view IID = "{0E6A3F9B-2D4C-4B8A-9F1E-7C5D3B2A1908}";
  virtual void Put(int value) = 0;
};

class IOther : public virtual IInterface {};

class TSink : public TNonReferenceCountedObject, public ISink {
 public:
  void Put(int value) override { total += value; }
  int total = 0;
};

TEST(NonReferenceCountedObject, SharedReferencesNeverFreeIt) {
  TSink sink;  // owned by this scope; a freeing reference would be caught by the sanitizer
  {
    std::shared_ptr<ISink> first = sink.NonOwning<ISink>();
    std::shared_ptr<IInterface> second = sink.NonOwning<IInterface>();
    ASSERT_NE(first, nullptr);
    first->Put(2);
    Supports<ISink>(second)->Put(3);
  }
  sink.Put(4);
  EXPECT_EQ(sink.total, 9);
  EXPECT_EQ(sink.NonOwning<IOther>(), nullptr);
}

}  // namespace
}  // namespace quillon
