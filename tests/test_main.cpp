// The test program's entry: GoogleTest, with every suite starting from a fresh process's state.
#include <gtest/gtest.h>

#include "fresh_process.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new quillon::testing::FreshProcessBetweenSuites);
  return RUN_ALL_TESTS();
}
