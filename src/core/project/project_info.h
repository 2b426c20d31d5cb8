// One user's side of a project, kept beside the project file (".tqpInf"): watches, collapsed
// tree nodes, values actions and property sets keep between runs, persistent variables and
// facts about the last run. Older projects' ".kwv" and ".kwd" files are read once to upgrade.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/base/datetime.h"
#include "core/project/named_values.h"
#include "core/utils/crypto_utils.h"

namespace quillon {

class IVariableNameSpace;
class TStringList;

class TKWProjectInfo {
 public:
  TKWProjectInfo() = default;
  explicit TKWProjectInfo(const std::string& projectFileName) { SetProjectFilename(projectFileName); }

  // The info file becomes the project file's name with ".tqpInf"; empty for an empty name.
  void SetProjectFilename(const std::string& projectFileName);
  const std::string& GetProjectInfoFilename() const { return FFileName; }

  // Reads the ".tqpInf" file; without one, and with attemptUpgrade, the old side files.
  // A damaged ".tqpInf" raises Exception naming the file and the reason.
  void Load(bool attemptUpgrade);
  // Nothing happens without a file name. Names that cannot be XML element names are left
  // out of the file, which is written all the same; then Exception names them.
  void Save();
  bool GetModified() const { return FModified; }

  void GetWatchesList(TStringList& list) const;
  void SetWatchesList(const TStringList& list);
  void GetCollapsedNodeStates(TStringList& list) const;
  void SetCollapsedNodeStates(const TStringList& list);

  void ActionPersistValue(const std::string& actionID, const std::string& name, const std::string& value);
  std::string ActionRetrieveValue(const std::string& actionID, const std::string& name) const;
  void ActionClearPersistValues(const std::string& actionID);
  void PropertySetPersistValue(const std::string& propertySet, const std::string& name, const std::string& value);
  std::string PropertySetRetrieveValue(const std::string& propertySet, const std::string& name) const;
  void PropertySetClearValues(const std::string& propertySet);
  bool PropertySetSectionExists(const std::string& propertySet) const;
  void PropertySetGetNames(const std::string& propertySet, TStringList& names) const;

  bool PersistentVariableExists(const std::string& name) const { return FVariables.Contains(name); }
  std::string GetPersistentVariableValue(const std::string& name) const { return FVariables.Get(name); }
  void SetPersistentVariableValue(const std::string& name, const std::string& value);
  void ClearPersistentVariables();
  // Stored values into the namespace's persistent project variables, passwords deciphered.
  void LoadPersistentVariables(TCryptoAlgorithm algorithm, const std::shared_ptr<IVariableNameSpace>& nameSpace);
  // The namespace's persistent values replace the stored ones, passwords enciphered.
  void SavePersistentVariables(TCryptoAlgorithm algorithm, const std::shared_ptr<IVariableNameSpace>& nameSpace);
  // Adds or replaces stored values from the namespace, passwords enciphered, removing none.
  void UpdatePersistentVariables(TCryptoAlgorithm algorithm, const std::shared_ptr<IVariableNameSpace>& nameSpace);

  // The build ID is not kept.
  void ApplyProjectProperties(const std::string& author, const std::string& notes, TDateTime lastBuildStart,
                              TDateTime lastBuildRun, bool lastBuildState, const std::string& lastBuildID);
  const std::string& GetProjectAuthor() const { return FProjectAuthor; }
  const std::string& GetProjectNotes() const { return FProjectNotes; }
  TDateTime GetLastBuildStart() const { return FLastBuildStart; }
  TDateTime GetLastBuildRun() const { return FLastBuildRun; }
  bool GetLastBuildState() const { return FLastBuildState; }

 private:
  void LoadInfoFile(const std::string& text);
  void LoadOldVariables(const std::string& fileName);
  void LoadOldValues(const std::string& fileName);
  // Persists every persistent variable that has a text value.
  void StoreVariables(TCryptoAlgorithm algorithm, const std::shared_ptr<IVariableNameSpace>& nameSpace);

  std::string FFileName;
  std::string FProjectFileName;  // the old side files lie beside it
  std::vector<std::string> FWatches;
  std::string FCollapsedNodes;
  TNamedSections FActionValues;
  TNamedSections FPropertySetValues;
  TNamedValues FVariables;
  std::string FProjectAuthor;
  std::string FProjectNotes;
  TDateTime FLastBuildStart = 0;
  TDateTime FLastBuildRun = 0;
  bool FLastBuildState = false;
  bool FModified = false;
};

}  // namespace quillon
