/*
 * Tests a base class that lets an object report its own strong count, answer interface queries and
 * offer a monitor for locking. The probe writes its count to a caller's variable from its
 * destructor, so the value seen while dying can be read after the object is gone.
 */
#include "core/base/weak_referenced_object.h"

#include <gtest/gtest.h>

#include <thread>

namespace quillon {
namespace {

class IReferencedProbe : public virtual IInterface {
 public:
  [[maybe_unused]] static constexpr std::string_view IID = "{6C0B6E55-0E8B-4E43-9A4B-3E3F7C1D2A01}";
  virtual int Value() const = 0;
};

class TReferencedProbe : public TWeakReferencedObject, public IReferencedProbe {
 public:
  explicit TReferencedProbe(int* countInDestructor = nullptr) : countInDestructor_(countInDestructor) {}
  ~TReferencedProbe() override {
    if (countInDestructor_ != nullptr) *countInDestructor_ = GetRefCount();
  }
  int Value() const override { return 7; }

 private:
  int* countInDestructor_;
};

TEST(WeakReferencedObject, CountsStrongReferencesAndReadsZeroWhileDying) {
  int countInDestructor = -1;
  {
    auto object = std::make_shared<TReferencedProbe>(&countInDestructor);
    EXPECT_EQ(object->GetRefCount(), 1);
    std::shared_ptr<IReferencedProbe> asInterface = object;
    std::shared_ptr<IInterface> asRoot = object;  // one IInterface however many interfaces
    EXPECT_EQ(object->GetRefCount(), 3);
    std::weak_ptr<IReferencedProbe> weak = object;
    EXPECT_EQ(object->GetRefCount(), 3);  // weak links do not count
    asRoot.reset();
    EXPECT_EQ(object->GetRefCount(), 2);
  }
  // The variable started at -1, so 0 proves that the destructor ran and saw no owner left.
  EXPECT_EQ(countInDestructor, 0);
}

TEST(WeakReferencedObject, AnswersItsInterfacesThroughTheRoot) {
  std::shared_ptr<IInterface> root = std::make_shared<TReferencedProbe>();
  auto referenceable = Supports<IWeakReferenceableObject>(root);
  ASSERT_NE(referenceable, nullptr);
  // The two owners are root and the pointer that Supports returned.
  EXPECT_EQ(referenceable->GetRefCount(), 2);
  ASSERT_NE(Supports<IReferencedProbe>(root), nullptr);
  EXPECT_EQ(Supports<IReferencedProbe>(root)->Value(), 7);
  // shared_from_this hands out the same control block, not a second owner.
  auto self = Supports<TReferencedProbe>(root)->shared_from_this();
  // root, referenceable and self make 3; the pointers from the Supports calls in between were
  // temporaries.
  EXPECT_EQ(self->GetRefCount(), 3);
}

TEST(WeakReferencedObject, MonitorIsReentrantAndExcludesOtherThreads) {
  auto object = std::make_shared<TReferencedProbe>();
  std::lock_guard outer(object->Monitor());
  ASSERT_TRUE(object->Monitor().try_lock());  // the same thread enters again
  // Undoes only the second entry, so outer still holds the monitor when the other thread tries it.
  object->Monitor().unlock();
  bool otherEntered = true;
  // Another thread is needed because this one would simply enter again. Joining at once keeps the
  // captured locals valid and makes otherEntered ready to read.
  std::thread([&] {
    otherEntered = object->Monitor().try_lock();
    if (otherEntered) object->Monitor().unlock();
  }).join();
  EXPECT_FALSE(otherEntered);
}

}  // namespace
}  // namespace quillon
