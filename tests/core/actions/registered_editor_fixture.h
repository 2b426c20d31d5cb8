// A fixture for the inspector editors that action types register by name: it registers one
// action type in a fresh action registry, whose host keeps the editor name handed for a
// property, and makes that editor for a component as the IDE host would.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/actions/action_service.h"
#include "core/actions/core_action_service.h"
#include "core/base/reflection/class_info.h"
#include "core/design/property_editors.h"
#include "core/ioc/ioc_exceptions.h"
#include "core/scripting/core_scripting_service.h"
#include "core/options/options_service.h"

namespace quillon::testing {

class RegisteredEditorFixture : public ::testing::Test {
 protected:
  // Runs registerActions and keeps the editor name it hands the host for the class's
  // property; then makes that editor for component (null when the name has no class).
  void MakeRegisteredEditor(const std::function<void()>& registerActions, const TClassInfo& cls,
                            const std::string& property, TObject* component) {
    try {
      action_service::RegisterTypes();
    } catch (const EIoCException&) {  // another suite of this process registered them
    }
    // Packages add script methods beside their types, as after InitCore, ...
    try {
      RegisterCoreScriptingService();
    } catch (const EIoCException&) {  // registered by another suite of this process
    }
    // and option objects.
    try {
      RegisterOptionsService();
    } catch (const EIoCException&) {  // registered by another suite of this process
    }
    TActionServiceHost host;
    host.PropertyEditorRegistrar = [this, name = cls.Name(), property](
                                       const std::string&, const TKWActionClass& registered,
                                       const std::string& registeredProperty, const std::string& editor) {
      if (registered.ClassName() == name && registeredProperty == property) editorName = editor;
    };
    SetActionServiceHost(std::move(host));
    action_service::Shutdown();
    registerActions();
    editor = CreatePropertyEditor(editorName, component, cls.FindProperty(property));
  }
  void TearDown() override {
    SetActionServiceHost({});
    action_service::Shutdown();
  }

  std::string editorName;
  std::unique_ptr<TDCDsgnPropertyEditor> editor;
};

}  // namespace quillon::testing
