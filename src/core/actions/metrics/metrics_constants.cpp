/*
 * Fills the metrics registry with a fixed table of categories and their metrics. Each Register
 * call adds one category and then its metrics, all with the same value type.
 */
#include "core/actions/metrics/metrics_constants.h"

#include <initializer_list>
#include <string>

#include "core/actions/metrics/metrics_registry.h"

namespace quillon {
namespace {

void Register(IKWMetricsRegistry& registry, const std::string& category, TKWMetricsValueType type,
              std::initializer_list<const char*> metrics) {
  registry.RegisterCategory(category);
  for (const char* metric : metrics) registry.RegisterMetric(category, metric, type);
}

}  // namespace

void RegisterMetrics() {
  IKWMetricsRegistry& r = *KWMetricsRegistry();
  Register(r, "Build_Duration", vtString, {"BuildDuration"});
  Register(r, "Compiler", vtInteger, {"Hints", "Warnings", "Errors", "Lines"});
  // "Warnings" and "Errors" also stand under "Compiler". Metrics are kept per category, so both
  // entries exist, while the constants mnWarnings and mnErrors are registered again with the same
  // text.
  Register(r, "Help_Compilers", vtInteger,
           {"Warnings", "Topics", "Graphics", "Notes", "Local_Links", "Internet_Links", "File_Size", "Keywords",
            "Files_Indexed", "Files_Skipped", "Files_Filtered", "Files_Downloaded", "Unique_Words", "Total_Words",
            "Ave_Unique_Words_Per_Page", "Ave_Words_Per_Page", "Errors", "Total_Bytes"});
  Register(r, "Unit_Tests", vtInteger, {"Tests_Successful", "Tests_Failed", "Tests_Not_Run", "Tests_Run_Time"});
  Register(r, "Static_Analysis", vtInteger, {"Messages"});
  // With no metrics the loop in Register does nothing, so the category and its constant
  // mcVariables exist only because Register adds the category by a call of its own.
  Register(r, "Variables", vtInteger, {});
  Register(r, "Artifacts", vtString,
           {"File", "Folder", "URL", "Installer", "Exe_File", "Zip_File", "Rar_File", "Jar_File", "War_File",
            "Html_File", "Txt_File"});
  Register(r, "Build_Info", vtString, {"Custom_Message", "Build_Version", "Download_Url", "Website"});
}

}  // namespace quillon
