/*
 * Ties two ProgIDs to lambdas that make the matching objects, so registering by itself creates
 * neither.
 */
#include "core/scriptengines/runtime/reg_scripting_runtime.h"

#include "core/scriptengines/runtime/dictionary_object.h"
#include "core/scriptengines/runtime/file_system_object.h"
#include "platform/activescript/script_engine_registry.h"
#include "platform/dispatch/dispatch.h"

namespace quillon {

void RegisterScriptingRuntime() {
  // The cast changes only the pointer's type, to the IInterface the lambda returns; ownership
  // stays shared.
  TScriptEngineRegistry::Register("Scripting.Dictionary",
                                  [] { return std::static_pointer_cast<IInterface>(CreateDictionaryObject()); });
  TScriptEngineRegistry::Register("Scripting.FileSystemObject",
                                  [] { return std::static_pointer_cast<IInterface>(CreateFileSystemObject()); });
}

}  // namespace quillon
