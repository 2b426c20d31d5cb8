/*
 * Derives all that an expression can read of a project from one string, its name, working on the
 * text alone.
 */
#include "core/expr/project_descriptor.h"

#include "core/base/names.h"
#include "core/contracts/project_interface.h"
#include "core/expr/text_descriptor.h"
#include "core/utils/path_text.h"

namespace quillon {
namespace {

// Projects written on Windows name their folder with "\" and may start with a drive.
std::string FolderPart(const std::string& name) {
  std::size_t end = 0;
  if (path_text::HasDrive(name)) end = 2;
  // With "C:\jobs\a" the last separator is at 7, so end becomes 8 and "C:\jobs\" is returned;
  // "C:a" has no separator and keeps "C:".
  const std::size_t separator = name.find_last_of("/\\");
  if (separator != std::string::npos && separator + 1 > end) end = separator + 1;
  return name.substr(0, end);
}

}  // namespace

// Without a project the name is empty, and so are the value and both members.
std::string TProjectDescriptor::Name() const { return project_ ? project_->GetName() : std::string(); }

TValue TProjectDescriptor::GetValue() const { return TValue(Name()); }

bool TProjectDescriptor::TryGetMember(std::string_view name, IDescriptorPtr& descriptor) {
  descriptor.reset();
  if (SameText(name, "Name"))
    descriptor = std::make_shared<TTextDescriptor>(Name());
  else if (SameText(name, "Path"))
    descriptor = std::make_shared<TTextDescriptor>(FolderPart(Name()));
  return descriptor != nullptr;
}

}  // namespace quillon
