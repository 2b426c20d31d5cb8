/*
 * Supplies starting texts for event scripts from one XML document that is parsed once and shared
 * by the process. The provider object owns the parsed document and answers each lookup by walking
 * its tree. A mutex-guarded state holds the current provider and the folder to load from. Changing
 * the folder or releasing the provider only drops the shared reference, so the next request parses
 * the file again, while callers still holding the old provider can go on using it.
 */
#include "core/actions/default_action_scripts.h"

#include <mutex>
#include <string_view>

#include "core/utils/path_utils.h"
#include "core/xml/xml_document.h"

namespace quillon {

namespace {

constexpr std::string_view kFileName = "DefaultActionScripts.xml";

// An element in a namespace does not match, so a file whose root declares a default xmlns gives
// empty text for every lookup.
bool IsElement(TXmlNode node, std::string_view name) {
  return node.NodeType() == TXmlNodeType::Element && node.NamespaceURI().empty() && node.NodeName() == name;
}

bool HasAttributeValue(TXmlNode node, std::string_view attribute, std::string_view value) {
  return node.HasAttribute(attribute) && node.GetAttribute(attribute) == value;
}

// The first child element of that name whose attribute holds value, in document order.
TXmlNode FindChild(TXmlNode parent, std::string_view name, std::string_view attribute, std::string_view value) {
  for (TXmlNode child = parent.FirstChild(); child; child = child.NextSibling()) {
    if (IsElement(child, name) && HasAttributeValue(child, attribute, value)) return child;
  }
  return {};
}

struct ProviderState {
  std::mutex lock;
  std::string folder;
  std::shared_ptr<IKWDefaultActionScriptProvider> provider;
};

// A function-local static is built on first use and its construction is thread-safe, so no
// start-up order has to be kept.
ProviderState& State() {
  static ProviderState state;
  return state;
}

}  // namespace

TKWDefaultActionScriptProvider::TKWDefaultActionScriptProvider(const std::string& fileName)
    : FXMLDoc(std::make_unique<TXmlDocument>()) {
  if (!FXMLDoc->Load(fileName)) {
    throw EXMLError("Error loading " + std::string(kFileName) + " : " + FXMLDoc->ParseError().reason);
  }
}

TKWDefaultActionScriptProvider::~TKWDefaultActionScriptProvider() = default;

std::string TKWDefaultActionScriptProvider::GetDefaultScript(const std::string& language,
                                                             const std::string& actionType,
                                                             const std::string& scriptName) {
  // Walking the tree instead of building a query keeps quotes and brackets in the names from
  // changing what is looked up. The first match at each level decides, as a query's first
  // node in document order would.
  TXmlNode root = FXMLDoc->DocumentElement();
  if (!root || !IsElement(root, "defaultscripts")) return {};
  for (TXmlNode scripts = root.FirstChild(); scripts; scripts = scripts.NextSibling()) {
    if (!IsElement(scripts, "scripts") || !HasAttributeValue(scripts, "language", language)) continue;
    for (TXmlNode action = scripts.FirstChild(); action; action = action.NextSibling()) {
      if (!IsElement(action, "action") || !HasAttributeValue(action, "type", actionType)) continue;
      TXmlNode script = FindChild(action, "script", "name", scriptName);
      // An action element without the script does not end the search: a later one of the same
      // type, even under another scripts element of that language, can still supply it.
      if (!script) continue;
      for (TXmlNode child = script.FirstChild(); child; child = child.NextSibling()) {
        if (child.NodeType() == TXmlNodeType::CData) return child.Text();
      }
      // A matching script element without a CDATA section ends the search with empty text;
      // ordinary text inside it is not used.
      return {};
    }
  }
  return {};
}

std::shared_ptr<IKWDefaultActionScriptProvider> KWDefaultActionScriptProvider() {
  ProviderState& s = State();
  std::lock_guard guard(s.lock);
  if (!s.provider) {
    const std::string folder = s.folder.empty() ? TPathUtils::GetAppDataPath() : s.folder;
    std::string fileName = folder;
    if (!fileName.empty() && fileName.back() != '/') fileName += '/';
    fileName += kFileName;
    // Loading happens under the lock, so callers arriving together wait and share one provider.
    s.provider = std::make_shared<TKWDefaultActionScriptProvider>(fileName);
  }
  return s.provider;
}

void SetDefaultActionScriptsFolder(const std::string& folder) {
  ProviderState& s = State();
  std::lock_guard guard(s.lock);
  s.folder = folder;
  s.provider.reset();
}

void ReleaseDefaultActionScriptProvider() {
  ProviderState& s = State();
  std::lock_guard guard(s.lock);
  s.provider.reset();
}

}  // namespace quillon
