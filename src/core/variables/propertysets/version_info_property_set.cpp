// Loading a version-information container from a project's version property set: defined with
// the property sets, which the version-resource layer below them cannot see.
#include <string>
#include <utility>
#include <vector>

#include "core/base/string_list.h"
#include "core/variables/propertysets/property_set_interfaces.h"
#include "core/variables/propertysets/version_property_sets.h"
#include "core/versioninfo/version_info.h"

namespace quillon {

void TVersionInfo::LoadFromPropertySet(IPropertySet& propertySet, IVersionInformation& container) {
  const std::string typeName = propertySet.TypeName();
  std::vector<std::pair<std::string, std::string>> properties;
  // Another type's values are never read: the pairs form refuses it.
  if (typeName == TKWWin32VersionNumberPropertySetObject::GetTypeName() ||
      typeName == TKWWin32VersionInfoPropertySet::GetTypeName()) {
    TStringList names;
    names.SetCommaText(propertySet.GetPropertyList());
    for (const std::string& name : names) {
      if (name == "ObjectID" || name == "Name") continue;
      properties.emplace_back(name, propertySet.GetPropertyAsString(name, false));
    }
  }
  LoadFromPropertySet(typeName, properties, container);
}

}  // namespace quillon
