/*
 * Checks that the four action service accessors reach one registry held by the process-wide
 * container, and that host settings are taken up when a registry is constructed. Types must be
 * registered with the container once before any accessor is used. Shutdown drops the current
 * registry, and the next accessor call makes a fresh one, which is how the first test isolates
 * itself from other suites.
 */
#include "core/actions/action_service.h"

#include <gtest/gtest.h>

#include "core/actions/core_action_service.h"
#include "core/base/reflection/class_builder.h"
#include "core/ioc/ioc_exceptions.h"
#include "core/serialization/serializable_object.h"

namespace quillon {
namespace {

class TRegSvcContainerAction : public TSerializableObject {
  QUILLON_CLASS(TRegSvcContainerAction, TSerializableObject)
 public:
  static std::string GetActionName() { return "Container Action"; }
  static std::string GetActionKeywords() { return {}; }
  static std::string GetCopyRight() { return {}; }
};
QUILLON_IMPLEMENT_CLASS(TRegSvcContainerAction) {}

// The container is process-wide: another suite may have registered the registry already.
void EnsureRegistered() {
  try {
    action_service::RegisterTypes();
  } catch (const EIoCException&) {
  }
}

TEST(ActionService, AccessorsReachOneRegistryThroughTheContainer) {
  EnsureRegistered();
  // The types are present by now whichever suite came first, so a second registration must be
  // refused.
  EXPECT_THROW(action_service::RegisterTypes(), EIoCException);
  action_service::Shutdown();  // start from a fresh registry

  auto service = ActionService();
  ASSERT_TRUE(service);
  EXPECT_EQ(ActionService(), service);
  auto internal = ActionServiceInternal();
  auto images = ActionImageManager();
  auto custom = CustomActionRegister();
  ASSERT_TRUE(internal && images && custom);

  EXPECT_EQ(internal->GetCurrentPackage(), "Core");
  // A registered type is filed under the package current at that moment; clearing the package
  // afterwards does not change the recorded "KWTest".
  internal->SetCurrentPackage("KWTest");
  service->RegisterActionType("Tests", ActionClassOf<TRegSvcContainerAction>());
  internal->SetCurrentPackage("");
  EXPECT_EQ(internal->GetPackageByName("container action"), "KWTest");
  EXPECT_EQ(images->GetImageIndexByClass(TRegSvcContainerAction::StaticClass()), -1);
  EXPECT_EQ(images->GetStatusImageIndex(aiExecuteCondition), 14);

  // The internal part keeps the registry alive after the container lets go of it.
  action_service::Shutdown();
  EXPECT_EQ(internal->GetActionNameByTypeID("TRegSvcContainerAction"), "Container Action");
  auto fresh = ActionServiceInternal();
  EXPECT_NE(fresh, internal);
  EXPECT_EQ(fresh->GetActionNameByTypeID("TRegSvcContainerAction"), "");
  EXPECT_EQ(fresh->GetCurrentPackage(), "Core");
  action_service::Shutdown();
}

TEST(ActionService, HostSettingsReachRegistriesMadeLater) {
  int asked = 0;
  TActionServiceHost host;
  host.IconLoader = [&](const TKWActionClass&, const std::string&, TBitmap& icon) {
    ++asked;
    icon.SetSize(16, 16);
    return true;
  };
  SetActionServiceHost(host);
  TCoreActionService ide;
  // Both registries register their type after this reset, yet only the first asks for an icon,
  // because each keeps the settings in force when it was constructed.
  SetActionServiceHost({});
  TCoreActionService runner;

  ide.RegisterActionType("Tests", ActionClassOf<TRegSvcContainerAction>(), "ICON");
  runner.RegisterActionType("Tests", ActionClassOf<TRegSvcContainerAction>(), "ICON");
  EXPECT_EQ(asked, 1);
  // The status images take the first slots, so the first loaded icon gets index kStatusImageCount.
  EXPECT_EQ(ide.GetImageIndexByClass(TRegSvcContainerAction::StaticClass()), kStatusImageCount);
  EXPECT_EQ(runner.GetImageIndexByClass(TRegSvcContainerAction::StaticClass()), -1);
}

}  // namespace
}  // namespace quillon
