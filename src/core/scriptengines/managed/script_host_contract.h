// The contract between the managed script engines and the script host libraries that run
// their languages: host engine, parameters, constants, output callback and the access objects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/cancellation_token.h"
#include "core/base/interface.h"
#include "core/base/variant.h"

namespace quillon {

// A host built against another version of this file refuses to make engines.
inline constexpr int32_t kScriptHostContractVersion = 1;

// The one C entry every host library exports.
inline constexpr const char* kScriptHostEntryName = "QLCreateScriptHostEngine";

// The terminate event handed to a running script: hosts poll IsSignalled or wait on its event.
using TScriptTerminateEvent = CancellationToken;

// One named parameter of a run.
class IQLScriptParam : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{0568E87B-D44C-476B-B381-7D04938D14DF}";

  virtual std::string GetName() const = 0;
  virtual TVariant GetValue() const = 0;
  virtual void SetValue(const TVariant& value) = 0;
};

// The named values of one run, in the order they were added. Names compare ignoring case.
class IQLScriptParamCollection : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{BE4B10E8-617B-4E5A-B82B-866384FB7607}";

  virtual void Add(const std::string& name, const TVariant& value) = 0;
  // Empty when no parameter has the name.
  virtual TVariant GetValue(std::string_view name) const = 0;
  virtual int32_t GetCount() const = 0;
  // None outside 0 .. count - 1.
  virtual std::shared_ptr<IQLScriptParam> GetItem(int32_t index) const = 0;
  // False when no parameter has the name.
  virtual bool SetValue(std::string_view name, const TVariant& value) = 0;
};

// The constants every script of a host engine sees.
class IQLScriptConstantList : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{00137A7C-4483-48FE-93D3-410A4CD4B2D2}";

  virtual void Add(const std::string& name, const TVariant& value) = 0;
};

// Output of a running script, called on the run's thread while Execute is in progress.
class IQLScriptCallback : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{5A36FE8E-B014-4C3D-8E1A-06A9878D1A2A}";

  virtual void WriteProgress(const std::string& activity, const std::string& statusDescription, int32_t activityId,
                             int32_t percentComplete, int32_t secondsRemaining,
                             const std::string& currentOperation) = 0;
  virtual void WriteDebugLine(const std::string& text) = 0;
  virtual void WriteErrorLine(const std::string& text) = 0;
  virtual void WriteLine(const std::string& text) = 0;
  virtual void WriteVerboseLine(const std::string& text) = 0;
  virtual void WriteWarningLine(const std::string& text) = 0;
};

// A host's engine of one language. Every operation raises Exception on failure; a script that
// fails raises with the script's own error text.
class IQLScriptEngine : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{1A8F121B-28E2-4AA7-A719-82B1DA8DABC6}";

  // Runs the text with the parameters, reads them back, and answers whether the script
  // succeeded. The script ends soon after terminate is signalled.
  virtual bool Execute(const std::string& script, const std::shared_ptr<IQLScriptParamCollection>& params,
                       const std::shared_ptr<IQLScriptCallback>& callback,
                       const std::shared_ptr<TScriptTerminateEvent>& terminate) = 0;
  virtual std::shared_ptr<IQLScriptConstantList> GetConstants() = 0;
  // A folder of the language's libraries that scripts import before the standard ones.
  virtual void SetLibraryFolder(const std::string& folder) = 0;
};

// The variables of the bound action as managed scripts reach them.
class IQLScriptVariablesAccess : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{7AAC9DD6-CB83-45C5-927B-5A1A8A7E7FA1}";

  virtual void SetVariable(const std::string& name, const TVariant& value) = 0;
  virtual TVariant GetVariable(const std::string& name) = 0;
  // Every variable visible from the action, one name a line.
  virtual std::string GetVariableList() = 0;
};

class IQLTriggerFileAccess : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{7FE33C05-0819-4C37-BC1A-89A4F0A2A1D1}";

  virtual std::string GetFileName() = 0;
  virtual std::string GetVersion() = 0;
  virtual std::string GetAction() = 0;
  virtual std::string GetUserName() = 0;
  virtual std::string GetComment() = 0;
  virtual std::string ToString() = 0;
};

class IQLTriggerFilesAccess : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{E544F81F-7843-40DC-AF10-F756D2C02908}";

  virtual int32_t GetCount() = 0;
  virtual std::string GetFileName() = 0;
  virtual std::string GetTriggerName() = 0;
  // None outside 0 .. count - 1.
  virtual std::shared_ptr<IQLTriggerFileAccess> GetItem(int32_t index) = 0;
  virtual std::string ToString() = 0;
};

// What the entry answers.
enum TScriptHostEntryResult : int32_t {
  hrCreated = 0,
  // The contract version differs or the library has no engine of the type.
  hrOutOfSync = 1,
  // Making the engine failed; error holds the reason.
  hrFailed = 2,
};

// The entry: makes the host engine of typeName (compared ignoring case) when the contract
// version matches.
using TCreateScriptHostEngine = int32_t (*)(int32_t contractVersion, const char* typeName,
                                            std::shared_ptr<IQLScriptEngine>* engine, std::string* error);

}  // namespace quillon
