// The process's class factories, in place of the system's class registry: script language
// engines, the automation objects scripts create and the co-classes custom actions use, by
// ProgID ("JavaScript", "Scripting.Dictionary", ...) and by class ID. The layers and plug-ins
// register a factory at start-up; each creation makes a new object.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error_info.h"
#include "core/base/exception.h"
#include "core/base/interface.h"

namespace quillon {

class IDispatch;

// A ProgID or class ID that names no registered class.
inline constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);

using TScriptEngineFactory = std::function<std::shared_ptr<IInterface>()>;

// A ProgID or class ID, compared ignoring letter case, that cannot be resolved: the message is
// the system's text of CO_E_CLASSSTRING.
class EScriptEngineNotFound : public Exception {
 public:
  explicit EScriptEngineNotFound(std::string_view progId);
  std::string_view ClassName() const noexcept override { return "EOleSysError"; }
};

class TScriptEngineRegistry {
 public:
  TScriptEngineRegistry() = delete;
  // A later registration of a ProgID replaces the earlier one.
  static void Register(std::string progId, TScriptEngineFactory factory);
  // A co-class by its class ID and, unless progId is empty, by its ProgID too; a later
  // registration of either name replaces the earlier entry.
  static void RegisterClass(std::string classId, std::string progId, TScriptEngineFactory factory);
  // name: a ProgID or a class ID.
  static void Unregister(std::string_view name);
  static bool IsRegistered(std::string_view name);
  // A new object of the class a ProgID or class ID names; raises EScriptEngineNotFound.
  static std::shared_ptr<IInterface> Create(std::string_view name);
  // The class ID a ProgID is registered with; raises EScriptEngineNotFound when it has none.
  static std::string ClassIDFromProgID(std::string_view progId);
  // Each entry's ProgID, or its class ID when it has none.
  static std::vector<std::string> ProgIDs();
  // A new automation object for a script's CreateObject; none when the ProgID is unknown or
  // names something scripts cannot call, such as a language engine.
  static std::shared_ptr<IDispatch> CreateObject(std::string_view progId);
};

// A new object of the class, asked for its interface T: none when it lacks T.
template <class T>
std::shared_ptr<T> CreateClassObject(std::string_view name) {
  return Supports<T>(TScriptEngineRegistry::Create(name));
}

}  // namespace quillon
