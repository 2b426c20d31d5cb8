// The contract between a script host and a script language engine: the host hands the engine
// a site, named items and text; the engine parses, runs, reports errors through the site and
// hands out its global procedures as a dispatch object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/error_info.h"
#include "core/base/interface.h"
#include "platform/dispatch/dispatch.h"

namespace quillon {

// AddNamedItem flags.
inline constexpr uint32_t SCRIPTITEM_ISVISIBLE = 0x02;
inline constexpr uint32_t SCRIPTITEM_ISSOURCE = 0x04;
inline constexpr uint32_t SCRIPTITEM_GLOBALMEMBERS = 0x08;

// ParseScriptText flags.
inline constexpr uint32_t SCRIPTTEXT_ISEXPRESSION = 0x20;
inline constexpr uint32_t SCRIPTTEXT_HOSTMANAGESSOURCE = 0x80;
// Parse only: compile errors are reported, nothing is kept and nothing runs.
inline constexpr uint32_t SCRIPTTEXT_CHECKONLY = 0x10000000;

// GetItemInfo requests.
inline constexpr uint32_t SCRIPTINFO_IUNKNOWN = 0x01;
inline constexpr uint32_t SCRIPTINFO_ITYPEINFO = 0x02;

// The thread whose script InterruptScriptThread stops: the one that created the engine.
inline constexpr uint32_t SCRIPTTHREADID_BASE = 0xFFFFFFFEu;

inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = static_cast<HRESULT>(0x8002802Bu);
inline constexpr HRESULT OLESCRIPT_E_SYNTAX = static_cast<HRESULT>(0x80020101u);
// The engine stopped a call because the host interrupted it.
inline constexpr HRESULT SCRIPT_E_INTERRUPTED = static_cast<HRESULT>(0x80020102u);

enum TScriptState : uint8_t {
  SCRIPTSTATE_UNINITIALIZED = 0,
  SCRIPTSTATE_STARTED = 1,
  SCRIPTSTATE_CONNECTED = 2,
  SCRIPTSTATE_DISCONNECTED = 3,
  SCRIPTSTATE_CLOSED = 4,
  SCRIPTSTATE_INITIALIZED = 5,
};

// One compile or run-time error, as the engine hands it to its site.
class IActiveScriptError : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{EAE1BA61-A4ED-11CF-8F20-00805F2CD064}";
  virtual HRESULT GetExceptionInfo(TExcepInfo& info) = 0;
  // Zero-based line and column; column -1 when the engine knows no column.
  virtual HRESULT GetSourcePosition(uint32_t& sourceContext, uint32_t& line, int32_t& column) = 0;
  virtual HRESULT GetSourceLineText(std::string& text) = 0;
};

// What the host answers its engine.
class IActiveScriptSite : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{DB01A1E3-A42B-11CF-8F20-00805F2CD064}";
  virtual HRESULT GetLCID(uint32_t& lcid) = 0;
  // mask SCRIPTINFO_IUNKNOWN gives the item's object; type requests answer
  // TYPE_E_ELEMENTNOTFOUND (no type information here).
  virtual HRESULT GetItemInfo(std::string_view name, uint32_t mask, std::shared_ptr<IDispatch>& item) = 0;
  virtual HRESULT GetDocVersionString(std::string& version) = 0;
  virtual HRESULT OnScriptTerminate() = 0;
  virtual HRESULT OnStateChange(TScriptState state) = 0;
  // S_OK: the host handled the error.
  virtual HRESULT OnScriptError(const std::shared_ptr<IActiveScriptError>& error) = 0;
  virtual HRESULT OnEnterScript() = 0;
  virtual HRESULT OnLeaveScript() = 0;
};

// The host's window, for engines that show one (none here).
class IActiveScriptSiteWindow : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{D10F6761-83E9-11CF-8F20-0080C7FA8F2B}";
  virtual HRESULT GetWindow(uintptr_t& window) = 0;
  virtual HRESULT EnableModeless(bool enable) = 0;
};

// The engine. Every call but InterruptScriptThread comes from the thread that created it.
class IActiveScript : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{BB1A2AE1-A4F9-11CF-8F20-00805F2CD064}";
  virtual HRESULT SetScriptSite(const std::shared_ptr<IActiveScriptSite>& site) = 0;
  virtual HRESULT SetScriptState(TScriptState state) = 0;
  virtual HRESULT GetScriptState(TScriptState& state) = 0;
  // Drops the site, the named items and the parsed code; the engine is of no further use.
  virtual HRESULT Close() = 0;
  // The engine asks the site's GetItemInfo for the item's object when it first needs it.
  virtual HRESULT AddNamedItem(std::string_view name, uint32_t flags) = 0;
  // The global procedures of the parsed code (itemName empty).
  virtual HRESULT GetScriptDispatch(std::string_view itemName, std::shared_ptr<IDispatch>& dispatch) = 0;
  // Safe from any thread: the running call ends as soon as it can, with the record's text.
  virtual HRESULT InterruptScriptThread(uint32_t threadId, const TExcepInfo& info, uint32_t flags) = 0;
};

class IActiveScriptParse : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{BB1A2AE2-A4F9-11CF-8F20-00805F2CD064}";
  virtual HRESULT InitNew() = 0;
  // Compile errors reach the site's OnScriptError and give OLESCRIPT_E_SYNTAX. With
  // SCRIPTTEXT_ISEXPRESSION the text is one expression whose value goes to result.
  virtual HRESULT ParseScriptText(std::string_view code, std::string_view itemName, uint32_t sourceContext,
                                  uint32_t startingLine, uint32_t flags, TVariant* result,
                                  TExcepInfo* excepInfo) = 0;
};

}  // namespace quillon
