// The contract between package-defined actions and their custom code: the action information
// an action hands out, the context objects custom code receives, and the co-classes of the
// in-process action context server, each created by class ID through the class registry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/variant.h"
#include "core/process/command_line_builder.h"
#include "platform/actionctx/property_store.h"
#include "platform/actionctx/strings_object.h"
#include "platform/dispatch/dispatch.h"

namespace quillon {

// Class IDs of the context server's co-classes (the file reader's is with its interface).
namespace actionctx_class {
inline constexpr std::string_view kStrings = "{498847E7-2A06-401A-BB1B-AD7A15C4C65C}";
inline constexpr std::string_view kProperty = "{822A23E0-1DD1-4988-A376-C17B3734C925}";
inline constexpr std::string_view kPropertyStore = "{1829B7FE-CA4D-441C-9F52-BA60B59F138D}";
inline constexpr std::string_view kExecuteContext = "{54A2BA0F-9716-4E52-BDDB-A4B81146746A}";
inline constexpr std::string_view kValidateContext = "{C898E225-807C-42B0-893F-F5D5ECC2DC3C}";
inline constexpr std::string_view kArgument = "{B13D33CE-C02C-474A-9FFA-97A8378AD132}";
inline constexpr std::string_view kCommandLineBuilder = "{A72E33C0-9C08-4290-9ED6-867F5C62B589}";
inline constexpr std::string_view kVariablesList = "{F09904D9-DEAB-44E2-BCC1-81EC49FB1948}";
inline constexpr std::string_view kIteratorItems = "{FE1FB970-0721-4712-9F58-4EC0613D8568}";
inline constexpr std::string_view kDesignTimeContext = "{F06EDE1B-5597-4D20-9E4B-3341004EDFC1}";
inline constexpr std::string_view kMailboxContext = "{72E3B8B1-C24C-4089-BF8D-A6233E5341D8}";
inline constexpr std::string_view kMailbox = "{2C4AA769-7903-4392-A263-B5F43435DE05}";
inline constexpr std::string_view kEnvironmentBlock = "{062237B1-8894-45B6-BB86-76400008AF42}";
}  // namespace actionctx_class

// The environment a package-defined program action runs with.
class ICustomEnvironmentBlock : public virtual IDispatch {
 public:
  static constexpr std::string_view IID = "{00B49375-B2DA-40C2-9CFA-391A88449EA0}";
  virtual void Clear() = 0;
  virtual void LoadCurrentEnvironmentBlock() = 0;
  virtual void AddOrSet(const std::string& name, const std::string& value) = 0;
  virtual void RemoveVariable(const std::string& name) = 0;
};

// What the action reads back from the environment block custom code filled.
class ICustomEnvironmentBlockPrivate : public virtual IDispatch {
 public:
  static constexpr std::string_view IID = "{825427C2-B08A-49F9-BA16-F968FD69293D}";
  // name=value lines.
  virtual std::shared_ptr<IStringsObject> PrivateGetEnvironmentVars() = 0;
  // Whether custom code changed the block since it was made.
  virtual bool PrivateGetIsAltered() = 0;
  // Applies name=value lines; lines without "=" are skipped. Does not count as a change.
  virtual void SetEnvironment(const std::shared_ptr<IStringsObject>& values) = 0;
};

// The action's run options as custom code reads and writes them.
class IActionInfo : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{1A0CF56B-1E22-4D24-AF59-583C0AA8E369}";
  virtual bool GetEnabled() = 0;
  virtual void SetEnabled(bool value) = 0;
  virtual bool GetIgnoreFailure() = 0;
  virtual void SetIgnoreFailure(bool value) = 0;
  virtual std::string GetDescription() = 0;
  virtual void SetDescription(const std::string& value) = 0;
  virtual std::string GetComment() = 0;
  virtual void SetComment(const std::string& value) = 0;
  virtual int32_t GetPauseInterval() = 0;
  virtual void SetPauseInterval(int32_t value) = 0;
  virtual int32_t GetMaxRetryAttempts() = 0;
  virtual void SetMaxRetryAttempts(int32_t value) = 0;
  virtual int32_t GetRetryPauseInterval() = 0;
  virtual void SetRetryPauseInterval(int32_t value) = 0;
  virtual bool GetSuppressStatusMessages() = 0;
  virtual void SetSuppressStatusMessages(bool value) = 0;
  virtual std::string GetLogToVariable() = 0;
  virtual void SetLogToVariable(const std::string& value) = 0;
  virtual std::string GetExecuteConditionScriptText() = 0;
  virtual void SetExecuteConditionScriptText(const std::string& value) = 0;
  virtual std::string GetExecuteConditionScriptLang() = 0;
  virtual void SetExecuteConditionScriptLang(const std::string& value) = 0;
  virtual std::string GetCopyright() = 0;
  virtual bool GetCanTimeout() = 0;
  virtual bool GetEnableTimeout() = 0;
  virtual void SetEnableTimeout(bool value) = 0;
  virtual int32_t GetTimeoutLength() = 0;
  virtual void SetTimeoutLength(int32_t value) = 0;
  virtual std::shared_ptr<ICustomEnvironmentBlock> GetEnvironmentBlock() = 0;
};

// The names of a project's variables that custom code may read.
class IVariablesList : public virtual IDispatch {
 public:
  static constexpr std::string_view IID = "{768C7FBD-7593-4E1F-B56C-96484BBD501E}";
  virtual int32_t GetCount() = 0;
  // Empty outside 0..count-1.
  virtual std::string GetItem(int32_t index) = 0;
};

class IVariablesListBuilder : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{A731187F-C919-4E48-93BB-E2AD0D7CDABD}";
  virtual void Add(const std::string& name) = 0;
};

// What the context objects forward for custom code: messages, expansion, variables,
// validation, options and event scripts of the action.
class IActionInfoPrivate : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{9C33202C-393B-424E-815B-51AC7667F196}";
  // tag: 0 Information, 1 Success, 2 Warning, 3 Error, 4 Debug.
  virtual void PrivateSendLogMessage(const std::string& text, uint32_t tag) = 0;
  virtual void PrivateSendProgressMessage(const std::string& text, int32_t progress) = 0;
  virtual bool PrivateExecuteScriptEvent(const std::string& eventName) = 0;
  virtual std::string PrivateExpandExpression(const std::string& text, bool raiseErrors) = 0;
  // result is written only on success.
  virtual bool PrivateTryExpandExpression(const std::string& propertyName, const std::string& text, bool required,
                                          std::string& result) = 0;
  virtual std::shared_ptr<IDispatch> GetScriptEvents() = 0;
  virtual void PrivateSendValidationErrorMessage(const std::string& caption, const std::string& message) = 0;
  virtual std::shared_ptr<IVariablesList> PrivateGetVariablesList(bool updatableOnly) = 0;
  virtual void PrivateSetVariable(const std::string& name, const TVariant& value) = 0;
  virtual std::shared_ptr<IDispatch> PrivateGetOptionsObject(const std::string& category, const std::string& name) = 0;
  virtual bool PrivateTryExpandExpressionValidate(const std::string& propertyName, const std::string& text,
                                                  bool required, std::string& result) = 0;
  virtual std::string DecryptString(const std::string& text) = 0;
  virtual std::string EncryptString(const std::string& text) = 0;
  virtual TVariant PrivateGetVariable(const std::string& name) = 0;
  virtual bool GetIsStopSignalled() = 0;
  virtual void PrivateStartMessageGroup(const std::string& text) = 0;
  virtual void PrivateEndMessageGroup() = 0;
  virtual void PrivateSendOptionsValidationError(const std::string& message) = 0;
  virtual void PrivateSendStringMetric(const std::string& category, const std::string& name,
                                       const std::string& value) = 0;
  virtual void PrivateSendIntegerMetric(const std::string& category, const std::string& name, int32_t value) = 0;
  virtual void PrivateSetLogTitle(const std::string& text) = 0;
};

// Binds a context to what it offers custom code; five empty references release it.
class ICustomActionContextBuilder : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{1AEEDDD3-EDA7-4229-B674-1F77C9A8C475}";
  virtual void Bind(const std::shared_ptr<IInterface>& actionInfo, const std::shared_ptr<IPropertyStore>& properties,
                    const std::shared_ptr<IInterface>& propertySetService,
                    const std::shared_ptr<IInterface>& projectObjectService,
                    const std::shared_ptr<IInterface>& fileSetService) = 0;
};

// What every context offers: its five bound objects and the action information's private
// operations under their names without "Private". Unbound, each raises.
class ICustomActionContext : public virtual IDispatch {
 public:
  virtual std::shared_ptr<IActionInfo> GetActionInfo() = 0;
  virtual std::shared_ptr<IPropertyStore> GetProperties() = 0;
  virtual std::shared_ptr<IInterface> GetPropertySetService() = 0;
  virtual std::shared_ptr<IInterface> GetProjectObjectService() = 0;
  virtual std::shared_ptr<IInterface> GetFileSetService() = 0;
  virtual IActionInfoPrivate& Info() = 0;
};

class ICustomActionExecuteContext : public virtual ICustomActionContext {
 public:
  static constexpr std::string_view IID = "{D7CC8AE5-90FF-4C23-B6E6-08BC29B9E642}";
};

class ICustomActionValidateContext : public virtual ICustomActionContext {
 public:
  static constexpr std::string_view IID = "{7FD264E4-34B3-4B67-B7F5-490124E8B9C3}";
  virtual void AddValidationError(const std::string& caption, const std::string& message) = 0;
};

class ICustomActionDesignTimeContext : public virtual ICustomActionContext {
 public:
  static constexpr std::string_view IID = "{4D380A71-A3FD-43EA-A0CF-810784CF3BBD}";
};

// A message that actions backed by managed code send each other.
class ICustomActionMessage : public virtual IDispatch {
 public:
  static constexpr std::string_view IID = "{ACAE455D-07E0-49DF-A40C-DDFB54F36366}";
  virtual std::string Get_Name() = 0;
  virtual void Set_Name(const std::string& value) = 0;
  virtual std::string Get_Params() = 0;
  virtual void Set_Params(const std::string& value) = 0;
};

// The opener's side of a mailbox: the mail posted to it and the messages sent to it.
class IActionMailboxPrivate : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{6F2A1C84-3D5B-4E7A-9B10-8C2D4E6F1A35}";
  virtual void ReceiveMail(const std::string& message) = 0;
  virtual void ReceiveMessage(const std::shared_ptr<ICustomActionMessage>& message) = 0;
};

class ICustomActionMailboxContext;

// Custom code posts mail to the action that opened the mailbox. Managed code that serves
// several actions answers the same interface: actions attach their mailboxes to it, and a
// message it is sent reaches every attached mailbox's Send.
class ICustomActionMailbox : public virtual IDispatch {
 public:
  static constexpr std::string_view IID = "{13A9654A-DEB4-4568-A8E6-D781FD4F7ECE}";
  // The mailbox keeps the opener weakly; mail after it is gone or closed is not delivered.
  virtual void Open(const std::shared_ptr<IActionMailboxPrivate>& opener) = 0;
  virtual void Close() = 0;
  // Whether the mail reached the opener.
  virtual bool PostMail(const std::string& message) = 0;
  // An action's own mailbox holds no others: these two raise there.
  virtual void Attach(const std::shared_ptr<ICustomActionMailbox>& mailbox) = 0;
  virtual void Detach(const std::shared_ptr<ICustomActionMailbox>& mailbox) = 0;
  // An action's own mailbox hands the message to its opener, on the sender's thread.
  virtual void Send(const std::shared_ptr<ICustomActionMessage>& message,
                    const std::shared_ptr<ICustomActionMailboxContext>& context) = 0;
};

class ICustomActionMailboxContext : public virtual ICustomActionContext {
 public:
  static constexpr std::string_view IID = "{B604CA56-AAB0-45FB-81ED-9CC5DDFC9933}";
  virtual std::shared_ptr<ICustomActionMailbox> GetMailbox() = 0;
};

// The context server's command-line builder: the engine's builder under the identities
// custom code knows.
namespace actionctx {

class IArgument : public virtual IDispatch {
 public:
  static constexpr std::string_view IID = "{AE6482D8-A524-403A-B8AE-8D1B780815C8}";
  virtual std::shared_ptr<quillon::IArgument> Inner() = 0;
};

class ICommandLineBuilder : public virtual IDispatch {
 public:
  static constexpr std::string_view IID = "{CFE10396-C161-436C-8603-B5890E13515F}";
  virtual std::shared_ptr<quillon::ICommandLineBuilder> Inner() = 0;
  virtual std::shared_ptr<IArgument> AddArgument(const std::string& name, const std::string& value,
                                                 TQuoted quoted) = 0;
};

}  // namespace actionctx

// ---- The custom code of package action types of the COM and .NET kinds: COM objects and
// managed instances answer the same interfaces. A failing call raises with the object's
// error description.

// A standard type's object.
class ICustomAction : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{EF147EEB-EB08-43E3-8985-1FF14E06525D}";
  virtual bool Validate(const std::shared_ptr<ICustomActionValidateContext>& context) = 0;
  virtual bool Execute(const std::shared_ptr<ICustomActionExecuteContext>& context) = 0;
  virtual bool GetCanTerminate() = 0;
  // From another thread while Execute runs.
  virtual void Terminate(const std::shared_ptr<ICustomActionExecuteContext>& context) = 0;
};

// An execute-program type's object: it names the program and judges the run; the action runs it.
class ICustomExecuteAction : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{2EFED35B-92A4-4AA8-92B1-E98399DD4A4B}";
  virtual std::string GetExecutable(const std::shared_ptr<ICustomActionExecuteContext>& context) = 0;
  virtual bool GetCommandLine(const std::shared_ptr<ICustomActionExecuteContext>& context,
                              const std::shared_ptr<actionctx::ICommandLineBuilder>& builder) = 0;
  // The five flags come in with the run's defaults and go out as the object wants them.
  virtual bool BeforeExecute(const std::shared_ptr<ICustomActionExecuteContext>& context,
                             const std::shared_ptr<actionctx::ICommandLineBuilder>& builder, bool& redirectStdOut,
                             bool& redirectStdErr, bool& liveCapture, bool& hideWindow, bool& waitForCompletion) = 0;
  virtual bool Validate(const std::shared_ptr<ICustomActionValidateContext>& context) = 0;
  virtual bool InterpretResult(const std::shared_ptr<ICustomActionExecuteContext>& context, int32_t exitCode) = 0;
  virtual bool OnSuccess(const std::shared_ptr<ICustomActionExecuteContext>& context, int32_t exitCode) = 0;
  virtual bool OnFailure(const std::shared_ptr<ICustomActionExecuteContext>& context, int32_t exitCode) = 0;
  // With live capture, on the process's reader threads, one line a call.
  virtual void OnStdOut(const std::shared_ptr<ICustomActionExecuteContext>& context, const std::string& text) = 0;
  virtual void OnStdErr(const std::shared_ptr<ICustomActionExecuteContext>& context, const std::string& text) = 0;
  virtual std::string GetStartDir(const std::shared_ptr<ICustomActionExecuteContext>& context) = 0;
};

// An iterator type's object: the items and each pass's value.
class ICustomIteratorAction : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{C1908797-E1EF-4E43-B032-B849C5566B6C}";
  virtual bool Validate(const std::shared_ptr<ICustomActionValidateContext>& context) = 0;
  virtual bool InitialiseIterator(const std::shared_ptr<ICustomActionExecuteContext>& context,
                                  const std::shared_ptr<IStringsObject>& items) = 0;
  // iteration counts from 1.
  virtual std::string GetCurrentValue(const std::shared_ptr<ICustomActionExecuteContext>& context,
                                      const std::shared_ptr<IStringsObject>& items, int32_t iteration) = 0;
  virtual bool IsVariableCompulsory(const std::shared_ptr<ICustomActionExecuteContext>& context) = 0;
};

class ICustomActionDesignTime : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{204E4C5A-C6D3-4769-BE15-4E90379AB889}";
  virtual void OnLoaded(const std::shared_ptr<ICustomActionDesignTimeContext>& context) = 0;
  virtual void OnPropertiesChanged(const std::shared_ptr<ICustomActionDesignTimeContext>& context) = 0;
};

class ICustomActionDesignTimeCleanup : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{309C8DF2-9C4F-4194-A931-1BA055338DB5}";
  virtual void OnCleanUp(const std::shared_ptr<ICustomActionDesignTimeContext>& context) = 0;
};

class ICustomActionRenameVariables : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{EAF32312-5C97-4890-8520-03625B633C34}";
  // renames: one old=new line per renamed variable.
  virtual void OnRenameVariables(const std::shared_ptr<ICustomActionDesignTimeContext>& context,
                                 const std::shared_ptr<IStringsObject>& renames) = 0;
};

}  // namespace quillon
