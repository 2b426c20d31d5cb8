/*
 * Gives scripts the text of a file in two forms: a strings object filled from it, or a reader
 * object that returns it as one string. The reader has a single method, whose name is first
 * resolved to an id and then invoked by that id. Both forms load through TFileReader, and
 * registering the class makes the reader available by class ID as well.
 */
#include "core/scriptengines/functions/file_objects.h"

#include <vector>

#include "core/base/names.h"
#include "core/scriptengines/functions/path_functions.h"
#include "core/utils/file_reader.h"
#include "platform/actionctx/strings_object.h"
#include "platform/activescript/script_engine_registry.h"
#include "platform/dispatch/dispatch_object.h"

namespace quillon {

namespace {

constexpr DISPID kLoadFromFile = 1;

class TFileReaderObject final : public IFileReader, public TDispatchObject {
 public:
  std::string LoadFromFile(const std::string& fileName) override { return TFileReader::LoadFromFile(fileName); }

 protected:
  DISPID GetIDOfName(std::string_view name) override {
    return SameText(name, "LoadFromFile") ? kLoadFromFile : DISPID_UNKNOWN;
  }
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override {
    // A foreign id is declined with false, while the known id without arguments raises. Arguments
    // after the first are ignored.
    if (id != kLoadFromFile) return false;
    if (args.empty()) throw EArgumentException("LoadFromFile expects a file name");
    result = TVariant(LoadFromFile(args.front().ToString()));
    return true;
  }
  TDispatchMemberKind GetMemberKind(DISPID id) override {
    return id == kLoadFromFile ? TDispatchMemberKind::Method : TDispatchMemberKind::Unknown;
  }
};

}  // namespace

std::shared_ptr<IFileReader> CreateFileReader() { return std::make_shared<TFileReaderObject>(); }

void RegisterFileReaderClass() {
  TScriptEngineRegistry::RegisterClass(std::string(kFileReaderClassID), "KW80ActionCtx.FileReaderImpl",
                                       [] { return std::shared_ptr<IInterface>(CreateFileReader()); });
}

std::shared_ptr<IStringsObject> FileToStringsObject(const std::string& fileName) {
  // Checked first, so a missing file gives an error that names it.
  if (!ScriptFileExists(fileName)) throw EFileNotFoundException("File [" + fileName + "] not found");
  auto strings = NewStringsObject();
  strings->SetText(TFileReader::LoadFromFile(fileName));
  return strings;
}

}  // namespace quillon
