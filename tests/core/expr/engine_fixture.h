// A namespace chain with variables of every type, a root with one object, and the expander
// installed as the namespaces' entry point, for engine and expander tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/base/datetime.h"
#include "core/expr/dynamic_descriptor.h"
#include "core/expr/expression_engine.h"
#include "core/expr/expression_expander.h"
#include "core/expr/orvenel_resolver.h"
#include "core/expr/root_descriptor.h"
#include "core/expr/text_descriptor.h"
#include "core/variables/anti_recursion.h"
#include "core/variables/expansion_hook.h"
#include "core/variables/variable_fixture.h"

namespace quillon::testing_support {

// Application <- Project <- Local.
class ExpressionFixture : public ::testing::Test {
 protected:
  // The members declared below are initialised before this body runs, so the namespaces and the
  // root are ready to be filled.
  ExpressionFixture() {
    RegisterExpressionExpander();
    // The one variable held by the outermost namespace; from Local it is reached only by climbing
    // through Project.
    AddVar(*app, "AppName", TVariant("Quillon"));
    AddVar(*project, "Text", TVariant("alpha"));
    AddVar(*project, "Int", TVariant(int64_t(42)), TVariableType::btInteger);
    AddVar(*project, "Pi", TVariant(3.14), TVariableType::btDouble);
    AddVar(*project, "Flag", TVariant(true), TVariableType::btBoolean);
    AddVar(*project, "Built", TVariant::FromDate(EncodeDateTime(2024, 2, 29, 13, 5, 9, 0)),
           TVariableType::btDateTime);
    AddVar(*project, "Password", TVariant("s3cret"), TVariableType::btPassword);
    AddVar(*local, "Indirect", TVariant("%Text%"));
    // Self names itself, and Ping and Pong name each other, so expanding them would never end
    // without the recursion guard.
    AddVar(*local, "Self", TVariant("%Self%"));
    AddVar(*local, "Ping", TVariant("<%Pong%>"));
    AddVar(*local, "Pong", TVariant("[%Ping%]"));
    // Mixes characters of 1, 2, 3 and 4 bytes; the emoji also takes two UTF-16 units, so byte,
    // unit and character counts all differ.
    AddVar(*local, "Unicode", TVariant("héllo €uro 😀!"));
    auto object = std::make_shared<TDynamicDescriptor>("Name");
    object->RegisterMember("Name", std::make_shared<TTextDescriptor>("the object"));
    root->RegisterMember("Obj", object);
  }
  // The hook is shared by the whole process, so it is cleared to keep one test's expander out of
  // the next.
  ~ExpressionFixture() override { SetNamespaceExpansionHook(nullptr); }

  // Each call builds a new engine and resolver over the same namespaces, root and guard, so
  // variables a test adds are seen by later engines too. The mask goes to both objects so that
  // they agree on it.
  std::shared_ptr<TExpressionEngine> Engine(bool mask = false,
                                            const std::shared_ptr<IExpressionEngineOptions>& options = nullptr) {
    auto resolver = std::make_shared<TOrvenelResolver>(local, root, mask);
    return std::make_shared<TExpressionEngine>(options, resolver, local, root, guard, mask);
  }

  // Members are initialised in the order they are declared, and each namespace takes the one above
  // it as its parent. Reordering these three would pass on a pointer that has not been constructed
  // yet.
  std::shared_ptr<TVariableNamespace> app = MakeNamespace("Application", TVariableScope::vtSystem);
  std::shared_ptr<TVariableNamespace> project = MakeNamespace("Project", TVariableScope::vtProject, app);
  std::shared_ptr<TVariableNamespace> local = MakeNamespace("Local", TVariableScope::vtLocal, project);
  std::shared_ptr<TRootDescriptor> root = std::make_shared<TRootDescriptor>();
  std::shared_ptr<TVariableAntiRecursion> guard = std::make_shared<TVariableAntiRecursion>();
};

}  // namespace quillon::testing_support
