#include "core/base/class_answer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quillon {
namespace {

struct IAnswerBase {
  virtual ~IAnswerBase() = default;
};
struct IAnswerFirst : virtual IAnswerBase {
  virtual int First() const = 0;
};
struct IAnswerSecond : virtual IAnswerBase {
  virtual int Second() const = 0;
};
struct TAnswerPlain : virtual IAnswerBase {
  int filler = 0;
};
// The interfaces sit at different distances from the IAnswerBase part in each class.
struct TAnswerOne : TAnswerPlain, IAnswerFirst {
  int First() const override { return 1; }
};
struct TAnswerBoth : IAnswerFirst, TAnswerPlain, IAnswerSecond {
  int First() const override { return 21; }
  int Second() const override { return 22; }
};
struct TAnswerBothAgain : IAnswerSecond, IAnswerFirst {
  int First() const override { return 31; }
  int Second() const override { return 32; }
};
template <int N>
struct TAnswerMany : IAnswerFirst {
  int First() const override { return 100 + N; }
};

TEST(ClassAnswer, ClassCastGivesWhatDynamicCastGivesOnEveryAskingAcrossManyClasses) {
  std::vector<std::unique_ptr<IAnswerBase>> objects;
  objects.push_back(std::make_unique<TAnswerPlain>());
  objects.push_back(std::make_unique<TAnswerOne>());
  objects.push_back(std::make_unique<TAnswerBoth>());
  objects.push_back(std::make_unique<TAnswerBothAgain>());
  objects.push_back(std::make_unique<TAnswerMany<1>>());
  objects.push_back(std::make_unique<TAnswerMany<2>>());
  objects.push_back(std::make_unique<TAnswerMany<3>>());
  objects.push_back(std::make_unique<TAnswerMany<4>>());
  objects.push_back(std::make_unique<TAnswerMany<5>>());
  objects.push_back(std::make_unique<TAnswerMany<6>>());
  objects.push_back(std::make_unique<TAnswerBoth>());  // a second object of a remembered class
  // More classes than are remembered, asked in turn: answers are remembered and forgotten.
  for (int round = 0; round < 3; ++round) {
    for (const auto& object : objects) {
      IAnswerBase* base = object.get();
      EXPECT_EQ(ClassCast<IAnswerFirst>(base), dynamic_cast<IAnswerFirst*>(base));
      EXPECT_EQ(ClassCast<IAnswerSecond>(base), dynamic_cast<IAnswerSecond*>(base));
      EXPECT_EQ(ClassImplements<IAnswerSecond>(*base), dynamic_cast<IAnswerSecond*>(base) != nullptr);
    }
  }
  EXPECT_EQ(ClassCast<IAnswerFirst>(objects[2].get())->First(), 21);
  EXPECT_EQ(ClassCast<IAnswerSecond>(objects[3].get())->Second(), 32);
  EXPECT_EQ(ClassCast<IAnswerFirst>(static_cast<IAnswerBase*>(nullptr)), nullptr);
}

}  // namespace
}  // namespace quillon
