/*
 * Registers a factory for each class of the action context server, so that code can create the
 * objects by class ID or ProgID. Every factory call builds a new object, either through a New
 * function or through Make. RunProgram depends on one of these classes: it creates its
 * command-line builder by class ID and throws when it gets none.
 */
#include "core/actions/custom/context/action_context_server.h"

#include <functional>
#include <memory>
#include <string>

#include "core/actions/custom/context/command_line_objects.h"
#include "core/actions/custom/context/context_objects.h"
#include "core/actions/custom/context/mailbox.h"
#include "core/actions/custom/context/variables_list.h"
#include "core/actions/custom/environment_block.h"
#include "core/contracts/custom_action_contract.h"
#include "platform/actionctx/property_store.h"
#include "platform/actionctx/strings_object.h"
#include "platform/activescript/script_engine_registry.h"

namespace quillon {

namespace {

// The ProgID is the fixed prefix plus the co-class name, so "Argument" becomes
// "KW80ActionCtx.Argument".
void Add(std::string_view classId, const std::string& coClass, std::function<std::shared_ptr<IInterface>()> make) {
  TScriptEngineRegistry::RegisterClass(std::string(classId), "KW80ActionCtx." + coClass, std::move(make));
}

// Serves types with a default constructor. A context made this way is still unbound: Bind must run
// before a member that goes through Info(), which otherwise throws.
template <class T>
std::shared_ptr<IInterface> Make() {
  return std::make_shared<T>();
}

}  // namespace

void RegisterActionContextServer() {
  namespace id = actionctx_class;
  Add(id::kStrings, "StringsImpl", [] { return std::shared_ptr<IInterface>(NewStringsObject()); });
  Add(id::kProperty, "PropertyImpl", [] { return std::shared_ptr<IInterface>(NewStoredProperty("", 0, "")); });
  Add(id::kPropertyStore, "PropertyStoreImpl", [] { return std::shared_ptr<IInterface>(NewPropertyStore()); });
  Add(id::kExecuteContext, "CustomActionExecuteContext", &Make<TCustomActionExecuteContext>);
  Add(id::kValidateContext, "CustomActionValidateContext", &Make<TCustomActionValidateContext>);
  Add(id::kArgument, "Argument", [] { return std::shared_ptr<IInterface>(NewContextArgument()); });
  Add(id::kCommandLineBuilder, "CommandLineBuilder",
      [] { return std::shared_ptr<IInterface>(NewContextCommandLineBuilder()); });
  Add(id::kVariablesList, "VariablesList", [] { return std::shared_ptr<IInterface>(NewVariablesList()); });
  // Uses the same factory as kStrings, so a change to NewStringsObject affects both classes.
  Add(id::kIteratorItems, "IteratorItemsImpl", [] { return std::shared_ptr<IInterface>(NewStringsObject()); });
  Add(id::kDesignTimeContext, "CustomActionDesignTimeContext", &Make<TCustomActionDesignTimeContext>);
  Add(id::kMailboxContext, "CustomActionMailboxContext", &Make<TCustomActionMailboxContext>);
  Add(id::kMailbox, "CustomActionMailbox", [] { return std::shared_ptr<IInterface>(NewCustomActionMailbox()); });
  Add(id::kEnvironmentBlock, "EnvironmentBlock", &Make<TCustomEnvironmentBlock>);
}

}  // namespace quillon
