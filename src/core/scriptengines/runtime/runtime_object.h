// The base of the automation objects scripts create by ProgID: the members are listed once by
// name, number and kind, and failures carry the script languages' own error numbers.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/dispatch/dispatch_object.h"

namespace quillon {

struct TRuntimeMember {
  std::string_view Name;
  DISPID Id;
  // A member read with arguments (Item(key)) is a method for languages that tell the two apart.
  TDispatchMemberKind Kind;
};

// The error numbers these objects raise, with the languages' texts.
enum class TRuntimeError : std::uint16_t {
  InvalidArgument = 5,
  FileNotFound = 53,
  BadFileMode = 54,
  FileExists = 58,
  InputPastEnd = 62,
  PermissionDenied = 70,
  PathNotFound = 76,
  WrongArgumentCount = 450,
  KeyExists = 457,
  ElementNotFound = 32811,
};

[[noreturn]] void RaiseRuntimeError(TRuntimeError error);
// The error an errno value from the file system stands for (ENOENT: notFound).
[[noreturn]] void RaiseFileSystemError(int error, TRuntimeError notFound);

class TRuntimeObject : public TDispatchObject {
 public:
  // A property read with arguments (folder.Files("a.txt")) passes them to the default member
  // of the object it answers, as the languages expect of a property without parameters.
  HRESULT Invoke(DISPID id, std::uint16_t flags, const TDispParams& params, TVariant* result,
                 TExcepInfo* excepInfo) override;

 protected:
  virtual std::span<const TRuntimeMember> Members() const = 0;
  DISPID GetIDOfName(std::string_view name) override;
  TDispatchMemberKind GetMemberKind(DISPID id) override;

  // Raises error 450 unless at least count arguments were passed.
  static void RequireArgs(const std::vector<TVariant>& args, std::size_t count);
  // The argument at index, or fallback when it was not passed or passed as Empty.
  static const TVariant& OptionalArg(const std::vector<TVariant>& args, std::size_t index, const TVariant& fallback);
};

}  // namespace quillon
