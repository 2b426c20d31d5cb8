#include "core/variables/filesets/fileset_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ioc/core_ioc.h"
#include "core/project/project_object_test_objects.h"
#include "core/serialization/project_object_list.h"
#include "core/variables/filesets/fileset_object.h"

namespace quillon {
namespace {

// A project's objects in a fixed order.
class TObjects : public IProjectObjectList {
 public:
  std::vector<std::shared_ptr<IProjectObject>> objects;
  int Get_Count() override { return static_cast<int>(objects.size()); }
  std::shared_ptr<IProjectObject> FindObjectByName(const std::string&) override { return nullptr; }
  std::shared_ptr<IProjectObject> ProjectObjects(int index) override { return objects.at(static_cast<size_t>(index)); }
};

class FileSetsAmongObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    TCoreIoC::ReleaseSingletons();
    RegisterCoreFileSets();
    // A file set, an object of another kind that claims the file-set category, a property
    // set, another file set.
    list.objects = {FileSet("Sources"), testing::NewProjectObject("Impostor", "FileSetObject"),
                    testing::NewProjectObject("Settings", "PropertySetObject"), FileSet("Docs")};
  }
  void TearDown() override { TCoreIoC::ReleaseSingletons(); }

  static std::shared_ptr<TKWFileSetObject> FileSet(const std::string& name) {
    auto fileSet = std::make_shared<TKWFileSetObject>();
    fileSet->SetName(name);
    return fileSet;
  }

  TObjects list;
};

TEST_F(FileSetsAmongObjects, TheListHoldsOnlyFileSetsInTheirOrder) {
  auto fileSets = FileSetListOf(list);
  ASSERT_EQ(fileSets->GetCount(), 2);
  EXPECT_EQ(fileSets->GetFileSet(0)->Get_Name(), "Sources");
  EXPECT_EQ(fileSets->GetFileSet(1)->Get_Name(), "Docs");
}

TEST_F(FileSetsAmongObjects, AnIndexCountsEveryObjectAndIgnoresCase) {
  EXPECT_EQ(FileSetIndexIn(list, "docs"), 3);
  EXPECT_EQ(FileSetIndexIn(list, "Impostor"), -1);
  EXPECT_EQ(FileSetIndexIn(list, "Settings"), -1);
  EXPECT_EQ(FileSetIndexIn(list, "none"), -1);
}

}  // namespace
}  // namespace quillon
