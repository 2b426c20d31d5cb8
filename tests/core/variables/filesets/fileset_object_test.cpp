// A file set's life around the walk: preparing through an action and its messages, stops,
// sorting, the list as text, its children and its properties.
#include "core/variables/filesets/fileset_object.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "core/base/datetime.h"
#include "core/variables/filesets/fake_action.h"
#include "core/variables/filesets/fileset_pattern.h"
#include "core/variables/filesets/fileset_test_tree.h"

namespace quillon {
namespace {

using testing::AddPattern;
using testing::FakeAction;
using testing::Relative;

class FileSetObject : public ::testing::Test {
 protected:
  testing::FileSetContainer container_;
  testing::TempFolder folder_;
};

TEST_F(FileSetObject, DefaultsOfANewFileSet) {
  auto fileSet = testing::NewFileSet("");
  EXPECT_EQ(fileSet->Get_Category(), "FileSetObject");
  EXPECT_EQ(fileSet->GetOutputQuoting(), qtDouble);
  EXPECT_EQ(fileSet->GetOutputSeparator(), spComma);
  EXPECT_EQ(fileSet->GetSortBy(), fsNone);
  EXPECT_FALSE(fileSet->GetSortAscending());
  EXPECT_FALSE(fileSet->GetRecurseHiddenSystem());
  EXPECT_EQ(fileSet->GetPatternList()->GetName(), "PATTERNLIST");
  EXPECT_EQ(fileSet->GetExcludePatternList()->GetName(), "EXCLUDEPATTERNLIST");
  EXPECT_EQ(fileSet->GetFilterList()->GetCount(), 0);
  auto pattern = fileSet->GetPatternList()->AddFileSetPattern();
  EXPECT_FALSE(pattern->GetRecurse());
  EXPECT_EQ(pattern->GetIncludedAttributes(), TIncludedAttributes::FilesAndDirectories);
  pattern->SetDirectoriesOnly(false);
  EXPECT_EQ(pattern->GetIncludedAttributes(), TIncludedAttributes::FilesOnly);
  pattern->SetDirectoriesOnly(true);
  EXPECT_TRUE(pattern->GetDirectoriesOnly());
}

TEST_F(FileSetObject, PreparesThroughTheActionAndSaysWhichBase) {
  testing::MakeTree(folder_);
  auto fileSet = testing::NewFileSet("%ROOT%");
  AddPattern(*fileSet->GetPatternList(), "%MASK%")->SetComment("Texts");
  AddPattern(*fileSet->GetExcludePatternList(), "*.bak");
  auto action = std::make_shared<FakeAction>();
  action->texts = {{"%ROOT%", folder_.Path()}, {"%MASK%", "*.txt"}};
  fileSet->RefreshFileSet(action);

  EXPECT_EQ(fileSet->GetExpandedBaseDirectory(), folder_.Path());
  EXPECT_EQ(Relative(testing::Names(*fileSet), folder_.Path()), (std::vector<std::string>{".hidden.txt", "a.txt"}));
  ASSERT_EQ(action->expansions.size(), 3u);
  EXPECT_EQ(action->expansions[0].PropertyName, "BaseDirectory");
  EXPECT_TRUE(action->expansions[0].FailIfBlank);
  EXPECT_EQ(action->expansions[1].PropertyName, "Include pattern \"Texts\"");
  EXPECT_EQ(action->expansions[2].PropertyName, "Exclude pattern \"*.bak\"");
  ASSERT_EQ(action->messages.size(), 1u);
  EXPECT_EQ(action->messages[0].first, "Fileset Base directory is : " + folder_.Path());
  EXPECT_EQ(action->messages[0].second, TStatusTag::Information);
}

TEST_F(FileSetObject, FailingPreparationsRaiseAfterTheActionLoggedWhy) {
  struct Row {
    const char* base;
    const char* include;
    const char* expectedLog;
  };
  const Row rows[] = {
      {"%EMPTY%", "*.*", "BaseDirectory is empty"},
      {"%BAD%", "*.*", "Error expanding BaseDirectory : unknown variable"},
      {"/tmp", "%EMPTY%", "Include pattern \"%EMPTY%\" is empty"},
  };
  for (const Row& row : rows) {
    auto fileSet = testing::NewFileSet(row.base);
    AddPattern(*fileSet->GetPatternList(), row.include);
    auto action = std::make_shared<FakeAction>();
    action->texts = {{"%EMPTY%", ""}};
    action->failures = {{"%BAD%", "unknown variable"}};
    try {
      fileSet->RefreshFileSet(action);
      ADD_FAILURE() << "no error for " << row.base;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Failed to prepare FileSet.");
    }
    ASSERT_FALSE(action->messages.empty()) << row.base;
    EXPECT_EQ(action->messages.back().first, row.expectedLog);
    EXPECT_EQ(action->messages.back().second, TStatusTag::Error);
    EXPECT_EQ(fileSet->GetCount(), 0);
  }
}

TEST_F(FileSetObject, AnUnreadableExcludeMaskFailsTheRefreshByName) {
  testing::MakeTree(folder_);
  auto fileSet = testing::NewFileSet(folder_.Path());
  AddPattern(*fileSet->GetPatternList(), "*.*");
  AddPattern(*fileSet->GetExcludePatternList(), "[ab*.txt");
  EXPECT_THROW(
      {
        try {
          fileSet->RefreshFileSet(nullptr);
        } catch (const EFileSetMaskError& e) {
          EXPECT_NE(e.Message().find("[ab*.txt"), std::string::npos);
          throw;
        }
      },
      EFileSetMaskError);
}

TEST_F(FileSetObject, AStopLeavesThePartialListUnsorted) {
  for (int i = 0; i < 20; ++i) folder_.Write("f" + std::to_string(i) + ".txt", "x");
  auto fileSet = testing::NewFileSet(folder_.Path());
  fileSet->SetSortBy(fsNameASCII);
  fileSet->SetSortAscending(true);
  AddPattern(*fileSet->GetPatternList(), "*.txt");
  auto action = std::make_shared<FakeAction>();
  action->stopAfter = 12;
  EXPECT_NO_THROW(fileSet->RefreshFileSet(action));
  EXPECT_GT(fileSet->GetCount(), 0);
  EXPECT_LT(fileSet->GetCount(), 20);
  for (int i = 0; i < fileSet->GetCount(); ++i) EXPECT_EQ(fileSet->GetFileRec(i).OriginalOrder, i);
  // The stop source is gone with the refresh: walking again lists everything.
  fileSet->Refresh();
  EXPECT_EQ(fileSet->GetCount(), 20);
}

struct SortCase {
  TFileSetSorting sortBy;
  bool ascending;
  std::vector<std::string> expected;
};

TEST_F(FileSetObject, SortsByEachKeyBothWays) {
  // name, size, modified (2020 + i years)
  const struct {
    const char* name;
    int size;
    int year;
  } files[] = {{"f10.txt", 30, 2021}, {"F2.txt", 10, 2023}, {"a1.txt", 20, 2022}};
  for (const auto& f : files) {
    const std::string path = folder_.Write(f.name, std::string(size_t(f.size), 'x'));
    const timespec times[2] = {{0, UTIME_OMIT}, {DateTimeToUnix(EncodeDate(f.year, 6, 1)), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  const SortCase cases[] = {
      {fsNameNatural, true, {"a1.txt", "F2.txt", "f10.txt"}},
      {fsNameNatural, false, {"f10.txt", "F2.txt", "a1.txt"}},
      {fsNameASCII, true, {"a1.txt", "f10.txt", "F2.txt"}},
      {fsNameASCII, false, {"F2.txt", "f10.txt", "a1.txt"}},
      {fsSize, true, {"F2.txt", "a1.txt", "f10.txt"}},
      {fsSize, false, {"f10.txt", "a1.txt", "F2.txt"}},
      {fsDate, true, {"f10.txt", "a1.txt", "F2.txt"}},
      {fsDate, false, {"F2.txt", "a1.txt", "f10.txt"}},
  };
  auto fileSet = testing::NewFileSet(folder_.Path());
  AddPattern(*fileSet->GetPatternList(), "*.txt");
  fileSet->RefreshFileSet(nullptr);
  std::vector<std::string> discovered = testing::Names(*fileSet);
  for (const SortCase& c : cases) {
    fileSet->SetSortBy(c.sortBy);
    fileSet->SetSortAscending(c.ascending);
    fileSet->RefreshFileSet(nullptr);
    std::vector<std::string> names;
    for (const std::string& n : testing::Names(*fileSet)) names.push_back(n.substr(folder_.Path().size() + 1));
    EXPECT_EQ(names, c.expected) << EnumInfo<TFileSetSorting>().NameOf(c.sortBy) << " " << c.ascending;
    EXPECT_EQ(fileSet->GetFileList().Count(), 3);
    EXPECT_EQ(fileSet->GetFileList()[0], folder_.Path() + "/" + c.expected[0]);
  }
  // No sort key restores discovery order, whatever the direction.
  for (bool ascending : {true, false}) {
    fileSet->SetSortBy(fsNone);
    fileSet->SetSortAscending(ascending);
    fileSet->RefreshFileSet(nullptr);
    EXPECT_EQ(testing::Names(*fileSet), discovered);
  }
}

TEST_F(FileSetObject, ListAsTextWithQuotesAndSeparators) {
  folder_.Write("a", "");
  auto fileSet = testing::NewFileSet(folder_.Path());
  EXPECT_EQ(fileSet->GetFileListAsString(qtSingle, spComma), "");
  AddPattern(*fileSet->GetPatternList(), "a");
  AddPattern(*fileSet->GetPatternList(), "b");
  folder_.Write("b", "");
  fileSet->RefreshFileSet(nullptr);
  const std::string a = folder_ / "a", b = folder_ / "b";
  EXPECT_EQ(fileSet->GetFileListAsString(qtSingle, spComma), "'" + a + "','" + b + "'");
  EXPECT_EQ(fileSet->GetFileListAsString(), "\"" + a + "\",\"" + b + "\"");
  EXPECT_EQ(fileSet->GetFileListAsString(qtNone, spCRLF), a + "\r\n" + b);
  EXPECT_EQ(fileSet->GetFileListAsString(spOther), "\"" + a + "\"\"" + b + "\"");
  EXPECT_EQ(fileSet->GetFileListAsString(qtNone, std::string(" | ")), a + " | " + b);
  EXPECT_EQ(fileSet->GetFileListAsString(std::string("+")), "\"" + a + "\"+\"" + b + "\"");
  EXPECT_EQ(fileSet->GetFileName(1), b);
  EXPECT_EQ(fileSet->GetFileName(2), "");
  EXPECT_EQ(fileSet->GetFileName(-1), "");
  EXPECT_EQ(fileSet->GetFile(0), a);
  EXPECT_THROW(fileSet->GetFile(2), EListError);
  // Clearing drops the list but keeps the total.
  fileSet->Reset();
  EXPECT_EQ(fileSet->GetCount(), 0);
  EXPECT_EQ(fileSet->GetFileList().Count(), 0);
}

TEST_F(FileSetObject, OutOfRangeEnumerationValuesAreRefusedNotStored) {
  auto fileSet = testing::NewFileSet("");
  EXPECT_THROW(fileSet->SetSortBy(TFileSetSorting(5)), ERangeError);
  EXPECT_THROW(fileSet->SetOutputSeparator(TFileSetSepType(10)), ERangeError);
  EXPECT_THROW(fileSet->SetOutputQuoting(TFileSetQuoteType(-1)), ERangeError);
  EXPECT_EQ(fileSet->GetSortBy(), fsNone);
  EXPECT_EQ(fileSet->GetOutputSeparator(), spComma);
  EXPECT_EQ(fileSet->GetOutputQuoting(), qtDouble);
  fileSet->SetOutputSeparator(spNone);
  EXPECT_EQ(fileSet->GetOutputSeparator(), spNone);
}

TEST_F(FileSetObject, PublishedPropertiesByName) {
  auto fileSet = testing::NewFileSet("/data");
  fileSet->Set_Name("Sources");
  fileSet->SetSortBy(fsSize);
  EXPECT_EQ(fileSet->GetPropertyAsString("name", false), "Sources");
  EXPECT_EQ(fileSet->GetPropertyAsString("BaseDirectory", false), "/data");
  EXPECT_EQ(fileSet->GetPropertyAsString("SortBy", false), "fsSize");
  EXPECT_EQ(fileSet->GetPropertyAsString("Count", false), "0");
  EXPECT_TRUE(fileSet->HasProperty("OutputQuoting"));
  EXPECT_FALSE(fileSet->HasProperty("Colour"));
  EXPECT_EQ(fileSet->GetPropertyAsString("Colour", false), "");
  try {
    fileSet->GetPropertyAsString("Colour", true);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Object does not have a property named : Colour");
  }
  EXPECT_TRUE(TFileSetCodeCompletion::IsFileSetClass(fileSet->ClassType()));
  for (const char* hidden : {"BaseDirectory", "patternlist", "ExcludePatternList", "FILTERLIST"}) {
    EXPECT_FALSE(TFileSetCodeCompletion::ShowInCodeCompletion(hidden)) << hidden;
  }
  EXPECT_TRUE(TFileSetCodeCompletion::ShowInCodeCompletion("Name"));
}

TEST_F(FileSetObject, ChildrenGoToTheirListsByName) {
  auto fileSet = testing::NewFileSet("");
  auto include = std::make_shared<TKWFileSetPatternList>();
  include->SetName("PatternList");
  auto exclude = std::make_shared<TKWFileSetPatternList>();
  exclude->SetName("whatever");
  auto filters = TCoreIoC::Resolve<IKWFileSetFilterList>();
  fileSet->AddChildObject(exclude);
  fileSet->AddChildObject(include);
  fileSet->AddChildObject(std::dynamic_pointer_cast<ISerializable>(filters));
  EXPECT_EQ(fileSet->GetPatternList(), include);
  EXPECT_EQ(fileSet->GetExcludePatternList(), exclude);
  EXPECT_EQ(fileSet->GetFilterList(), filters);
  std::vector<std::shared_ptr<ISerializable>> children;
  fileSet->GetChildren([&](const std::shared_ptr<ISerializable>& child) { children.push_back(child); });
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(children[0], std::dynamic_pointer_cast<ISerializable>(include));
  EXPECT_EQ(children[1], std::dynamic_pointer_cast<ISerializable>(exclude));

  auto pattern = include->AddFileSetPattern();
  auto other = std::make_shared<TKWFileSetPattern>();
  include->AddChildObject(other);
  EXPECT_EQ(include->GetCount(), 2);
  EXPECT_EQ(include->IndexOf(other), 1);
  EXPECT_EQ(include->IndexOf(std::make_shared<TKWFileSetPattern>()), -1);
  include->Delete(5);
  include->Delete(0);
  EXPECT_EQ(include->GetFileSetPattern(0), other);
  EXPECT_THROW(include->GetFileSetPattern(1), EListError);
}

TEST_F(FileSetObject, ListsOfFileSetsFindByNameWithoutCase) {
  auto list = TCoreIoC::Resolve<IKWFileSetList>();
  auto first = testing::NewFileSet("");
  first->Set_Name("Sources");
  auto second = testing::NewFileSet("");
  second->Set_Name("sources");
  auto adder = std::dynamic_pointer_cast<IKWFileSetListPrivate>(list);
  adder->Add(first);
  adder->Add(second);
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->FindFileSetByName("SOURCES"), first);
  EXPECT_EQ(list->FindFileSetByName("Docs"), nullptr);
  EXPECT_EQ(list->GetFileSet(1), second);
  EXPECT_THROW(list->GetFileSet(2), EListError);
  EXPECT_EQ(TCoreFileSets::DesignService()->GetProjectFileSets()->GetCount(), 0);
}

}  // namespace
}  // namespace quillon
