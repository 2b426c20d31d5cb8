// What the writers of the current formats write, their readers read: a project holding one
// action of every registered type comes back without a member the reader had to drop, so a
// validation that names dropped members speaks only of the user's own mistakes; and each
// object read is told with the line its header stands on, where a validation can point.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_service.h"
#include "core/actions/base_action.h"
#include "core/base/interface.h"
#include "core/base/names.h"
#include "core/base/stream.h"
#include "core/contracts/project_interface.h"
#include "core/contracts/target_interface.h"
#include "core/project/formats/dsl_reader.h"
#include "core/project/formats/ignored_property.h"
#include "core/project/formats/project_file_factories.h"
#include "core/project/formats/project_writer.h"
#include "core/project/formats/read_object.h"
#include "core/project/formats/xml_reader.h"
#include "core/project/project.h"
#include "core/serialization/serializable_object.h"
#include "core/stepping/engine_startup.h"
#include "core/stepping/package_load_context.h"
#include "plugins/cdburner/kwcdburner_registration.h"
#include "plugins/file/kwfile_registration.h"

namespace quillon {
namespace {

class IgnoredMembers : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() {
    InitCore();
    RegisterActionClasses(false);
    TPackageLoadContext context(false);
    RegisterKWCDburnerPackage(context);
  }

  // A project whose start list holds one action of each registered type.
  static std::shared_ptr<IKWProject> EveryActionType() {
    auto project = TKWProject::New();
    auto root = project->GetActionLists()->GetStartActionList()->GetRootAction();
    auto rootObject = std::dynamic_pointer_cast<ISerializable>(root);
    for (const auto& category : Supports<ICoreActionServiceEx>(ActionService())->GetCategories()) {
      for (const auto& info : category->GetActions()) {
        const TKWActionClass actionClass = info->GetActionClass();
        if (!actionClass) continue;
        auto action = TSerializableObject::CreateForReading(*actionClass.Info, rootObject, std::string());
        if (action) rootObject->AddChildObject(action);
      }
    }
    return project;
  }
};

TEST_P(IgnoredMembers, NoneWhenReadingWhatTheWriterWrote) {
  auto project = EveryActionType();
  TStringStream stream;
  const std::string extension = GetParam();
  ASSERT_TRUE(TProjectWriterFactory::CreateWriter("every" + extension)->WriteToStream(project, stream, true, UTF8));
  std::vector<std::string> ignored;
  const TIgnoredPropertyProc note = [&](const TIgnoredProperty& member) {
    ignored.push_back(member.ObjectName + "." + member.Name + " at line " + std::to_string(member.Line));
  };
  stream.Seek(0, soBeginning);
  std::shared_ptr<IKWProject> read;
  if (extension == ".tqx5") {
    TXMLReader reader;
    reader.SetOnIgnoredProperty(note);
    ASSERT_TRUE(reader.LoadFromStream(stream)) << reader.GetErrorString();
    read = std::dynamic_pointer_cast<IKWProject>(reader.Deserialize(nullptr));
  } else {
    TDSLReader reader;
    reader.SetOnIgnoredProperty(note);
    read = reader.LoadFromStream(stream);
  }
  ASSERT_TRUE(read);
  auto root = std::dynamic_pointer_cast<TKWAction>(read->GetActionLists()->GetStartActionList()->GetRootAction());
  ASSERT_TRUE(root);
  EXPECT_GT(root->GetChildActionCount(), 50);
  EXPECT_EQ(ignored, std::vector<std::string>{});
}

TEST_P(IgnoredMembers, EachActionReadIsToldWithTheLineOfItsHeader) {
  auto project = EveryActionType();
  TStringStream stream;
  const std::string extension = GetParam();
  ASSERT_TRUE(TProjectWriterFactory::CreateWriter("every" + extension)->WriteToStream(project, stream, true, UTF8));
  // 1-based; the XML writer's UTF-16 read as the ASCII its names are.
  std::vector<std::string> lines{"", ""};
  for (char c : stream.DataString()) {
    if (c == '\0') continue;
    if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  int actions = 0;
  const TObjectReadProc note = [&](const TReadObject& read) {
    if (!dynamic_cast<TKWAction*>(read.Object.GetImplementation())) return;
    ++actions;
    ASSERT_GT(read.Line, 0);
    ASSERT_LT(std::size_t(read.Line), lines.size());
    EXPECT_NE(LowerAscii(lines[std::size_t(read.Line)]).find(LowerAscii(std::string(read.ObjectName))), std::string::npos)
        << read.ObjectName << " at line " << read.Line << ": " << lines[std::size_t(read.Line)];
  };
  stream.Seek(0, soBeginning);
  if (extension == ".tqx5") {
    TXMLReader reader;
    reader.SetOnObjectRead(note);
    ASSERT_TRUE(reader.LoadFromStream(stream)) << reader.GetErrorString();
    reader.Deserialize(nullptr);
  } else {
    TDSLReader reader;
    reader.SetOnObjectRead(note);
    reader.LoadFromStream(stream);
  }
  // Every action of the list and the list's root action.
  EXPECT_GT(actions, 50);
}

INSTANTIATE_TEST_SUITE_P(Formats, IgnoredMembers, ::testing::Values(".tqp5", ".tqx5"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param + 1); });

}  // namespace
}  // namespace quillon
