/*
 * Registers a few sample option classes and drives the options service, the list of live objects
 * and the settings files behind them from end to end. A registration leaves an info record in
 * OptionsDef(); OptionsList() turns the records into objects loaded from the user or the machine
 * file, and SaveAll writes them back. That state outlives a single call, so the fixture clears it
 * around each test, and settings text has to be on disk before the list is first built. Several
 * tests compare whole files, including the byte order mark, line ends and section order.
 */
#include "core/options/options_list.h"

#include <gtest/gtest.h>

#include "core/base/exception.h"
#include "core/options/option_page.h"
#include "core/options/options_fixture.h"
#include "core/options/options_service.h"
#include "platform/file_mutex.h"

#include <atomic>
#include <thread>

namespace quillon {
namespace {

// A user option with one value, the former section "OldUser", and a switch that makes its
// saving fail.
class TUserSample : public TKWOptionsObject {
  QUILLON_OPTIONS_CLASS(TUserSample, "Logging", "Samples")
 public:
  // Static, so the words are available without an object; the first test expects them in the info
  // record's SearchKeyWords.
  static std::string_view ClassSearchKeyWords() { return "log history"; }
  TUserSample() { SetOptionType(ktUser); }
  std::string GetOptionKey() override { return "Samples\\UserLogging"; }
  std::string GetOldVersionOptionKey() override { return "OldUser"; }
  void LoadOptions(IKWOptionsReader& reader) override {
    TKWOptionsObject::LoadOptions(reader);
    Value = reader.ReadString("Value", "default");
  }
  void SaveOptions(IKWOptionsWriter& writer) override {
    // Thrown before the base call, so a failing save writes no value of this object. The text does
    // not reach the message SaveAll raises, which names the option and the file instead.
    if (FailSaving) throw Exception("disk full");
    TKWOptionsObject::SaveOptions(writer);
    writer.WriteString("Value", Value);
  }
  // Value is a plain field, so the flag has to be set by hand; assigning Value directly leaves the
  // modified state as it was.
  void Change(std::string value) {
    Value = std::move(value);
    SetModified(true);
  }
  std::string Value;
  bool FailSaving = false;
};

// An option page with one text field over TUserSample's value.
class TLoggingPage : public IKWOptionPage {
 public:
  std::string GetPageName() const override { return "Logging"; }
  void InitPage(TObject*) override {}
  void OnPageActivate() override {}
  // The page works on its own copy of the value, so an edit reaches the option only through
  // WriteOptions. Both casts are to references and throw std::bad_cast for an option of another
  // class.
  void ReadOptions(IKWOptionsObject& option) override { text = dynamic_cast<TUserSample&>(option).Value; }
  void WriteOptions(IKWOptionsObject& option) override { dynamic_cast<TUserSample&>(option).Change(text); }
  std::string text;
};

// Shares loading and saving with its base but has its own section. The old section name is emptied
// because the inherited "OldUser" would make this object take over the base sample's former values
// too.
class TSecondUserSample : public TUserSample {
  QUILLON_OPTIONS_CLASS(TSecondUserSample, "Logging Extra", "Samples")
 public:
  std::string GetOptionKey() override { return "Second"; }
  std::string GetOldVersionOptionKey() override { return {}; }
};

// Registered under the same category and name as TUserSample.
class TSameKeySample : public TSecondUserSample {
  QUILLON_OPTIONS_CLASS(TSameKeySample, "Logging", "Samples")
};

// Sets no option type: the tests rely on the base class's default, which puts this object in the
// machine file.
class TMachineSample : public TKWOptionsObject {
  QUILLON_OPTIONS_CLASS(TMachineSample, "Machine", "Samples")
 public:
  std::string GetOptionKey() override { return "MachineKey"; }
  void LoadOptions(IKWOptionsReader& reader) override {
    TKWOptionsObject::LoadOptions(reader);
    Count = reader.ReadInteger("Count", 0);
  }
  void SaveOptions(IKWOptionsWriter& writer) override {
    TKWOptionsObject::SaveOptions(writer);
    writer.WriteInteger("Count", Count);
  }
  int Count = 0;
};

class OptionsListTest : public testing::OptionsFixture {
 protected:
  // The order matters to the tests: it gives the info indexes 0 to 2, the order in which Find
  // tries the objects and the order of names in SaveAll's failure message.
  void RegisterSamples() {
    OptionsService()->RegisterOption(OptionsClassOf<TUserSample>(), "USERICON");
    OptionsService()->RegisterOption(OptionsClassOf<TSecondUserSample>(), "");
    OptionsService()->RegisterOption(OptionsClassOf<TMachineSample>(), "MACHINEICON");
  }

  // Asks the service on each call, so after a reset it returns an object of the new list. The
  // result is null if the object found is not a T.
  template <class T>
  std::shared_ptr<T> Current(std::string_view name) {
    return std::dynamic_pointer_cast<T>(OptionsService()->GetOptionsObject("Samples", name));
  }
};

TEST_F(OptionsListTest, RegistrationsKeepTheirOrderAndIgnoreASecondClassOfTheSameKey) {
  RegisterSamples();
  // Category and name decide identity, not the class: the count stays 3 and the first record keeps
  // its class and its icon "USERICON".
  OptionsService()->RegisterOption(OptionsClassOf<TSameKeySample>(), "OTHER");
  auto defs = OptionsDef();
  ASSERT_EQ(defs->GetOptionInfoCount(), 3);
  const TOptionInfo* first = defs->GetOptionInfo(0);
  EXPECT_EQ(first->Name, "Samples\\Logging");
  EXPECT_EQ(first->OptionClass, &OptionsClassOf<TUserSample>());
  EXPECT_EQ(first->IconResourceName, "USERICON");
  EXPECT_EQ(first->SearchKeyWords, "log history");
  EXPECT_EQ(defs->GetOptionInfo(3), nullptr);
  EXPECT_EQ(defs->GetOptionInfo(-1), nullptr);

  // Pages can be added by class, by live object or by another class of the same category and name.
  // The three calls end in the same record, in call order, and are visible through the pointer
  // taken before them.
  OptionsService()->RegisterOptionPages(OptionsClassOf<TUserSample>(), {OptionPageClassOf<TLoggingPage>("TLoggingPage")});
  OptionsService()->RegisterOptionPages(*Current<TUserSample>("logging"),
                                        {OptionPageClassOf<TLoggingPage>("TLoggingPage2")});
  OptionsService()->RegisterOptionPages(OptionsClassOf<TSameKeySample>(),  // same key
                                        {OptionPageClassOf<TLoggingPage>("TThird")});
  std::vector<std::string> pageNames;
  for (const TKWOptionPageClass& page : first->PageClasses) pageNames.push_back(page.ClassName);
  EXPECT_EQ(pageNames, (std::vector<std::string>{"TLoggingPage", "TLoggingPage2", "TThird"}));
  // A page made from its registration edits the current object through the interface.
  auto option = Current<TUserSample>("logging");
  auto page = first->PageClasses[1].Create();
  page->ReadOptions(*option);
  EXPECT_EQ(std::dynamic_pointer_cast<TLoggingPage>(page)->text, "default");
  std::dynamic_pointer_cast<TLoggingPage>(page)->text = "edited";
  page->WriteOptions(*option);
  EXPECT_EQ(option->Value, "edited");
  EXPECT_TRUE(option->IsModified());
  EXPECT_EQ(defs->GetOptionInfo(*Current<TMachineSample>("Machine"))->Name, "Samples\\Machine");

  auto list = OptionsList();
  EXPECT_EQ(list->Count(), 3);
  EXPECT_EQ(list->GetAt(3), nullptr);
  EXPECT_EQ(OptionsList(), list);
  // A registration resets the list: the next one is new.
  OptionsService()->RegisterOption(OptionsClassOf<TSameKeySample>(), "");
  EXPECT_NE(OptionsList(), list);
}

TEST_F(OptionsListTest, LoadsEachObjectFromItsFileAndSavesThemBack) {
  // Bare line feeds and a missing byte order mark are accepted on loading; the saved file has CRLF
  // and the mark.
  WriteUserFile("[Samples\\UserLogging]\nValue=from user\n[Second]\nValue=second\n");
  WriteMachineFile("[MachineKey]\nCount=0x10\n");
  RegisterSamples();
  auto user = Current<TUserSample>("Logging");
  auto machine = Current<TMachineSample>("Machine");
  EXPECT_EQ(user->Value, "from user");
  EXPECT_EQ(Current<TSecondUserSample>("Logging Extra")->Value, "second");
  EXPECT_EQ(machine->Count, 16);
  EXPECT_FALSE(OptionsList()->IsModified());

  user->Change("changed");
  // Set without SetModified, so the list counts as modified through the user object alone, yet
  // Count=3 is expected on disk: SaveAll(false, true) also writes objects that are not flagged.
  machine->Count = 3;
  EXPECT_TRUE(OptionsList()->IsModified());
  TKWOptionsList::SetMachineFileWritableCheck([] { return true; });
  OptionsList()->SaveAll(false, true);
  EXPECT_FALSE(OptionsList()->IsModified());
  EXPECT_EQ(UserFile(), std::string(kBom) + "[Samples\\UserLogging]\r\nValue=changed\r\n\r\n[Second]\r\nValue=second\r\n\r\n");
  // These SaveAll arguments add the version section; SaveAll(true, false) in a later test writes
  // the machine file without it.
  EXPECT_EQ(MachineFile(), std::string(kBom) + "[MachineKey]\r\nCount=3\r\n\r\n[Kilnworks]\r\nKWVersion=7.0.0.2101\r\n\r\n");
}

TEST_F(OptionsListTest, AnOldSectionIsReadAndReplacedOnTheNextSave) {
  // The current section [Samples\UserLogging] is absent, which is what makes the object fall back
  // to [OldUser].
  WriteUserFile("[OldUser]\nValue=old\n[Keep]\nx=1\n");
  RegisterSamples();
  auto user = Current<TUserSample>("Logging");
  EXPECT_EQ(user->Value, "old");
  EXPECT_TRUE(user->GetWasUpgraded());
  EXPECT_FALSE(Current<TSecondUserSample>("Logging Extra")->GetWasUpgraded());
  OptionsList()->SaveAll(true, false);
  // [OldUser] is gone, the unrelated [Keep] survives, and the new sections follow it. [Second] was
  // never stored, so its default is written.
  EXPECT_EQ(UserFile(), std::string(kBom) +
                            "[Keep]\r\nx=1\r\n\r\n[Samples\\UserLogging]\r\nValue=old\r\n\r\n[Second]\r\nValue=default\r\n\r\n");
}

TEST_F(OptionsListTest, SaveAllCollectsTheOptionsItCouldNotSave) {
  RegisterSamples();
  TKWOptionsList::SetMachineFileWritableCheck([] { return false; });
  Current<TSecondUserSample>("Logging Extra")->Change("saved anyway");
  // This object is saved first, so the value of "Logging Extra" on disk shows that a failure does
  // not end the loop over the others.
  Current<TUserSample>("Logging")->FailSaving = true;
  try {
    OptionsList()->SaveAll(false, false);
    FAIL() << "no failure reported";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              "\r\nThe following options could not be saved: "
              "\r\nLogging (failed writing to Tessera User INI)"
              "\r\nMachine (failed writing to Tessera INI)");
  }
  // The other user option was saved; the machine file was not touched.
  EXPECT_NE(UserFile().find("Value=saved anyway"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(GetProductIniFileName()));

  // Forced, the machine options are written and nothing is raised.
  Current<TUserSample>("Logging")->FailSaving = false;
  Current<TMachineSample>("Machine")->Count = 9;
  // The writable check still returns false here; the first argument is what overrides it.
  OptionsList()->SaveAll(true, false);
  EXPECT_EQ(MachineFile(), std::string(kBom) + "[MachineKey]\r\nCount=9\r\n\r\n");
}

TEST_F(OptionsListTest, FindMatchesTheWholeNameOrAnyPartOfTheKey) {
  RegisterSamples();
  // "Extra" finds nothing because a part of a name does not count, while "UserLog" is part of the
  // key Samples\UserLogging. Case is ignored, and "(.*)" is taken as plain text, not as a pattern.
  struct Case {
    const char* name;
    const char* found;  // options name, or empty for none
  } cases[] = {
      {"Logging", "Logging"},        {"LOGGING", "Logging"},   {"logging extra", "Logging Extra"},
      {"Extra", ""},                 {"UserLog", "Logging"},   {"machinek", "Machine"},
      {"Samples\\User", "Logging"},  {"(.*)", ""},             {"Log", "Logging"},
  };
  for (const Case& c : cases) {
    auto found = OptionsService()->FindOptionsObject(c.name);
    EXPECT_EQ(found ? found->GetOptionsName() : "", c.found) << c.name;
  }
  // "Second" is only the key of the second object; the earlier one's key does not hold it.
  EXPECT_EQ(OptionsList()->Find("second")->GetOptionsName(), "Logging Extra");
}

TEST_F(OptionsListTest, ALockedFileLeavesNoListBehind) {
  RegisterSamples();
  // Drops the images so that the next OptionsList() has to lock and load the files again; the
  // registrations stay, as the final count of 3 shows.
  NewProcess();
  TSettingsImage::LockTimeouts().UserLoad = 50;
  TFileMutex other;
  std::thread holder;
  std::atomic<bool> held{false}, done{false};
  holder = std::thread([&] {
    // Released by its destructor when the thread's function returns, so join() also guarantees
    // that the file is free again.
    TFileMutex lock;
    lock.Acquire(GetProductUserIniFileName());
    held = true;
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // EXPECT, not ASSERT: leaving the test here would destroy a thread that is still joinable, which
  // terminates the process.
  EXPECT_THROW(OptionsList(), Exception);
  done = true;
  holder.join();
  EXPECT_EQ(OptionsList()->Count(), 3);
}

}  // namespace
}  // namespace quillon
