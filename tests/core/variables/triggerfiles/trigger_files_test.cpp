/*
 * Exercises the trigger file list from loading to script access. XML written to a temporary folder
 * is loaded into a list, and the entries are compared field by field or through their one-line
 * text. Failed loads are checked for what they leave behind, since a file that cannot be read and
 * a file that cannot be parsed differ in this. The remaining tests cover the XML text of a single
 * entry, the lifetime of the process-wide list, access by name through IDispatch, and reading
 * while another thread changes the list.
 */
#include "core/variables/triggerfiles/trigger_files.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/utils/temp_folder.h"
#include "platform/dispatch/dispatch.h"

namespace quillon {
namespace {

using testing::TempFolder;

// One entry has all four values, with an escaped ampersand in the comment, and the other has none,
// so both the full and the bare form are loaded.
constexpr std::string_view kTwoChanges = R"(<?xml version="1.0" encoding="utf-8"?>
<TriggerOutput TriggerName="Nightly">
  <ArrayOfModifications>
    <FileModificationItem name="src/main.c">
      <values>
        <value type="Version">r41</value>
        <value type="User">ann</value>
        <value type="Action">edit</value>
        <value type="Comment">fix &amp; tidy</value>
      </values>
    </FileModificationItem>
    <FileModificationItem name="docs/readme.txt"/>
  </ArrayOfModifications>
</TriggerOutput>)";

// Collects the text of the entries by index, so a whole list can be compared at once and a wrong
// order shows up too.
std::vector<std::string> Lines(const IKWTriggerFiles& list) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < list.GetCount(); ++i) lines.push_back(list.GetItem(i)->ToString());
  return lines;
}

TEST(TriggerFiles, LoadsEveryModificationWithItsValues) {
  TempFolder folder;
  const std::string file = folder.Write("trigger.xml", kTwoChanges);
  TKWTriggerFiles list;
  ASSERT_TRUE(list.LoadFromFile(file));
  EXPECT_EQ(list.GetFileName(), file);
  EXPECT_EQ(list.GetTriggerName(), "Nightly");
  ASSERT_EQ(list.GetCount(), 2);
  const auto first = list.GetItem(0);
  EXPECT_EQ(first->GetFileName(), "src/main.c");
  EXPECT_EQ(first->GetVersion(), "r41");
  EXPECT_EQ(first->GetUserName(), "ann");
  EXPECT_EQ(first->GetAction(), "edit");
  EXPECT_EQ(first->GetComment(), "fix & tidy");
  // Without values every field but the name is empty; the version never shows in the text.
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"src/main.c|edit|ann|fix & tidy", "docs/readme.txt|||"}));
  EXPECT_EQ(list.ToString(), "src/main.c|edit|ann|fix & tidy\r\ndocs/readme.txt|||\r\n");
  // An index equal to the count, or below zero, gives null and does not raise.
  EXPECT_EQ(list.GetItem(2), nullptr);
  EXPECT_EQ(list.GetItem(-1), nullptr);
}

TEST(TriggerFiles, EachLoadReplacesTheEntriesAndAMissingNameKeepsThePrevious) {
  TempFolder folder;
  TKWTriggerFiles list;
  list.Add("added.txt", "", "", "", "");
  ASSERT_TRUE(list.LoadFromFile(folder.Write("first.xml", kTwoChanges)));
  EXPECT_EQ(list.GetCount(), 2);

  const std::string second = folder.Write(
      "second.xml",
      "<TriggerOutput><ArrayOfModifications><FileModificationItem name=\"a\"/></ArrayOfModifications></TriggerOutput>");
  ASSERT_TRUE(list.LoadFromFile(second));
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"a|||"}));
  // The second document has no TriggerName attribute, so the name from the first load stays while
  // the file name moves on.
  EXPECT_EQ(list.GetTriggerName(), "Nightly");
  EXPECT_EQ(list.GetFileName(), second);

  // A document without modifications still loads, with no entries.
  ASSERT_TRUE(list.LoadFromFile(folder.Write("none.xml", "<TriggerOutput TriggerName=\"\"/>")));
  EXPECT_EQ(list.GetCount(), 0);
  // Here the attribute is present but empty, and that does replace the name. Absent and empty must
  // stay distinct.
  EXPECT_EQ(list.GetTriggerName(), "");
}

TEST(TriggerFiles, FailedLoads) {
  TempFolder folder;
  TKWTriggerFiles list;
  ASSERT_TRUE(list.LoadFromFile(folder.Write("good.xml", kTwoChanges)));

  // A file that is not there, or a folder, changes nothing.
  EXPECT_FALSE(list.LoadFromFile(folder / "missing.xml"));
  EXPECT_FALSE(list.LoadFromFile(folder.Path()));
  EXPECT_FALSE(list.LoadFromFile(""));
  EXPECT_EQ(list.GetCount(), 2);

  // A file that is not XML empties the list but keeps the names of the last good load.
  const std::string good = list.GetFileName();
  // Unlike the cases above, this file can be opened, and its mismatched tags fail only in parsing.
  // By then the entries are gone, but both names still describe the good load.
  EXPECT_FALSE(list.LoadFromFile(folder.Write("bad.xml", "<TriggerOutput><unclosed></TriggerOutput>")));
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetFileName(), good);
  EXPECT_EQ(list.GetTriggerName(), "Nightly");

  // Entities are not expanded from outside the file.
  const std::string secret = folder.Write("secret.txt", "classified");
  const std::string hostile = folder.Write(
      "hostile.xml", "<!DOCTYPE TriggerOutput [<!ENTITY x SYSTEM \"file://" + secret +
                         "\">]><TriggerOutput><ArrayOfModifications><FileModificationItem name=\"&x;\"/>"
                         "</ArrayOfModifications></TriggerOutput>");
  // The result is left unchecked because refusing the document and loading it without the entity's
  // text are both acceptable. What counts is that the text of the other file appears in no entry.
  list.LoadFromFile(hostile);
  for (const std::string& line : Lines(list)) EXPECT_EQ(line.find("classified"), std::string::npos);
}

TEST(TriggerFiles, BackslashesInTheFileNameReachTheFile) {
  TempFolder folder;
  folder.Write("t.xml", kTwoChanges);
  TKWTriggerFiles list;
  // The separator is joined by hand, as the folder helper would not put a backslash there.
  std::string windowsName = folder.Path() + "\\t.xml";
  EXPECT_TRUE(list.LoadFromFile(windowsName));
  EXPECT_EQ(list.GetCount(), 2);
}

TEST(TriggerFileInfo, XmlTextLeavesOutEmptyValuesAndEscapes) {
  // The constructor takes name, version, user, action, comment, but the XML lists Version, Action,
  // User, Comment. The last case also shows that quotes are escaped in the name attribute and left
  // alone in the element text.
  struct Case {
    std::shared_ptr<TKWTriggerFileInfo> info;
    std::string xml;
  };
  const std::vector<Case> cases = {
      {std::make_shared<TKWTriggerFileInfo>("a.c", "", "", "", ""),
       "<FileModificationItem name=\"a.c\"><values></values></FileModificationItem>"},
      {std::make_shared<TKWTriggerFileInfo>("a.c", "", "bob", "add", ""),
       "<FileModificationItem name=\"a.c\"><values><value type=\"Action\">add</value>"
       "<value type=\"User\">bob</value></values></FileModificationItem>"},
      {std::make_shared<TKWTriggerFileInfo>("x&<y>'\".c", "7", "u", "a", "1 < 2 & \"q\""),
       "<FileModificationItem name=\"x&amp;&lt;y&gt;&#39;&quot;.c\"><values><value type=\"Version\">7</value>"
       "<value type=\"Action\">a</value><value type=\"User\">u</value>"
       "<value type=\"Comment\">1 &lt; 2 &amp; \"q\"</value></values></FileModificationItem>"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.info->ToXMLString(), c.xml) << c.info->GetFileName();
}

TEST(TriggerFiles, ProcessWideListLivesUntilShutDown) {
  // Starts from a known state, since an earlier test in the same process may have created the list
  // already.
  ShutDownTriggerFiles();
  const auto list = TriggerFiles();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetCount(), 0);
  list->Add("f", "1", "u", "a", "c");
  EXPECT_EQ(TriggerFiles(), list);
  EXPECT_EQ(TriggerFiles()->GetCount(), 1);

  ShutDownTriggerFiles();
  const auto fresh = TriggerFiles();
  // The old list is still held here, so its address cannot be reused and the comparison really
  // tells two objects apart.
  EXPECT_NE(fresh, list);
  EXPECT_EQ(fresh->GetCount(), 0);
  EXPECT_EQ(list->GetCount(), 1);  // a holder keeps the released list alive
  ShutDownTriggerFiles();
}

TEST(TriggerFiles, ScriptsReadTheListAndItsEntriesByName) {
  auto list = std::make_shared<TKWTriggerFiles>();
  list->Add("a.c", "r7", "ann", "edit", "fix");
  IDispatch& script = *list;
  // Names are matched without regard to case, and the count, the text and the names are all read
  // the same way by a script.
  EXPECT_EQ(DispatchGet(script, "count").ToInteger(), 1);
  EXPECT_EQ(DispatchGet(script, "ToString").ToString(), "a.c|edit|ann|fix\r\n");
  EXPECT_EQ(DispatchGet(script, "FILENAME").ToString(), "");
  EXPECT_EQ(DispatchGet(script, "TriggerName").ToString(), "");
  // The list has one entry, so index 1 is past the end. A script gets an empty variant where C++
  // callers get null.
  EXPECT_TRUE(DispatchGet(script, "Item", {TVariant(1)}).IsEmpty());
  EXPECT_EQ(DispatchIdOfName(script, "Items"), DISPID_UNKNOWN);

  // The index is given as text, the way a script may pass it, and "0" still finds the first entry.
  const auto item = Supports<IDispatch>(DispatchGet(script, "item", {TVariant("0")}).ToDispatch());
  ASSERT_NE(item, nullptr);
  const std::vector<std::pair<std::string, std::string>> fields = {
      {"FileName", "a.c"}, {"version", "r7"},  {"UserName", "ann"},
      {"Comment", "fix"},  {"ACTION", "edit"}, {"ToString", "a.c|edit|ann|fix"}};
  for (const auto& [name, value] : fields) EXPECT_EQ(DispatchGet(*item, name).ToString(), value) << name;
  // "User" is the value type used in the XML. Scripts know the field only as UserName.
  EXPECT_EQ(DispatchIdOfName(*item, "User"), DISPID_UNKNOWN);
}

TEST(TriggerFiles, ReadersOnOtherThreadsSeeWholeEntriesWhileAScriptAdds) {
  TempFolder folder;
  const std::string file = folder.Write("t.xml", kTwoChanges);
  TKWTriggerFiles list;
  // The threads are declared after the list, so their destructors join them before the list is
  // destroyed.
  std::jthread writer([&] {
    for (int i = 0; i < 200; ++i) {
      list.Add("f" + std::to_string(i), "v", "u", "a", "c");
      // Reloads at 0, 50, 100 and 150 make the list shrink under the readers: at 50 it holds 52
      // entries and drops to 2.
      if (i % 50 == 0) list.LoadFromFile(file);
    }
  });
  std::vector<std::jthread> readers;
  for (int r = 0; r < 3; ++r)
    readers.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        const int32_t count = list.GetCount();
        // The count may be out of date by the time the entry is fetched, or zero, which asks for
        // index -1. Null is therefore a valid answer, and only an entry that does come back must
        // be whole.
        if (const auto item = list.GetItem(count - 1)) {
          EXPECT_FALSE(item->GetFileName().empty());
        }
        const std::string text = list.ToString();
        // Each row ends in a line break, so any other ending would mean a text cut short. Empty is
        // possible before the first entry is added.
        EXPECT_TRUE(text.empty() || text.ends_with("\r\n"));
        (void)list.GetTriggerName();
      }
    });
}

}  // namespace
}  // namespace quillon
