/*
 * Gives script objects their common behaviour: member lookup in the table a derived class returns
 * from Members, argument checks, and errors thrown as EDispatchError. TDispatchObject does the
 * general dispatching, and Invoke steps in just for properties read with arguments. Errno values
 * go through RaiseFileSystemError, which picks a script error and throws it through
 * RaiseRuntimeError.
 */
#include "core/scriptengines/runtime/runtime_object.h"

#include <cerrno>

#include "core/base/names.h"

namespace quillon {

namespace {

std::string_view ErrorText(TRuntimeError error) {
  switch (error) {
    case TRuntimeError::InvalidArgument: return "Invalid procedure call or argument";
    case TRuntimeError::FileNotFound: return "File not found";
    case TRuntimeError::BadFileMode: return "Bad file mode";
    case TRuntimeError::FileExists: return "File already exists";
    case TRuntimeError::InputPastEnd: return "Input past end of file";
    case TRuntimeError::PermissionDenied: return "Permission denied";
    case TRuntimeError::PathNotFound: return "Path not found";
    case TRuntimeError::WrongArgumentCount: return "Wrong number of arguments or invalid property assignment";
    case TRuntimeError::KeyExists: return "This key is already associated with an element of this collection";
    case TRuntimeError::ElementNotFound: return "Element not found";
  }
  return "Invalid procedure call or argument";
}

}  // namespace

void RaiseRuntimeError(TRuntimeError error) {
  // The enumerator's number becomes the error code of the exception, so the values must not be
  // renumbered.
  throw EDispatchError(static_cast<std::uint16_t>(error), std::string(ErrorText(error)));
}

void RaiseFileSystemError(int error, TRuntimeError notFound) {
  switch (error) {
    // ENOENT depends on the caller, which knows whether a file or a folder was sought. The cases
    // need no break because RaiseRuntimeError throws.
    case ENOENT: RaiseRuntimeError(notFound);
    case ENOTDIR: RaiseRuntimeError(TRuntimeError::PathNotFound);
    case EEXIST: case ENOTEMPTY: RaiseRuntimeError(TRuntimeError::FileExists);
    default: RaiseRuntimeError(TRuntimeError::PermissionDenied);
  }
}

HRESULT TRuntimeObject::Invoke(DISPID id, std::uint16_t flags, const TDispParams& params, TVariant* result,
                               TExcepInfo* excepInfo) {
  // True for a read, with or without the method flag, since script syntax does not tell
  // Files("a.txt") from a call. A property put is excluded.
  const bool indexedRead = (flags & DISPATCH_PROPERTYGET) != 0 && (flags & ~(DISPATCH_PROPERTYGET | DISPATCH_METHOD)) == 0;
  if (!indexedRead || params.Args.empty() || GetMemberKind(id) != TDispatchMemberKind::Property)
    return TDispatchObject::Invoke(id, flags, params, result, excepInfo);
  TVariant value;
  // Reads the property without arguments first; they then go to the default member of what it
  // returned, so Files("a.txt") ends as Item("a.txt") on the collection.
  const HRESULT code = TDispatchObject::Invoke(id, DISPATCH_PROPERTYGET, TDispParams{}, &value, excepInfo);
  if (!Succeeded(code)) return code;
  const TVariant& answered = value.Deref();
  auto inner = answered.VarType() == varDispatch ? Supports<IDispatch>(answered.ToDispatch()) : nullptr;
  // A plain value, such as a name or a size, takes no arguments.
  if (!inner) return DISP_E_BADPARAMCOUNT;
  return inner->Invoke(DISPID_VALUE, flags, params, result, excepInfo);
}

DISPID TRuntimeObject::GetIDOfName(std::string_view name) {
  for (const TRuntimeMember& member : Members())
    if (SameText(member.Name, name)) return member.Id;
  return DISPID_UNKNOWN;
}

TDispatchMemberKind TRuntimeObject::GetMemberKind(DISPID id) {
  for (const TRuntimeMember& member : Members())
    if (member.Id == id) return member.Kind;
  return TDispatchMemberKind::Unknown;
}

void TRuntimeObject::RequireArgs(const std::vector<TVariant>& args, std::size_t count) {
  // Checks the minimum only; extra arguments pass.
  if (args.size() < count) RaiseRuntimeError(TRuntimeError::WrongArgumentCount);
}

const TVariant& TRuntimeObject::OptionalArg(const std::vector<TVariant>& args, std::size_t index,
                                            const TVariant& fallback) {
  // An empty argument counts as left out. The result refers to args or to fallback and must not
  // outlive them.
  return index < args.size() && !args[index].IsEmpty() ? args[index] : fallback;
}

}  // namespace quillon
