// What the package adds for scripts at the iterators' rows: "Reset" on each of the five loop
// classes, which starts a loop over, and the list separator constants.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/base/interface.h"
#include "core/ioc/core_ioc.h"
#include "core/base/variant.h"
#include "core/scripting/core_scripting_service.h"
#include "platform/dispatch/dispatch.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "plugins/file/iterators/file_iterator_action.h"
#include "plugins/file/iterators/folder_iterator_action.h"
#include "plugins/file/iterators/ini_file_iterator_action.h"
#include "plugins/file/iterators/list_iterator_action.h"
#include "plugins/file/iterators/read_text_file_iterator_action.h"
#include "plugins/file/kwfile_registration.h"

namespace quillon {
namespace {

class IteratorScriptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TCoreIoC::ReleaseSingletons();
    TDispatchWrapperRegistry::Cleanup();
    RegisterCoreScriptingService();
    // The loop rows' routines: the registry rows' routine also registers action types.
    for (const TKWFileActionRow& row : KWFileActionRows()) {
      if (row.Routine && std::string(row.Category) == "Iterators") row.Routine(false);
    }
  }
  void TearDown() override {
    TDispatchWrapperRegistry::Cleanup();
    TCoreIoC::ReleaseSingletons();
  }

  template <class A>
  void ExpectResetRestartsTheLoop() {
    auto loop = std::make_shared<A>();
    loop->SetIterationCount(3);
    loop->SetInitialised(true);
    auto object = Supports<IDispatch>(CoreScriptingService()->GetDispatchWrapper(loop).ToDispatch());
    ASSERT_TRUE(object);
    DispatchCall(*object, "Reset", {});
    EXPECT_FALSE(loop->GetInitialised()) << A::StaticClass().Name();
    EXPECT_FALSE(loop->GetIterationCountKnown());
  }
};

TEST_F(IteratorScriptsTest, ResetRestartsEachLoop) {
  ExpectResetRestartsTheLoop<TFileIterator>();
  ExpectResetRestartsTheLoop<TFolderIterator>();
  ExpectResetRestartsTheLoop<TReadTextFileIterator>();
  ExpectResetRestartsTheLoop<TIniFileIterator>();
  ExpectResetRestartsTheLoop<TKWListIterator>();
}

TEST_F(IteratorScriptsTest, TheSeparatorConstantsAreTheMembersOrdinals) {
  std::vector<std::pair<std::string, int64_t>> found;
  for (const auto& [name, value] : TDispatchWrapperRegistry::Constants()) {
    if (name.rfind("ls", 0) == 0) found.emplace_back(name, value.ToInt64());
  }
  EXPECT_EQ(found, (std::vector<std::pair<std::string, int64_t>>{{"lsCRLF", 0}, {"lsTab", 1}, {"lsCharacter", 2}}));
}

}  // namespace
}  // namespace quillon
