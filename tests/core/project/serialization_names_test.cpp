// Every engine class that project files name outside the action types is found by its name,
// its further names and its former class name, and is written under its name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/actions/action_script.h"
#include "core/actions/lists/list_object.h"
#include "core/actions/lists/list_registry.h"
#include "core/actions/output_monitor.h"
#include "core/actions/root_action.h"
#include "core/ioc/core_ioc.h"
#include "core/ioc/ioc_exceptions.h"
#include "core/project/target.h"
#include "core/project/target_collection.h"
#include "core/project/target_dependency.h"
#include "core/project/target_parameter.h"
#include "core/serialization/serialization_registry.h"
#include "core/variables/filesets/fileset_filter_list.h"
#include "core/variables/filesets/fileset_filters.h"
#include "core/variables/filesets/fileset_object.h"
#include "core/variables/filesets/fileset_pattern.h"
#include "core/variables/namespace.h"
#include "core/variables/propertysets/property_set_registry.h"
#include "core/variables/propertysets/version_property_sets.h"
#include "core/variables/target_param_values.h"
#include "core/variables/variable.h"

namespace quillon {
namespace {

// One row of the table below. The class is held as a function to call, not as a ready pointer, so
// building the table asks no class for its info; that happens in the test body, after the
// registrations have run.
struct NameCase {
  const char* name;
  const TClassInfo* (*cls)();
  // May be empty, in which case the alias loop checks nothing for the row.
  std::vector<std::string> aliases;
  // Null where the row has no former class name to check; the test then skips that lookup.
  const char* formerClassName;
};

// Gives every class the same function type, so that a row can hold Info<TTarget> or
// Info<TVariable> alike. It returns the address of the object StaticClass refers to, and the test
// compares such addresses, so a lookup must yield that same object and not an equal one.
template <class C>
const TClassInfo* Info() {
  return &C::StaticClass();
}

// Units register their service types beside their classes; a second registration of those
// raises, which is no concern here.
template <class F>
void Tolerant(F registration) {
  // Just EIoCException is swallowed; any other exception still leaves the suite's set-up and fails
  // it. When a registration raises, the statements after the raising one in that function do not
  // run, so the classes it covers must be registered before that point or by the earlier call.
  try {
    registration();
  } catch (const EIoCException&) {
  }
}

class SerializationNames : public ::testing::TestWithParam<NameCase> {
 protected:
  // Runs once before the first row, since lookups by name depend on the registrations. Each call
  // has its own Tolerant, so one that raises does not keep the next ones from running.
  static void SetUpTestSuite() {
    Tolerant(RegisterTargetTypes);
    Tolerant(RegisterTargetDependencyTypes);
    Tolerant(RegisterTargetParamValueTypes);
    Tolerant(RegisterVariableTypes);
    Tolerant(RegisterNamespaceTypes);
    Tolerant(RegisterFileSetObjectTypes);
    Tolerant(RegisterFileSetPatternTypes);
    Tolerant(RegisterFileSetFilterTypes);
    Tolerant(RegisterPropertySetRegistryTypes);
    Tolerant(RegisterListObjectTypes);
    Tolerant(RegisterRootAction);
    Tolerant(RegisterActionScriptTypes);
    Tolerant(output_monitor_impl::RegisterTypes);
  }
};

// Runs once per table row and checks both directions: from each name to the class, and from the
// class back to its one written name.
TEST_P(SerializationNames, FoundByEveryNameAndWrittenUnderItsOwn) {
  const NameCase& c = GetParam();
  const TClassInfo* cls = c.cls();
  EXPECT_EQ(TSerializationRegistry::FindClass(c.name), cls);
  // Lookup must ignore letter case: "target.arg" is also asked for as "TARGET.ARG".
  EXPECT_EQ(TSerializationRegistry::FindClass(UpperAscii(c.name)), cls);
  for (const std::string& alias : c.aliases) EXPECT_EQ(TSerializationRegistry::FindClass(alias), cls) << alias;
  // An alias must not win here: TTarget is also found as "actionlist", yet the name to write has
  // to be "target".
  EXPECT_EQ(TSerializationRegistry::FindSerializeName(*cls), c.name);
  EXPECT_EQ(TSerializationRegistry::FindClassByClassName(cls->Name()), cls);
  // Class names go through a lookup of their own, apart from the serialization names above, and a
  // former class name must lead to the present class.
  if (c.formerClassName) {
    EXPECT_EQ(TSerializationRegistry::FindClassByClassName(c.formerClassName), cls);
  }
}

// A class added to the table needs its registration function called in SetUpTestSuite too, or its
// lookups find nothing.
INSTANTIATE_TEST_SUITE_P(
    Engine, SerializationNames,
    ::testing::Values(
        NameCase{"targets", Info<TTargetCollection>, {"actionlists"}, "TKWActionListCollection"},
        NameCase{"target", Info<TTarget>, {"actionlist", "Target", "TARGET"}, "TKWActionList"},
        NameCase{"target.args", Info<TTargetParametersCollection>, {"actionlist.parameters"},
                 "TKWActionListParametersCollection"},
        NameCase{"target.arg", Info<TTargetParameter>, {}, "TKWActionListParameter"},
        NameCase{"target.argvalues", Info<TTargetParamValueList>, {}, nullptr},
        NameCase{"target.argvalue", Info<TTargetParamValue>, {}, nullptr},
        NameCase{"target.dependencies", Info<TTargetDependencies>, {}, nullptr},
        NameCase{"target.dependency", Info<TTargetDependency>, {}, nullptr},
        NameCase{"variables", Info<TVariableNamespace>, {}, nullptr},
        NameCase{"variable", Info<TVariable>, {}, "TKWVariable"},
        NameCase{"fileset", Info<TKWFileSetObject>, {}, nullptr},
        NameCase{"fileset.patternlist", Info<TKWFileSetPatternList>, {}, nullptr},
        NameCase{"fileset.pattern", Info<TKWFileSetPattern>, {}, nullptr},
        NameCase{"fileset.filterlist", Info<TKWFileSetFilterList>, {}, nullptr},
        NameCase{"fileset.filter.attribs", Info<TKWFileSetFilterAttribs>, {}, nullptr},
        NameCase{"fileset.filter.contains", Info<TKWFileSetFilterContains>, {}, nullptr},
        NameCase{"fileset.filter.date", Info<TKWFileSetFilterDate>, {}, nullptr},
        NameCase{"fileset.filter.pathcontains", Info<TKWFileSetFilterPathContains>, {}, nullptr},
        NameCase{"fileset.filter.size", Info<TKWFileSetFilterSize>, {}, nullptr},
        NameCase{"propertyset.win32.info", Info<TKWWin32VersionInfoPropertySet>, {}, nullptr},
        NameCase{"propertyset.win32.numbers", Info<TKWWin32VersionNumberPropertySetObject>, {}, nullptr},
        NameCase{"propertyset.dotnet.info", Info<TKWDotNetVersionInfoPropertySetObject>, {}, nullptr},
        NameCase{"propertyset.dotnet.numbers", Info<TKWDotNetVersionNumberPropertySetObject>, {}, nullptr},
        NameCase{"list", Info<TKWListObject>, {}, nullptr},
        NameCase{"rootaction", Info<TRootAction>, {}, "TKWAction"},
        NameCase{"action.script", Info<TBuildScript>, {}, nullptr},
        NameCase{"action.outputmonitor", Info<TKWActionOutputMonitor>, {}, nullptr}),
    [](const ::testing::TestParamInfo<NameCase>& info) {
      // GoogleTest accepts just letters, digits and underscores in a parameter's test name, so
      // "fileset.filter.date" becomes "fileset_filter_date". The results must also differ from
      // each other, so two rows may not have names that differ solely in a dot against an
      // underscore.
      std::string name;
      for (char ch : std::string(info.param.name)) name += (ch == '.') ? '_' : ch;
      return name;
    });

}  // namespace
}  // namespace quillon
