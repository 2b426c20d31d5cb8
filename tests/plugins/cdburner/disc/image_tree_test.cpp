#include "plugins/cdburner/disc/image_tree.h"

#include <gtest/gtest.h>

#include "plugins/cdburner/disc/disc_error.h"

namespace quillon {
namespace {

uint32_t CodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const EDiscError& e) {
    return e.Code();
  }
  return 0;
}

TEST(ImageTree, NamesAreUniqueInAFolderWithoutRegardToCase) {
  TImageTree tree;
  tree.AddFolder("\\Src");
  tree.AddFile("\\Src\\Read.me", {"/tmp/a", 1, std::nullopt, std::nullopt});
  EXPECT_EQ(CodeOf([&] { tree.AddFolder("\\SRC"); }), kDiscErrorDuplicateName);
  EXPECT_EQ(CodeOf([&] { tree.AddFile("\\src\\READ.ME", {"/tmp/b", 1, std::nullopt, std::nullopt}); }),
            kDiscErrorDuplicateName);
  // The same name in another folder is another entry.
  tree.AddFile("\\Read.me", {"/tmp/c", 1, std::nullopt, std::nullopt});
  ASSERT_NE(tree.Find("\\sRc\\read.ME"), nullptr);
  EXPECT_EQ(tree.Find("\\sRc\\read.ME")->File.Source, "/tmp/a");
  EXPECT_EQ(tree.Find("\\Read.me")->File.Source, "/tmp/c");
  EXPECT_EQ(tree.FileCount(), 2);
}

TEST(ImageTree, FoldersAreMadeLevelByLevelAndNamesMustBeNames) {
  TImageTree tree;
  EXPECT_EQ(CodeOf([&] { tree.AddFolder("\\A\\B"); }), kDiscErrorInvalidParameter);
  tree.AddFolder("\\A");
  tree.AddFolder("\\A\\B");
  EXPECT_EQ(CodeOf([&] { tree.AddFile("\\A\\B\\..", {}); }), kDiscErrorInvalidParameter);
  EXPECT_EQ(CodeOf([&] { tree.AddFile("\\", {}); }), kDiscErrorInvalidParameter);
  tree.AddFile("\\A\\f", {});
  // A file is no folder to add into.
  EXPECT_EQ(CodeOf([&] { tree.AddFile("\\A\\f\\g", {}); }), kDiscErrorInvalidParameter);
  EXPECT_TRUE(tree.Find("\\A\\B")->Folder);
  EXPECT_EQ(tree.Find("\\"), &tree.Root());
  EXPECT_EQ(tree.Find("\\A\\missing"), nullptr);
}

}  // namespace
}  // namespace quillon
