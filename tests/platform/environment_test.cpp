/*
 * Sets, reads and removes environment variables of the running test process through
 * TProcessEnvironment. That environment is shared by all tests in the process, so the fixture
 * clears the common names after each test. The last test puts eight threads on it at once, mixing
 * a shared variable with one private to each thread.
 */
#include "platform/environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace quillon {
namespace {

constexpr const char* kName = "QUILLON_ENV_TEST_VALUE";

class ProcessEnvironmentTest : public ::testing::Test {
 protected:
  // Runs after a failed assertion too, so a value left behind cannot reach the next test. Names
  // that were not set do no harm, since removing them counts as success.
  void TearDown() override {
    std::string error;
    TProcessEnvironment::TryUnset(kName, error);
    TProcessEnvironment::TryUnset("quillon_env_test_value", error);
  }
};

TEST_F(ProcessEnvironmentTest, SetReadAndRemove) {
  std::string error;
  // The value holds an equals sign itself: the snapshot entry has to be the name, "=" and then
  // "a=b c" untouched.
  ASSERT_TRUE(TProcessEnvironment::TrySet(kName, "a=b c", error)) << error;
  EXPECT_EQ(TProcessEnvironment::Get(kName), "a=b c");
  const auto entries = TProcessEnvironment::Snapshot();
  EXPECT_NE(std::find(entries.begin(), entries.end(), std::string(kName) + "=a=b c"), entries.end());

  ASSERT_TRUE(TProcessEnvironment::TryUnset(kName, error)) << error;
  EXPECT_FALSE(TProcessEnvironment::Get(kName).has_value());
  // Get tells a missing variable from an empty one; GetOrEmpty gives "" for both.
  EXPECT_EQ(TProcessEnvironment::GetOrEmpty(kName), "");
  // Removing what is not there is not a failure.
  EXPECT_TRUE(TProcessEnvironment::TryUnset(kName, error));
}

TEST_F(ProcessEnvironmentTest, NamesAreCaseSensitive) {
  std::string error;
  ASSERT_TRUE(TProcessEnvironment::TrySet(kName, "upper", error));
  ASSERT_TRUE(TProcessEnvironment::TrySet("quillon_env_test_value", "lower", error));
  EXPECT_EQ(TProcessEnvironment::Get(kName), "upper");
  EXPECT_EQ(TProcessEnvironment::Get("quillon_env_test_value"), "lower");
}

TEST_F(ProcessEnvironmentTest, RefusesNamesTheSystemCannotHold) {
  // The explicit length 3 keeps the null character inside the string; without it the literal would
  // end after "A".
  const std::vector<std::string> bad = {"", "A=B", std::string("A\0B", 3)};
  for (const auto& name : bad) {
    std::string error;
    EXPECT_FALSE(TProcessEnvironment::TrySet(name, "x", error)) << name;
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(TProcessEnvironment::Get(name).has_value());
  }
  std::string error;
  EXPECT_FALSE(TProcessEnvironment::TrySet(kName, std::string("a\0b", 3), error));
}

// Writers and readers on many threads at once: the sanitizers see no race and every read is
// one of the values written.
TEST_F(ProcessEnvironmentTest, ParallelWritesAndReadsStayConsistent) {
  std::atomic<bool> bad{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &bad] {
      std::string error;
      const std::string own = "QUILLON_ENV_TEST_" + std::to_string(t);
      for (int i = 0; i < 300; ++i) {
        // Threads with even numbers write the shared variable, the odd ones read it.
        if (t % 2 == 0) {
          TProcessEnvironment::TrySet(kName, i % 2 ? "odd" : "even", error);
        } else {
          const auto value = TProcessEnvironment::Get(kName);
          // No value at all is allowed, as a reader may come before the first write.
          if (value && *value != "odd" && *value != "even") bad = true;
          TProcessEnvironment::Snapshot();
        }
        TProcessEnvironment::TrySet(own, std::to_string(i), error);
        // No other thread touches this name, so the number just written must come back exactly.
        if (TProcessEnvironment::GetOrEmpty(own) != std::to_string(i)) bad = true;
      }
      // TearDown does not know these names, so each thread removes its own.
      TProcessEnvironment::TryUnset(own, error);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(bad);
}

}  // namespace
}  // namespace quillon
