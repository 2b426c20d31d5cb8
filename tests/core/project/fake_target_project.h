// A project that only offers its variables, enough for action lists to bind to.
#pragma once

#include <memory>

#include "core/project/fake_project.h"
#include "core/serialization/serializable_object.h"
#include "core/variables/namespace.h"

namespace quillon::testing {

class TFakeTargetProject : public TSerializableObject, public FakeProject {
 public:
  TFakeTargetProject() : FakeProject("fake") {
    auto variables = std::make_shared<TVariableNamespace>();
    variables->SetNameSpaceScope(TVariableScope::vtProject);
    SetVariables(variables);
    SetCryptoAlgorithm(TCryptoAlgorithm::AES256);
  }
};

}  // namespace quillon::testing
