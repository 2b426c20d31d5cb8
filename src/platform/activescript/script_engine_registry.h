// Script language engines and the automation objects scripts create, by ProgID ("JavaScript",
// "Scripting.Dictionary", ...): the layers register a factory at start-up, hosts create a new
// engine per open and scripts a new object per CreateObject.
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

// A ProgID that names no registered engine.
inline constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);

using TScriptEngineFactory = std::function<std::shared_ptr<IInterface>()>;

// A ProgID, compared ignoring letter case, that cannot be resolved: the message is the
// system's text of CO_E_CLASSSTRING.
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
  static void Unregister(std::string_view progId);
  static bool IsRegistered(std::string_view progId);
  // A new engine; raises EScriptEngineNotFound.
  static std::shared_ptr<IInterface> Create(std::string_view progId);
  static std::vector<std::string> ProgIDs();
  // A new automation object for a script's CreateObject; none when the ProgID is unknown or
  // names something scripts cannot call, such as a language engine.
  static std::shared_ptr<IDispatch> CreateObject(std::string_view progId);
};

}  // namespace quillon
