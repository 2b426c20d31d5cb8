// Scripts handed a command-line builder can add, find and remove its arguments; the quoting
// rules are script constants.
#pragma once

#include <memory>

#include "core/base/reflection/class_info.h"
#include "core/base/variant.h"

namespace quillon {

class ICommandLineBuilder;
class IArgument;
class ICoreScriptingService;

// The builder as scripts reach it (class "TCommandLine"): the builder is not a reflected
// class itself, so its script object is made over this handle.
class TCommandLineScriptObject final : public TObject, public virtual IInterface {
  QUILLON_CLASS(TCommandLineScriptObject, TObject)

 public:
  explicit TCommandLineScriptObject(std::shared_ptr<ICommandLineBuilder> builder) : builder_(std::move(builder)) {}
  ICommandLineBuilder& Builder() const { return *builder_; }

 private:
  std::shared_ptr<ICommandLineBuilder> builder_;
};

// One argument as scripts hold it (class "TArgument"), to pass back to the builder.
class TArgumentScriptObject final : public TObject, public virtual IInterface {
  QUILLON_CLASS(TArgumentScriptObject, TObject)

 public:
  explicit TArgumentScriptObject(std::shared_ptr<IArgument> argument) : argument_(std::move(argument)) {}
  const std::shared_ptr<IArgument>& Argument() const { return argument_; }

 private:
  std::shared_ptr<IArgument> argument_;
};

// The script object of a builder; null for none.
TVariant CommandLineScriptObject(const std::shared_ptr<ICommandLineBuilder>& builder);

// The builder's methods RemoveArgument, RemoveArgument2 (also as RemoveArgumentByName),
// GetArgument, GetArgumentByName, AddArgument and AddPasswordArgument, then the constants
// qtNone 0, qtSingle 1, qtDouble 2, qtAutoSingle 3 and qtAutoDouble 4.
void InitCmdLineScriptProcs(ICoreScriptingService& service);

}  // namespace quillon
