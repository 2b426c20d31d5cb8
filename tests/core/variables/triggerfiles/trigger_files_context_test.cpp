/*
 * Fills a trigger file list from a build context and compares the resulting rows. The XML text
 * goes to a temporary folder, is loaded into a context, and the context is handed to the list,
 * which makes one entry per file element. Contexts with nothing to give are tried as well, to show
 * that a refused load leaves earlier entries in place. The last test writes and reads the shared
 * trigger file name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/scripting/meridian/meridian_context.h"
#include "core/utils/temp_folder.h"
#include "core/variables/triggerfiles/trigger_files.h"

namespace quillon {
namespace {

using testing::TempFolder;

// A build with one change set of three files by a user with a full name, and one by a user
// known only by login.
constexpr std::string_view kContext = R"(<?xml version="1.0" encoding="utf-8"?>
<context context-major-version="2" context-minor-version="3">
  <build>
    <started-at>2026-03-04 05:06:07</started-at>
    <changesets>
      <changeset>
        <repo-changeset-id>a1</repo-changeset-id>
        <comment>Three files</comment>
        <created>2026-03-01</created>
        <files>
          <file><relative-path-to-file>src/a.c</relative-path-to-file><action-name>Modified</action-name><date>2026-03-01T10:00:00</date></file>
          <file><relative-path-to-file>src/b.c</relative-path-to-file><action-name>Added</action-name><date>2026-03-01T10:00:00</date></file>
          <file><relative-path-to-file>doc/c.md</relative-path-to-file><action-name>Deleted</action-name><date>2026-03-01T10:00:00</date></file>
        </files>
        <changeset-user><name>jdoe</name><fullname>Jane Doe</fullname></changeset-user>
      </changeset>
      <changeset>
        <repo-changeset-id>b2</repo-changeset-id>
        <comment>One more</comment>
        <created>2026-03-01</created>
        <files>
          <file><relative-path-to-file>x.txt</relative-path-to-file><action-name>Modified</action-name><date>2026-03-01T10:00:00</date></file>
        </files>
        <changeset-user><name>bob</name></changeset-user>
      </changeset>
    </changesets>
  </build>
</context>)";

// A context that has no build at all.
class TBuildlessContext : public TKWMeridianContext {
 public:
  // The context itself is not null here, so the load gets past a null context and has to cope with
  // a null build.
  std::shared_ptr<TKWMeridianContextBuild> GetBuild() const override { return nullptr; }
};

TEST(TriggerFilesFromContext, EveryFileOfEveryChangeSetInOrder) {
  TempFolder folder;
  auto context = std::make_shared<TKWMeridianContext>();
  ASSERT_TRUE(context->LoadFromFile(folder.Write("context.xml", kContext)));
  TKWTriggerFiles files;
  // Added before the load so that the count of 4 proves the old entry was replaced, not appended
  // to.
  files.Add("old", "", "", "", "");
  ASSERT_TRUE(files.LoadFromMeridianContext(context));
  ASSERT_EQ(files.GetCount(), 4);
  // User and comment belong to the change set and repeat on each of its files. The full name wins
  // over the login, and "bob" shows the fallback when there is none.
  EXPECT_EQ(files.ToString(),
            "src/a.c|Modified|Jane Doe|Three files\r\n"
            "src/b.c|Added|Jane Doe|Three files\r\n"
            "doc/c.md|Deleted|Jane Doe|Three files\r\n"
            "x.txt|Modified|bob|One more\r\n");
  // The version is not part of the text, so it is checked on the entries: the first three share
  // one change set id.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(files.GetItem(i)->GetVersion(), "a1");
  EXPECT_EQ(files.GetItem(3)->GetVersion(), "b2");
}

TEST(TriggerFilesFromContext, NoContextBuildOrChangeSetKeepsTheItems) {
  TKWTriggerFiles files;
  files.Add("kept", "1", "ann", "edit", "note");
  // The three refusals stop at different depths: no context, a context without a build, and a
  // context that was never loaded.
  EXPECT_FALSE(files.LoadFromMeridianContext(nullptr));
  EXPECT_FALSE(files.LoadFromMeridianContext(std::make_shared<TBuildlessContext>()));
  EXPECT_FALSE(files.LoadFromMeridianContext(std::make_shared<TKWMeridianContext>()));  // nothing loaded
  ASSERT_EQ(files.GetCount(), 1);
  EXPECT_EQ(files.GetItem(0)->GetFileName(), "kept");
}

TEST(TriggerFilesFromContext, TheHostNamesTheTriggerFile) {
  FTriggerFileName.Set("/ci/trigger.xml");
  EXPECT_EQ(FTriggerFileName.Get(), "/ci/trigger.xml");
  // The value outlives this test, so it is emptied again for whatever runs next in the process.
  FTriggerFileName.Set("");
}

}  // namespace
}  // namespace quillon
