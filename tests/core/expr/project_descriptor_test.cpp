/*
 * Checks what a project descriptor answers about a fake project: its type name, its members and
 * its text form. One test reads through a descriptor, renames the project and reads again through
 * the same descriptor, so a name copied at the start would show. The other runs a table of project
 * names and compares the folder part cut from each.
 */
#include "core/expr/project_descriptor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/project/fake_project.h"
#include "descriptor_test_support.h"

namespace quillon {
namespace {

using testing_support::TextMember;
using testing::FakeProject;

TEST(ProjectDescriptor, NameAndValue) {
  auto project = std::make_shared<FakeProject>("/work/build.kwp");
  TProjectDescriptor descriptor(project);
  EXPECT_EQ(descriptor.GetObjectTypeName(), "project");
  EXPECT_EQ(descriptor.GetMemberNames(), (std::vector<std::string>{"Name", "Path"}));
  EXPECT_EQ(descriptor.ToString(), "/work/build.kwp");
  EXPECT_EQ(TextMember(descriptor, "NAME"), "/work/build.kwp");
  EXPECT_EQ(TextMember(descriptor, "Title"), "<missing>");
  EXPECT_TRUE(descriptor.HasMember("path"));
  EXPECT_EQ(descriptor.GetProject(), project);

  // The project is read on every request, not when the descriptor was made.
  project->SetName("renamed.kwp");
  EXPECT_EQ(descriptor.ToString(), "renamed.kwp");
  EXPECT_EQ(TextMember(descriptor, "name"), "renamed.kwp");
}

TEST(ProjectDescriptor, PathIsTheFolderPartOfTheName) {
  // The folder part keeps its closing separator, and both kinds of slash count. "mixed/sub\b.kwp"
  // is cut after the backslash, the later of the two, and gives "mixed/sub\".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"build.kwp", ""},
      {"", ""},
      {"/home/ann/build.kwp", "/home/ann/"},
      {"C:\\Projects\\build.kwp", "C:\\Projects\\"},
      {"C:build.kwp", "C:"},
      {"\\\\server\\share\\b.kwp", "\\\\server\\share\\"},
      {"mixed/sub\\b.kwp", "mixed/sub\\"},
      {"folder/", "folder/"},
      {"Projekte/über €/b.kwp", "Projekte/über €/"},
      {"rel:name.kwp", ""},  // a colon that is not a drive's is part of a Linux name
  };
  for (const auto& [name, path] : cases) {
    TProjectDescriptor descriptor(std::make_shared<FakeProject>(name));
    EXPECT_EQ(TextMember(descriptor, "Path"), path) << name;
  }
}

}  // namespace
}  // namespace quillon
