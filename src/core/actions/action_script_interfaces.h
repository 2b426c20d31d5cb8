// The event scripts an action carries (condition, before/after, status message, retry) and
// the parameter block through which the engine passes values into a script and reads them back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"
#include "core/serialization/serializable.h"
#include "core/types/action_types.h"

namespace quillon {

class TVariant;

// One named value handed to a script and, for ptVar, read back after it ran.
class IKWActionScriptParameter : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{D02A17A1-5B9C-44CB-8B4F-4DE6F3F08C28}";

  virtual void SetName(const std::string& value) = 0;
  virtual std::string GetName() const = 0;
  virtual void SetParamType(TScriptParamType value) = 0;
  virtual TScriptParamType GetParamType() const = 0;
  virtual TVariant GetValue() const = 0;
  virtual void SetValue(const TVariant& value) = 0;
  // The declared type of the value for engines that declare typed parameters; empty when
  // none was declared.
  virtual std::string GetTypeName() const = 0;
  virtual void SetTypeName(const std::string& value) = 0;
};

// The ordered parameter list of one script.
class IKWActionScriptParams : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{28067A99-18CA-4F35-AB36-40146A99F824}";

  virtual int32_t GetCount() const = 0;
  // None when index is out of range.
  virtual std::shared_ptr<IKWActionScriptParameter> GetParam(int32_t index) const = 0;
  // Case-insensitive; none when absent.
  virtual std::shared_ptr<IKWActionScriptParameter> GetParamByName(std::string_view name) const = 0;
  virtual TScriptType GetScriptType() const = 0;
  virtual void SetScriptType(TScriptType value) = 0;
  virtual std::shared_ptr<IKWActionScriptParameter> Add() = 0;
  virtual std::shared_ptr<IKWActionScriptParameter> Add(const std::string& name, TScriptParamType kind) = 0;
  virtual void Delete(int32_t index) = 0;
  virtual void Clear() = 0;
};

// A named script of an action: its language, its text, its parameters and the lines that
// carry a script breakpoint. Stored in project files as a child object of its action.
class IKWActionScript : public virtual ISerializable {
 public:
  static constexpr std::string_view IID = "{52A934FA-FC77-4081-B4EF-2F5158E367BF}";

  virtual std::string GetName() const = 0;
  virtual void SetName(const std::string& value) = 0;
  virtual std::string GetScript() const = 0;
  virtual void SetScript(const std::string& value) = 0;
  virtual std::string GetScriptLanguage() const = 0;
  virtual void SetScriptLanguage(const std::string& value) = 0;
  virtual void AddBreakPoint(int32_t line) = 0;
  virtual void RemoveBreakPoint(int32_t line) = 0;
  virtual int32_t GetBreakPointCount() const = 0;
  virtual int32_t GetBreakPoint(int32_t index) const = 0;
  virtual std::shared_ptr<IKWActionScriptParams> GetParams() const = 0;
  // The breakpoint lines as "3,10"; writing it keeps the parts that read as whole numbers.
  virtual std::string GetBreakPointsStore() const = 0;
  virtual void SetBreakPointsStore(const std::string& value) = 0;
  virtual void ClearBreakPoints() = 0;
};

// Initial script texts for new scripts, by language, action type and script name.
class IKWDefaultActionScriptProvider : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{6B0E7C59-1F4A-4F0B-9C1E-2A57D3C0B8E4}";
  // Empty when the file lists no such script.
  virtual std::string GetDefaultScript(const std::string& language, const std::string& actionType,
                                       const std::string& scriptName) = 0;
};

}  // namespace quillon
