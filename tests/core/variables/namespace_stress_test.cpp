// Eight worker threads, each on its own clone of one namespace chain, reading, assigning,
// appending and resetting at once, with macros and proxies that reach shared variables. Run it
// under the tsan preset as well: it must finish without a report and without a deadlock.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/base/format.h"
#include "core/variables/namespace.h"
#include "core/variables/variable_proxy.h"
#include "recording_channel.h"
#include "test_expander.h"

namespace quillon {
namespace {

using testing::RecordingChannel;
using testing::ScopedTestExpander;

TEST(NamespaceStressTest, EightThreadsOnClonesOfOneChain) {
  // Declared before the threads, so the expander they all use is still installed when they are
  // joined.
  ScopedTestExpander expander;
  auto channel = std::make_shared<RecordingChannel>();
  auto app = std::make_shared<TVariableNamespace>();
  app->SetName("Application");
  app->SetNameSpaceScope(TVariableScope::vtSystem);
  app->AddSystemVariable("ERRORCOUNT", "0", "");
  auto project = std::make_shared<TVariableNamespace>();
  project->SetName("Project");
  project->SetNameSpaceScope(TVariableScope::vtProject);
  project->SetParentNamespace(app);
  project->SetMessageChannel(channel);
  auto add = [](IVariableNameSpace& ns, const std::string& name, const std::string& text, bool macro = false,
                TVariableType type = TVariableType::btString) {
    return ns.AddVariable(name, "", type, "", text, false, macro, false, "", "");
  };
  add(*project, "Shared", "s");
  add(*project, "Counter", "0", false, TVariableType::btInteger);
  add(*project, "SharedMacro", "<%Shared%>", true);
  auto local = std::make_shared<TVariableNamespace>();
  local->SetName("Local");
  local->SetParentNamespace(project);
  add(*local, "Own", "o");
  add(*local, "Derived", "%Own%-%Shared%");
  add(*local, "LocalMacro", "[%Own%|%SharedMacro%]", true);
  // The proxy makes a set of Shared through a clone land on the project's one variable, so the
  // threads really do compete for it.
  local->AddVariable(TVariableProxy::Create(project->GetVariable("Shared")));

  constexpr int kThreads = 8;
  constexpr int kRounds = 150;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The loop counter is captured by value because it changes while the threads start. The
    // references stay valid because the threads are joined before the function ends.
    threads.emplace_back([&, t] {
      auto clone = local->ThreadSafeClone();
      const std::string own = Format("thread%d", {t});
      for (int i = 0; i < kRounds; ++i) {
        try {
          clone->SetVariableValue("Own", TVariant(own));
          // Own belongs to this thread's clone, so no other thread can change it between the set
          // and the read.
          if (clone->GetVariableValue("Own").ToString() != own) ++failures;
          const std::string macro = clone->GetVariableValue("LocalMacro").ToString();
          // Only the front of the text is compared, such as "[thread3|<", because what follows
          // comes from Shared, which other threads change at the same time.
          if (macro.rfind("[" + own + "|<", 0) != 0) ++failures;
          clone->SetVariableValue("Shared", TVariant(Format("%d.%d", {t, i})));
          clone->AppendToVariable("Own", ",", TVariant("x"));
          project->GetVariable("Counter")->SetAsVariant(TVariant(i));
          project->GetVariable("SharedMacro")->Reset(project->ExpanderFunc(), nullptr, true);
          // This resets the clone alone and puts Own back to "o"; the set at the top of the next
          // round replaces it.
          if (i % 10 == 0) clone->ResetVariables(nullptr, nullptr, true, {}, true);
          if (i % 25 == 0) {
            auto nested = clone->ThreadSafeClone();
            nested->SetVariableValue("Own", TVariant("nested"));
            // A set on a clone of a clone must not reach the one it was made from.
            if (clone->GetVariableValue("Own").ToString() == "nested") ++failures;
          }
        } catch (const std::exception& e) {
          // An exception that left the thread function would end the whole process, so it is
          // counted and reported here.
          ++failures;
          ADD_FAILURE() << e.what();
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);
  // The threads wrote Own in their clones alone, so the source still holds its default.
  EXPECT_EQ(local->GetVariableValue("Own").ToString(), "o");
  EXPECT_FALSE(channel->Records().empty());
}

}  // namespace
}  // namespace quillon
