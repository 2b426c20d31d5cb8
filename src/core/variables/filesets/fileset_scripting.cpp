#include "core/variables/filesets/fileset_scripting.h"

#include <string>
#include <vector>

#include "core/base/format.h"
#include "core/base/variant.h"
#include "core/base/weak_referenced_object.h"
#include "core/scripting/core_scripting_service.h"
#include "core/variables/filesets/fileset_filter_list.h"
#include "core/variables/filesets/fileset_object.h"
#include "core/variables/filesets/fileset_pattern.h"

namespace quillon {
namespace {

const TVariant& Argument(const std::vector<TVariant>& args, size_t index, const char* method) {
  if (index >= args.size()) {
    throw EArgumentException(Format("%s expects %d argument(s)", {method, int64_t(index + 1)}));
  }
  return args[index];
}

TVariant Wrap(const std::shared_ptr<IInterface>& object) {
  return object ? CoreScriptingService()->GetDispatchWrapper(object) : TVariant();
}

template <class E>
void RegisterEnumConstants(ICoreScriptingService& service, const char* prefix = "") {
  const TEnumTypeInfo& info = EnumInfo<E>();
  for (int i = 0; i < info.Count(); ++i) {
    service.RegisterConstant(std::string(prefix) + std::string(info.NameOf(i)), TVariant(int32_t(i)));
  }
}

// The pattern list and the filter list answer Clear, Delete and IndexOf alike.
template <class List>
void RegisterChildListMethods(ICoreScriptingService& service) {
  const TClassInfo& cls = List::StaticClass();
  auto list = [](TObject& self) -> List& { return dynamic_cast<List&>(self); };
  service.RegisterMethod(cls, "Clear", "", [list](TObject& self, const std::vector<TVariant>&) {
    list(self).Clear();
    return TVariant();
  });
  service.RegisterMethod(cls, "Delete", "", [list](TObject& self, const std::vector<TVariant>& args) {
    list(self).Delete(Argument(args, 0, "Delete").ToInteger());
    return TVariant();
  });
  service.RegisterMethod(cls, "IndexOf", "", [list](TObject& self, const std::vector<TVariant>& args) {
    return TVariant(int32_t(list(self).IndexOf(CoreScriptingService()->ObjectFromVar(Argument(args, 0, "IndexOf")))));
  });
}

}  // namespace

std::shared_ptr<IInterface> ScriptObjectOf(TWeakReferencedObject& object) {
  return CoreScriptingService()->GetDispatchWrapper(std::shared_ptr<IInterface>(object.shared_from_this())).ToDispatch();
}

void RegisterFileSetScriptFunctions() {
  auto service = CoreScriptingService();
  service->RegisterMethod(TKWFileSetObject::StaticClass(), "GetFile", "File",
                          [](TObject& self, const std::vector<TVariant>& args) {
                            return TVariant(dynamic_cast<TKWFileSetObject&>(self).GetFile(
                                Argument(args, 0, "File").ToInteger()));
                          });
  RegisterEnumConstants<TFileSetSepType>(*service);
  RegisterEnumConstants<TFileSetSorting>(*service);
  RegisterEnumConstants<TFileSetQuoteType>(*service, "fs");
  RegisterEnumConstants<TFilterWhen>(*service);
  RegisterEnumConstants<TFileDateAttrib>(*service);
  RegisterEnumConstants<TSizeCompare>(*service);
  RegisterEnumConstants<TFileSizeUnits>(*service);
}

void RegisterFileSetPatternScriptFunctions() {
  auto service = CoreScriptingService();
  const TClassInfo& cls = TKWFileSetPatternList::StaticClass();
  auto list = [](TObject& self) -> TKWFileSetPatternList& { return dynamic_cast<TKWFileSetPatternList&>(self); };
  service->RegisterMethod(cls, "AddPattern", "", [list](TObject& self, const std::vector<TVariant>&) {
    return Wrap(list(self).AddFileSetPattern());
  });
  RegisterChildListMethods<TKWFileSetPatternList>(*service);
  service->RegisterMethod(cls, "GetPattern", "", [list](TObject& self, const std::vector<TVariant>& args) {
    TKWFileSetPatternList& patterns = list(self);
    const int index = Argument(args, 0, "GetPattern").ToInteger();
    if (index < 0 || index >= patterns.GetCount()) return TVariant();
    return Wrap(patterns.GetFileSetPattern(index));
  });
}

void RegisterFileSetFilterScriptFunctions() {
  auto service = CoreScriptingService();
  const TClassInfo& cls = TKWFileSetFilterList::StaticClass();
  auto list = [](TObject& self) -> TKWFileSetFilterList& { return dynamic_cast<TKWFileSetFilterList&>(self); };
  service->RegisterMethod(cls, "AddFilter", "", [list](TObject& self, const std::vector<TVariant>& args) {
    return Wrap(list(self).AddFilter(Argument(args, 0, "AddFilter").ToString()));
  });
  RegisterChildListMethods<TKWFileSetFilterList>(*service);
  service->RegisterMethod(cls, "GetFilter", "", [list](TObject& self, const std::vector<TVariant>& args) {
    return Wrap(list(self).GetFileSetFilter(Argument(args, 0, "GetFilter").ToInteger()));
  });
}

}  // namespace quillon
