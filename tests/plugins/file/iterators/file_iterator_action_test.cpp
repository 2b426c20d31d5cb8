// The File/Fileset Iterator over a fixture tree and over file sets: the order of a recursive
// search, links, strict extensions, attributes, quoted items, the path options' couplings (set
// directly and through a project load), and a file set that changes while the loop runs.
#include "plugins/file/iterators/file_iterator_action.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/contracts/project_interface.h"
#include "core/contracts/target_interface.h"
#include "core/project/formats/project_file_factories.h"
#include "core/project/formats/project_reader.h"
#include "core/stepping/engine_startup.h"
#include "core/stepping/package_load_context.h"
#include "plugins/file/kwfile_registration.h"
#include "platform/filesystem/file_system.h"
#include "plugins/file/file_action_fixture.h"

namespace quillon {
namespace {

using Items = std::vector<std::string>;

class FileIteratorTest : public filetest::FileActionTest {
 protected:
  void SetUp() override {
    FileActionTest::SetUp();
    Define("FILE", TVariableType::btString, "");
  }
  std::shared_ptr<TFileIterator> Loop(const std::string& spec) {
    auto loop = Make<TFileIterator>();
    loop->SetKWVariable("FILE");
    loop->SetFileSpec(spec);
    return loop;
  }
  // The loop values of a whole run, and the file index of each pass.
  Items Passes(const std::shared_ptr<TFileIterator>& loop, std::vector<int>* indexes = nullptr,
               const std::function<void()>& each = {}) {
    loop->RemoveChildren();  // the steps of an earlier run recorded into its own list
    Items seen;
    Step("body", loop)->OnRun = [&] {
      seen.push_back(Value("FILE"));
      if (indexes) indexes->push_back(loop->GetFileIndex());
      if (each) each();
    };
    Drive(loop);
    return seen;
  }
  std::string In(const std::string& name) { return folder_ / name; }
};

TEST_F(FileIteratorTest, ARecursiveSearchListsAFoldersMatchesBeforeItsSubfoldersDepthFirst) {
  for (const char* name : {"t/b.txt", "t/a.txt", "t/c.log", "t/B/x.txt", "t/B/deep/y.txt", "t/a/z.txt"}) Put(name);
  std::filesystem::create_directory_symlink(In("t/B"), In("t/link"));
  auto loop = Loop(In("t/*.txt"));
  loop->SetRecurse(true);
  std::vector<int> indexes;
  EXPECT_EQ(Passes(loop, &indexes), (Items{In("t/a.txt"), In("t/b.txt"), In("t/a/z.txt"), In("t/B/x.txt"),
                                           In("t/B/deep/y.txt")}))
      << Log();
  EXPECT_EQ(indexes.front(), 0);
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Found 5 Files."));
}

TEST_F(FileIteratorTest, WithoutThePathOnlyNamesAreIterated) {
  Put("t/one.txt");
  auto loop = Loop(In("t/*"));
  loop->SetIncludeFilePath(false);
  EXPECT_EQ(Passes(loop), Items{"one.txt"});
}

// Wildcards in the pattern's extension are plain characters to the strict match.
TEST_F(FileIteratorTest, StrictExtensionsCompareTheExtensionTextAsItIs) {
  for (const char* name : {"t/a.htm", "t/b.html"}) Put(name);
  auto loop = Loop(In("t/*.ht*"));
  loop->SetIncludeFilePath(false);
  EXPECT_EQ(Passes(loop), (Items{"a.htm", "b.html"}));
  loop->SetStrictExtensionMatch(true);
  EXPECT_EQ(Passes(loop), Items{});
  loop->SetFileSpec(In("t/*.*"));
  EXPECT_EQ(Passes(loop), Items{});
  loop->SetFileSpec(In("t/*.htm"));
  EXPECT_EQ(Passes(loop), Items{"a.htm"});
}

struct AttributeCase {
  const char* name;
  TIncludedAttributes attributes;
  bool findAnyFile;
  Items expected;
};

class FileIteratorAttributes : public FileIteratorTest, public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(FileIteratorAttributes, DecideWhichEntriesAreItems) {
  Put("t/.dot");
  Put("t/plain");
  Put("t/sub/inner");
  Put("t/flagged");
  ASSERT_EQ(LocalFileSystem().SetAttributes(In("t/flagged"), file_attributes::kSystem), 0);
  auto loop = Loop(In("t/*"));
  loop->SetIncludeFilePath(false);
  loop->SetIncludedAttributes(GetParam().attributes);
  loop->SetFindAnyFile(GetParam().findAnyFile);
  EXPECT_EQ(Passes(loop), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileIteratorAttributes,
    ::testing::Values(
        AttributeCase{"DefaultTakesEverything", TIncludedAttributes::FilesAndDirectories, false,
                      {".dot", "flagged", "plain", "sub"}},
        AttributeCase{"NormalFilesOnly", TIncludedAttributes::FilesOnly, false, {"plain"}},
        AttributeCase{"AnyFile", TIncludedAttributes::FilesOnly, true, {".dot", "flagged", "plain"}},
        AttributeCase{"FoldersOnly", TIncludedAttributes::DirectoriesOnly, false, {"sub"}}),
    [](const ::testing::TestParamInfo<AttributeCase>& info) { return info.param.name; });

TEST_F(FileIteratorTest, AQuotedItemReachesTheVariableWithoutItsQuotes) {
  Put("t/\"quoted.txt\"");
  Put("t/\"\"");
  Put("t/'single'");
  auto loop = Loop(In("t/*"));
  loop->SetIncludeFilePath(false);
  EXPECT_EQ(Passes(loop), (Items{"\"\"", "quoted.txt", "single"}));
}

struct CouplingCase {
  const char* name;
  const char* setter;
  bool value;
  bool recurse, includePath, relativePath;  // afterwards, starting from recurse on
};

class FileIteratorCouplings : public ::testing::TestWithParam<CouplingCase> {};

TEST_P(FileIteratorCouplings, KeepThePathOptionsConsistent) {
  TFileIterator loop;
  loop.SetRecurse(true);
  const std::string setter = GetParam().setter;
  if (setter == "Recurse") loop.SetRecurse(GetParam().value);
  if (setter == "IncludeFilePath") loop.SetIncludeFilePath(GetParam().value);
  if (setter == "IncludeRelativePath") loop.SetIncludeRelativePath(GetParam().value);
  if (setter == "DirectoriesOnly") loop.SetDirectoriesOnly(GetParam().value);
  EXPECT_EQ(loop.GetRecurse(), GetParam().recurse);
  EXPECT_EQ(loop.GetIncludeFilePath(), GetParam().includePath);
  EXPECT_EQ(loop.GetIncludeRelativePath(), GetParam().relativePath);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileIteratorCouplings,
    ::testing::Values(CouplingCase{"RecurseOff", "Recurse", false, false, true, false},
                      CouplingCase{"PathOffStopsRecursion", "IncludeFilePath", false, false, false, false},
                      CouplingCase{"PathOnKeepsRecursion", "IncludeFilePath", true, true, true, false},
                      CouplingCase{"RelativePathTakesThePathAndRecursion", "IncludeRelativePath", true, false, false,
                                   true},
                      CouplingCase{"RelativePathOff", "IncludeRelativePath", false, true, true, false}),
    [](const ::testing::TestParamInfo<CouplingCase>& info) { return info.param.name; });

TEST(FileIteratorProperties, DirectoriesOnlyIsTheOlderFormOfTheAttributes) {
  TFileIterator loop;
  EXPECT_EQ(loop.GetIncludedAttributes(), TIncludedAttributes::FilesAndDirectories);
  loop.SetDirectoriesOnly(true);
  EXPECT_EQ(loop.GetIncludedAttributes(), TIncludedAttributes::DirectoriesOnly);
  EXPECT_TRUE(loop.GetDirectoriesOnly());
  loop.SetDirectoriesOnly(false);
  EXPECT_EQ(loop.GetIncludedAttributes(), TIncludedAttributes::FilesOnly);
}

// A project's stored values pass through the setters, so what the writer stores (the values
// that differ from the defaults) reads back as it was.
struct StoredCase {
  const char* name;
  const char* stored;
  bool recurse, includePath, relativePath;
};

class FileIteratorLoads : public ::testing::TestWithParam<StoredCase> {};

TEST_P(FileIteratorLoads, ReadBackThroughTheSetters) {
  InitCore();
  TPackageLoadContext runner(false);
  RegisterKWFilePackage(runner);
  testing::TempFolder folder;
  const std::string file = folder.Write("loop.tqp5", std::string("project\nbegin\n  target\n  begin\n    name = Default\n"
                                                                 "    rootaction\n    begin\n      tfileiterator\n"
                                                                 "      begin\n        filespec = x\n") +
                                                         GetParam().stored + "      end\n    end\n  end\nend\n");
  auto project = TProjectReaderFactory::CreateReader(file)->LoadFromFile(file);
  ASSERT_TRUE(project);
  auto root = std::dynamic_pointer_cast<TKWAction>(project->GetActionLists()->GetListByIndex(0)->GetRootAction());
  ASSERT_TRUE(root);
  auto loop = std::dynamic_pointer_cast<TFileIterator>(root->GetChildAction(0));
  ASSERT_TRUE(loop);
  EXPECT_EQ(loop->GetRecurse(), GetParam().recurse);
  EXPECT_EQ(loop->GetIncludeFilePath(), GetParam().includePath);
  EXPECT_EQ(loop->GetIncludeRelativePath(), GetParam().relativePath);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileIteratorLoads,
    ::testing::Values(StoredCase{"Defaults", "", false, true, false},
                      StoredCase{"Recurse", "        recurse = true\n", true, true, false},
                      StoredCase{"NameOnly", "        includefilepath = false\n", false, false, false},
                      StoredCase{"RelativePath", "        includefilepath = false\n        includerelativepath = true\n",
                                 false, false, true}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return info.param.name; });

TEST_F(FileIteratorTest, AFileSetChangedByAPassIsFollowedByTheRefresh) {
  for (const char* name : {"s/a.txt", "s/b.txt", "s/c.txt"}) Put(name);
  AddFileSet("Files", In("s"), {"*.txt"});
  auto loop = Loop("");
  loop->SetUseFileSet(true);
  loop->SetFileSetName("Files");
  loop->SetFileSetRefreshAfterEach(true);
  bool changed = false;
  const Items seen = Passes(loop, nullptr, [&] {
    if (changed) return;
    changed = true;
    std::filesystem::remove(In("s/c.txt"));
    Put("s/d.txt");
  });
  EXPECT_EQ(seen, (Items{In("s/a.txt"), In("s/b.txt"), In("s/d.txt")})) << Log();
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "1 file(s) no longer appear in the fileset."));
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "1 new file(s) found in the fileset."));
  EXPECT_TRUE(HasMessage(TStatusTag::Information,
                         "Final file list which was iterated (after all intermediate updates):"));
  EXPECT_TRUE(HasMessage(TStatusTag::Information, In("s/a.txt") + "\n" + In("s/b.txt") + "\n" + In("s/d.txt")));
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "(3 files.)"));
}

TEST_F(FileIteratorTest, RelativeItemsAreTakenFromTheFileSetsBase) {
  Put("s/top.txt");
  Put("s/a/b.txt");
  AddFileSet("Files", In("s"), {"*.txt"}, true);
  auto loop = Loop("");
  loop->SetUseFileSet(true);
  loop->SetFileSetName("Files");
  loop->SetIncludeRelativePath(true);
  EXPECT_EQ(Passes(loop), (Items{"a/b.txt", "top.txt"})) << Log();
}

TEST_F(FileIteratorTest, AMissingFileSetFailsTheLoopNamingIt) {
  auto loop = Loop("");
  loop->SetUseFileSet(true);
  loop->SetFileSetName("X");
  Step("body", loop);
  EXPECT_EQ(Drive(loop).front(), "Iterate FileSet [ X ]!");
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "FileSet \"X\" not found.")) << Log();
}

}  // namespace
}  // namespace quillon
