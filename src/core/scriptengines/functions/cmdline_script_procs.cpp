/*
 * Lets scripts edit a command line through two thin handles, one around the builder and one around
 * a single argument. A method called on the builder's handle unwraps the builder, converts the
 * variants it was given and calls through; an argument that comes back is wrapped in a handle of
 * its own. The script can later pass that handle to RemoveArgument, which unwraps it again.
 * Handles are made and resolved through the scripting service, which also receives the method
 * table and the quoting constants.
 */
#include "core/scriptengines/functions/cmdline_script_procs.h"

#include <string>
#include <vector>

#include "core/base/exception.h"
#include "core/base/reflection/class_builder.h"
#include "core/process/command_line_builder.h"
#include "core/scripting/core_scripting_service.h"

namespace quillon {

const TClassInfo& TCommandLineScriptObject::StaticClass() {
  static const TClassInfo& info = TClassBuilder<TCommandLineScriptObject>::Build("TCommandLine", &TObject::StaticClass());
  return info;
}
// Empty because InitCmdLineScriptProcs attaches the methods at run time.
void TCommandLineScriptObject::DeclareClass(TClassBuilder<TCommandLineScriptObject>&) {}

const TClassInfo& TArgumentScriptObject::StaticClass() {
  static const TClassInfo& info = TClassBuilder<TArgumentScriptObject>::Build("TArgument", &TObject::StaticClass());
  return info;
}
// No methods are attached to this class here: a script uses the object as a token to hand back.
void TArgumentScriptObject::DeclareClass(TClassBuilder<TArgumentScriptObject>&) {}

namespace {

using TArgs = std::vector<TVariant>;

const TVariant& BuilderArg(const TArgs& args, size_t index, const char* method) {
  if (index >= args.size()) {
    throw EArgumentException(std::string(method) + " expects " + std::to_string(index + 1) + " argument(s) or more");
  }
  return args[index];
}

// The range is checked before the cast so that a number outside the enumeration never becomes a
// TQuoted. With the values 0 to 4, a script passing 5 gets "AddArgument: no quoting rule 5".
TQuoted QuotedArg(const TArgs& args, size_t index, const char* method) {
  const int value = BuilderArg(args, index, method).ToInteger();
  if (value < int(TQuoted::qtNone) || value > int(TQuoted::qtAutoDouble)) {
    throw EArgumentException(std::string(method) + ": no quoting rule " + std::to_string(value));
  }
  return TQuoted(value);
}

// Each call makes a new handle, so two lookups of one argument give distinct script objects that
// share the same IArgument. A null argument becomes Null for the script.
TVariant ArgumentObject(const IArgumentPtr& argument) {
  if (!argument) return TVariant::Null();
  return CoreScriptingService()->GetDispatchWrapper(std::make_shared<TArgumentScriptObject>(argument), true);
}

// An object of another class fails the cast and yields nullptr, which the caller has to check.
IArgumentPtr ArgumentOf(const TVariant& value) {
  auto object = std::dynamic_pointer_cast<TArgumentScriptObject>(CoreScriptingService()->ObjectFromVar(value));
  return object ? object->Argument() : nullptr;
}

// The three arguments are read and checked before the builder is touched, so a missing value or a
// bad quoting rule leaves the command line as it was. The method name serves the error texts.
TVariant Add(ICommandLineBuilder& builder, const TArgs& args, bool password, const char* method) {
  const std::string name = BuilderArg(args, 0, method).ToString();
  const std::string value = BuilderArg(args, 1, method).ToString();
  const TQuoted quoted = QuotedArg(args, 2, method);
  return ArgumentObject(password ? builder.AddPasswordArgument(name, value, quoted)
                                 : builder.AddArgument(name, value, quoted));
}

struct TBuilderMethod {
  const char* name;
  const char* alias;
  TVariant (*call)(ICommandLineBuilder& builder, const TArgs& args);
};

const std::vector<TBuilderMethod>& BuilderMethods() {
  static const std::vector<TBuilderMethod> methods = {
      {"RemoveArgument", "",
       [](ICommandLineBuilder& builder, const TArgs& args) {
         // A value that yields no argument handle is passed over without an error, whereas leaving
         // the argument out raises one.
         if (auto argument = ArgumentOf(BuilderArg(args, 0, "RemoveArgument"))) builder.RemoveArgument(argument);
         return TVariant();
       }},
      {"RemoveArgument2", "",
       [](ICommandLineBuilder& builder, const TArgs& args) {
         builder.RemoveArgument2(BuilderArg(args, 0, "RemoveArgument2").ToString());
         return TVariant();
       }},
      {"RemoveArgument2", "RemoveArgumentByName",
       [](ICommandLineBuilder& builder, const TArgs& args) {
         // This lambda differs from the one before it just in the name its error text carries.
         builder.RemoveArgument2(BuilderArg(args, 0, "RemoveArgumentByName").ToString());
         return TVariant();
       }},
      {"GetArgument", "",
       [](ICommandLineBuilder& builder, const TArgs& args) {
         return ArgumentObject(builder.GetArgument(BuilderArg(args, 0, "GetArgument").ToInteger()));
       }},
      {"GetArgumentByName", "",
       [](ICommandLineBuilder& builder, const TArgs& args) {
         return ArgumentObject(builder.GetArgumentByName(BuilderArg(args, 0, "GetArgumentByName").ToString()));
       }},
      {"AddArgument", "",
       [](ICommandLineBuilder& builder, const TArgs& args) { return Add(builder, args, false, "AddArgument"); }},
      {"AddPasswordArgument", "",
       [](ICommandLineBuilder& builder, const TArgs& args) { return Add(builder, args, true, "AddPasswordArgument"); }},
  };
  return methods;
}

}  // namespace

// The handle shares ownership, so the builder lives as long as the handle does. Null is answered
// here because Builder() dereferences the pointer and needs a real one.
TVariant CommandLineScriptObject(const std::shared_ptr<ICommandLineBuilder>& builder) {
  if (!builder) return TVariant::Null();
  return CoreScriptingService()->GetDispatchWrapper(std::make_shared<TCommandLineScriptObject>(builder), true);
}

void InitCmdLineScriptProcs(ICoreScriptingService& service) {
  const TClassInfo& cls = TCommandLineScriptObject::StaticClass();
  for (const TBuilderMethod& method : BuilderMethods()) {
    auto call = method.call;
    service.RegisterMethod(cls, method.name, method.alias, [call](TObject& self, const TArgs& args) {
      return call(dynamic_cast<TCommandLineScriptObject&>(self).Builder(), args);
    });
  }
  static constexpr const char* kQuoted[] = {"qtNone", "qtSingle", "qtDouble", "qtAutoSingle", "qtAutoDouble"};
  // The array position is the constant's value, so the order of kQuoted must follow TQuoted:
  // qtAutoSingle at position 3 is published as 3, and QuotedArg casts that 3 back.
  for (int i = 0; i < 5; ++i) service.RegisterConstant(kQuoted[i], TVariant(i));
}

}  // namespace quillon
