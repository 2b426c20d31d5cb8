/*
 * Holds the fixed knowledge about NDoc's documenters: how the command line, the page and the
 * published lists name them, and which properties they accept. Both tables are indexed by the
 * TDocumenter value, so the enumerators, the rows of kDocumenters and the name lists must stay in
 * step. The name lists are put together once, from two shared runs of names and names particular
 * to a documenter, and are then handed out by reference. Their order counts, because the NDoc
 * action appends missing names to its own lists in that order.
 */
#include "plugins/dotnet/ndoc/ndoc_documenters.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace quillon {

namespace {

// The names of one documenter: command follows -documenter= on the command line, entry is the text
// shown on the page, and list is the name under which the action publishes its properties. An
// empty command means that no switch is written.
struct TDocumenterRow {
  const char* command;
  const char* entry;
  const char* list;
};

// Row n belongs to the enumerator with value n, so a new documenter needs its row at the matching
// place and a larger array size, here and in the action's props_. A row left out without shrinking
// the size would leave null pointers, which the functions below would turn into strings.
constexpr std::array<TDocumenterRow, 9> kDocumenters = {{
    {"", "<unspecified>", ""},
    {"HtmlHelp2", "HTML Help 2", "HtmlHelp2Props"},
    {"JavaDoc", "JavaDoc", "JavaDocProps"},
    {"LaTeX", "LaTeX", "LaTeXProps"},
    {"LinearHtml", "LinearHtml", "LinearHtmlProps"},
    {"MSDN", "MSDN", "MSDNProps"},
    {"MSDN_2003", "MSDN 2003", "MSDN2003Props"},
    {"XML", "XML", "XMLProps"},
    {"VS.NET_2003", "VS.NET 2003", "VSDotNet2003Props"},
}};

using TNames = std::initializer_list<const char*>;

// The run of names most documenters share.
constexpr TNames kCommon = {"ShowMissingSummaries",
                            "ShowMissingRemarks",
                            "ShowMissingParams",
                            "ShowMissingReturns",
                            "ShowMissingValues",
                            "DocumentInternals",
                            "DocumentProtected",
                            "DocumentPrivates",
                            "DocumentProtectedInternalAsProtected",
                            "DocumentEmptyNamespaces",
                            "IncludeAssemblyVersion",
                            "CopyrightText",
                            "CopyrightHref",
                            "ReferencesPath",
                            "SkipNamespacesWithoutSummaries",
                            "UseNamespaceDocSummaries",
                            "AutoPropertyBackerSummaries",
                            "AutoDocumentConstructors",
                            "DocumentAttributes",
                            "ShowTypeIdInAttributes",
                            "DocumentedAttributes",
                            "GetExternalSummaries",
                            "EditorBrowsableFilter",
                            "UseNDocXmlFile"};
// The run of names of the newer documenters.
constexpr TNames kNewer = {"DocumentInheritedMembers",
                           "DocumentInheritedFrameworkMembers",
                           "DocumentExplicitInterfaceImplementations",
                           "DocumentSealedProtected",
                           "AssemblyVersionInfo",
                           "FeedbackEmailAddress",
                           "Preliminary",
                           "SdkDocVersion",
                           "SdkDocLanguage",
                           "DocumentInheritedAttributes",
                           "IncludeDefaultThreadSafety",
                           "StaticMembersDefaultToSafe",
                           "InstanceMembersDefaultToSafe",
                           "CleanIntermediates"};

// Collects names in the order they are added and keeps the first of any duplicates, so that a
// shared run can be combined with a list that repeats some of its names.
class TNameListBuilder {
 public:
  // The optional except leaves out one name of the run, for a documenter that takes a shared run
  // but for a single entry.
  TNameListBuilder& Add(TNames names, const char* except = nullptr) {
    for (const char* name : names) {
      // Converting to std::string compares the characters; comparing the two pointers would depend
      // on where the literals are stored.
      if (except && std::string(name) == except) continue;
      // A linear search keeps the insertion order without a second container, and the lists are
      // short and built once. It also compares text, since the elements are strings.
      if (std::find(names_.begin(), names_.end(), name) == names_.end()) names_.emplace_back(name);
    }
    return *this;
  }
  // Moves the names out and so empties the builder; it is meant as the last call of a chain.
  std::vector<std::string> Take() { return std::move(names_); }

 private:
  std::vector<std::string> names_;
};

// Builds one list per row of kDocumenters. docDefault gets no assignment, so its list stays empty.
// Keep the names spelled as they are: they go onto the command line and are compared with the
// names in stored lines, so a respelled name would be appended as a new entry beside the old one.
std::vector<std::vector<std::string>> BuildNameLists() {
  std::vector<std::vector<std::string>> lists(kDocumenters.size());
  lists[docHtmlHelp2] = TNameListBuilder()
                            .Add({"CharacterSet", "LangID", "DeleteCHM", "AugmentXmlDataIslands",
                                  "RegisterTitleWithNamespace", "ParentCollectionNamespace",
                                  "RegisterTitleAsCollection", "OutputDirectory", "HtmlHelpName", "IncludeFavorites",
                                  "Title", "SplitTOCs", "DefaulTOC", "IncludeHierarchy", "ShowVisualBasic",
                                  "RootPageContainsNamespaces", "SortTOCByNamespace", "OutputTarget", "HeaderHtml",
                                  "FooterHtml", "FilesToInclude", "LinkToSdkDocVersion"})
                            .Add(kCommon)
                            .Take();
  // OutputFile comes first, followed by both shared runs in full: 1 + 24 + 14 gives 39 names.
  lists[docXML] = TNameListBuilder().Add({"OutputFile"}).Add(kCommon).Add(kNewer).Take();
  // Four names stand between the two shared runs, so the runs are added by separate calls to keep
  // that order.
  lists[docLaTeX] = TNameListBuilder()
                        .Add({"Title", "OutputDirectory"})
                        .Add(kCommon)
                        .Add({"TextFileFullName", "TexFileBaseName", "LatexCompiler", "TexFileFullPath"})
                        .Add(kNewer)
                        .Take();
  lists[docMSDN] = TNameListBuilder()
                       .Add({"OutputDirectory", "TextFileFullName", "TexFileBaseName", "LatexCompiler",
                             "TexFileFullPath"})
                       .Add(kCommon)
                       .Add({"HtmlHelpName", "Title", "ShowVisualBasic", "OutputTarget", "SdkLinksOnWeb",
                             "IncludeFavorites", "RootPageTOCName", "RootPageFileName", "RootPageContainsNamespaces",
                             "BinaryTOC", "HeaderHtml", "FooterHtml", "FilesToInclude",
                             "AdditionalContentResourceDirectory", "ExtensibilityStylesheet", "LangID"})
                       .Add(kNewer)
                       .Take();
  // Written out in full because it mixes names of both runs in an order of its own. It also lacks
  // three names of kCommon: IncludeAssemblyVersion, ReferencesPath and GetExternalSummaries.
  // Adding kCommon here would bring them in.
  lists[docMSDN2003] =
      TNameListBuilder()
          .Add({"OutputDirectory", "HtmlHelpName", "Title", "OutputTarget", "SdkLinksOnWeb", "IncludeFavorites",
                "RootPageTOCName", "RootPageFileName", "RootPageContainsNamespaces", "BinaryTOC", "HeaderHtml",
                "FooterHtml", "FilesToInclude", "AdditionalContentResourceDirectory", "ExtensibilityStylesheet",
                "LangID", "ShowMissingSummaries", "ShowMissingRemarks", "ShowMissingParams", "ShowMissingReturns",
                "ShowMissingValues", "DocumentInheritedMembers", "DocumentInheritedFrameworkMembers",
                "DocumentExplicitInterfaceImplementations", "DocumentInternals", "DocumentProtected",
                "DocumentSealedProtected", "DocumentPrivates", "DocumentProtectedInternalAsProtected",
                "DocumentEmptyNamespaces", "SkipNamespacesWithoutSummaries", "EditorBrowsableFilter",
                "AssemblyVersionInfo", "CopyrightText", "CopyrightHref", "FeedbackEmailAddress",
                "UseNamespaceDocSummaries", "AutoPropertyBackerSummaries", "AutoDocumentConstructors", "Preliminary",
                "SdkDocVersion", "SdkDocLanguage", "DocumentAttributes", "DocumentInheritedAttributes",
                "ShowTypeIdInAttributes", "DocumentedAttributes", "IncludeDefaultThreadSafety",
                "StaticMembersDefaultToSafe", "InstanceMembersDefaultToSafe", "UseNDocXmlFile", "CleanIntermediates"})
          .Take();
  // The last group repeats AutoPropertyBackerSummaries and AutoDocumentConstructors from kCommon.
  // Add drops the repeats, so both keep their earlier place and the group's 12 names add 10.
  lists[docLinearHtml] = TNameListBuilder()
                             .Add({"IncludeTypeMemberDetails", "OutputDirectory", "MethodParametersInTable",
                                   "TypeIncludeRegexp", "NamespaceExcludeRegexp", "Title", "IncludeHierarchy",
                                   "SortTOCByNamespace", "HeaderHtml", "FooterHtml", "FilesToInclude"})
                             .Add(kCommon)
                             .Add({"DocumentExplicitInterfaceImplementations", "DocumentSealedProtected",
                                   "AssemblyVersionInfo", "AutoPropertyBackerSummaries", "AutoDocumentConstructors",
                                   "SdkDocVersion", "SdkDocLanguage", "DocumentInheritedAttributes",
                                   "IncludeDefaultThreadSafety", "StaticMembersDefaultToSafe",
                                   "InstanceMembersDefaultToSafe", "CleanIntermediates"})
                             .Take();
  // Takes 13 of the 14 names in kNewer, leaving out AssemblyVersionInfo.
  lists[docJavaDoc] = TNameListBuilder()
                          .Add({"OutputDirectory", "HtmlHelpName", "IncludeFavorites", "Title", "SplitTOCs",
                                "DefaulTOC", "IncludeHierarchy", "ShowVisualBasic", "RootPageContainsNamespaces",
                                "SortTOCByNamespace", "OutputTarget", "HeaderHtml", "FooterHtml", "FilesToInclude",
                                "LinkToSdkDocVersion"})
                          .Add(kCommon)
                          .Add(kNewer, "AssemblyVersionInfo")
                          .Take();
  // Contains the names of both shared runs, but scattered in an order of its own, so it is written
  // out. A name added to kCommon or kNewer must be added here by hand if this documenter accepts
  // it; the same goes for docMSDN2003.
  lists[docVSDotNet2003] =
      TNameListBuilder()
          .Add({"OutputDirectory", "HtmlHelpName", "Title", "IncludeHierarchy", "RegisterTitleWithNamespace",
                "CollectionNamespace", "RegisterTitleAsCollection", "GenerateCollectionFiles", "PlugInNamespace",
                "CollectionTOCStyle", "LinkToSdkDocVersion", "CharacterSet", "LangID", "BuildSeparateIndexFile",
                "DocSetList", "Version", "CreateFullTextIndex", "IncludeDefaultStopWordList",
                "UseHelpNamespaceMappingFile", "HeaderHtml", "FooterHtml", "OmitSyntaxSection", "IntroductionPage",
                "AboutPageInfo", "EmptyIndexTermPage", "NavFailPage", "AboutPageIconPage",
                "AdditionalContentResourceDirectory", "ExtensibilityStylesheet", "ShowMissingSummaries",
                "ShowMissingRemarks", "ShowMissingParams", "ShowMissingReturns", "ShowMissingValues",
                "DocumentExplicitInterfaceImplementations", "DocumentInternals", "DocumentProtected",
                "DocumentSealedProtected", "DocumentPrivates", "DocumentProtectedInternalAsProtected",
                "DocumentEmptyNamespaces", "SkipNamespacesWithoutSummaries", "EditorBrowsableFilter",
                "IncludeAssemblyVersion", "CopyrightText", "CopyrightHref", "ReferencesPath", "FeedbackEmailAddress",
                "UseNamespaceDocSummaries", "AutoPropertyBackerSummaries", "AutoDocumentConstructors",
                "GetExternalSummaries", "Preliminary", "UseNDocXmlFile", "CleanIntermediates", "DocumentAttributes",
                "ShowTypeIdInAttributes", "DocumentedAttributes", "InheritPlatformSupport", "DefaultOSSupport",
                "SupportCompactFrameworkByDefault", "SupportMONOFrameworkByDefault", "AdditionalFrameworkList",
                "AdditionalOSList", "AssemblyVersionInfo", "DocumentInheritedAttributes",
                "DocumentInheritedFrameworkMembers", "DocumentInheritedMembers", "IncludeDefaultThreadSafety",
                "InstanceMembersDefaultToSafe", "SdkDocLanguage", "SdkDocVersion", "StaticMembersDefaultToSafe"})
          .Take();
  return lists;
}

}  // namespace

// This lookup and the two after it index the table with at(), so a value outside the nine rows
// raises std::out_of_range.
std::string DocumenterCommandName(TDocumenter documenter) { return kDocumenters.at(documenter).command; }
std::string DocumenterPageEntry(TDocumenter documenter) { return kDocumenters.at(documenter).entry; }
std::string DocumenterListName(TDocumenter documenter) { return kDocumenters.at(documenter).list; }

// Finds the row whose page text equals the entry exactly, case included, and turns its index back
// into the enumerator. "<unspecified>" is a match too and gives docDefault with true. Without a
// match the result is false and documenter keeps its old value, so callers must test the result.
bool DocumenterFromPageEntry(const std::string& entry, TDocumenter& documenter) {
  for (std::size_t i = 0; i < kDocumenters.size(); ++i) {
    if (entry == kDocumenters[i].entry) {
      documenter = static_cast<TDocumenter>(i);
      return true;
    }
  }
  return false;
}

// The lists are built on the first call, which C++ guards against concurrent callers, and live
// until the program ends, so the returned reference may be kept. docDefault gives an empty list; a
// value outside the table raises std::out_of_range.
const std::vector<std::string>& DocumenterPropertyNames(TDocumenter documenter) {
  static const std::vector<std::vector<std::string>> lists = BuildNameLists();
  return lists.at(documenter);
}

}  // namespace quillon
