// The objects of the CI server's context tree below the build: what each holds, how it reads
// its element of the context file, and the member names scripts reach it by.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/base/datetime.h"
#include "core/scripting/meridian/meridian_context_base.h"
#include "core/xml/xml_document.h"

namespace quillon {

// Declares the two overrides that each scriptable class defines in the source file. It switches to
// protected and then back to public, so whatever follows it in a class is public without a further
// label. It is undefined at the end of this header.
#define QUILLON_MERIDIAN_SCRIPT_MEMBERS                                                       \
 protected:                                                                                   \
  DISPID GetIDOfName(std::string_view name) override;                                         \
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override; \
                                                                                              \
 public:

// Filled from the "project" element of a build. Its id is text, unlike the number that a build has
// as its id.
class TKWMeridianContextProject : public TFMeridianContextBase {
  QUILLON_MERIDIAN_SCRIPT_MEMBERS
  using TFMeridianContextBase::TFMeridianContextBase;
  const std::string& GetID() const { return id_; }
  const std::string& GetName() const { return name_; }
  const std::string& GetSlug() const { return slug_; }
  bool LoadFromElement(TXmlNode element);

 private:
  // Empty until loaded; the getters return references into this object, which are valid only as
  // long as it lives.
  std::string id_, name_, slug_;
};

// One of two views of the same four numbers. It names the third one build and the fourth one
// revision.
class TKWMeridianContextVersionDotNet : public TFMeridianContextBase {
  QUILLON_MERIDIAN_SCRIPT_MEMBERS
  using TFMeridianContextBase::TFMeridianContextBase;
  void Init(int major, int minor, int build, int revision);
  int GetMajor() const { return major_; }
  int GetMinor() const { return minor_; }
  int GetBuild() const { return build_; }
  int GetRevision() const { return revision_; }

 private:
  // All zero until Init is called, which is also what a version text with more than four parts
  // gives.
  int major_ = 0, minor_ = 0, build_ = 0, revision_ = 0;
};

// The other view of the four numbers: the third is the release and the fourth the build, so
// GetBuild returns a different part than in the .NET class.
class TKWMeridianContextVersionWindows : public TFMeridianContextBase {
  QUILLON_MERIDIAN_SCRIPT_MEMBERS
  using TFMeridianContextBase::TFMeridianContextBase;
  void Init(int major, int minor, int release, int build);
  int GetMajor() const { return major_; }
  int GetMinor() const { return minor_; }
  int GetRelease() const { return release_; }
  int GetBuild() const { return build_; }

 private:
  int major_ = 0, minor_ = 0, release_ = 0, build_ = 0;
};

// Holds no numbers itself. It splits a version text and keeps its two views in step, so both
// should be changed through SetVersionString and not one by one.
class TKWMeridianContextVersion : public TFMeridianContextBase {
  QUILLON_MERIDIAN_SCRIPT_MEMBERS
  explicit TKWMeridianContextVersion(TContextMinorVersion minorVersion);
  // Up to four "."-separated decimal parts (missing ones 0, a part that is no number 0); any
  // other count of parts gives zeros.
  void SetVersionString(std::string_view text);
  const std::shared_ptr<TKWMeridianContextVersionDotNet>& GetDotNet() const { return dotNet_; }
  const std::shared_ptr<TKWMeridianContextVersionWindows>& GetWindows() const { return windows_; }

 private:
  // Set in the constructor and not replaced afterwards. SetVersionString changes the objects in
  // place, so a caller that holds one sees the new numbers.
  std::shared_ptr<TKWMeridianContextVersionDotNet> dotNet_;
  std::shared_ptr<TKWMeridianContextVersionWindows> windows_;
};

// One file of a change set.
class TKWMeridianContextFile : public TFMeridianContextBase {
  QUILLON_MERIDIAN_SCRIPT_MEMBERS
  using TFMeridianContextBase::TFMeridianContextBase;
  const std::string& GetAction() const { return action_; }
  const std::string& GetActionName() const { return actionName_; }
  const std::string& GetChangeSetID() const { return changeSetID_; }
  TDateTime GetDate() const { return date_; }
  const std::string& GetFilename() const { return filename_; }
  const std::string& GetRelativePath() const { return relativePath_; }
  const std::string& GetRelativePathToFile() const { return relativePathToFile_; }
  const std::string& GetRepositoryPath() const { return repositoryPath_; }
  const std::string& GetVersion() const { return version_; }
  // Always returns true; fields are set from the element whatever it contains.
  bool LoadFromElement(TXmlNode element);

 private:
  std::string changeSetID_, filename_, relativePath_, relativePathToFile_, repositoryPath_, action_, actionName_,
      version_;
  // Stays 0 until an element has been loaded.
  TDateTime date_ = 0;
};

// One issue attached to a change set, with its texts kept as they stand in the element.
class TKWMeridianContextIssue : public TFMeridianContextBase {
  QUILLON_MERIDIAN_SCRIPT_MEMBERS
  using TFMeridianContextBase::TFMeridianContextBase;
  const std::string& GetName() const { return name_; }
  const std::string& GetParams() const { return params_; }
  const std::string& GetURL() const { return url_; }
  const std::string& GetUserFullname() const { return userFullname_; }
  const std::string& GetUserName() const { return userName_; }
  bool LoadFromElement(TXmlNode element);

 private:
  std::string url_, name_, userName_, userFullname_, params_;
};

// Keeps two names for a branch, since the element gives the name and the display name separately.
class TKWMeridianContextBranch : public TFMeridianContextBase {
  QUILLON_MERIDIAN_SCRIPT_MEMBERS
  using TFMeridianContextBase::TFMeridianContextBase;
  const std::string& GetBranchName() const { return branchName_; }
  const std::string& GetDisplayName() const { return displayName_; }
  bool LoadFromElement(TXmlNode element);

 private:
  std::string branchName_, displayName_;
};

// The repository of a change set. The build repositories further down are a separate class with
// more fields.
class TKWMeridianContextRepository : public TFMeridianContextBase {
  QUILLON_MERIDIAN_SCRIPT_MEMBERS
  using TFMeridianContextBase::TFMeridianContextBase;
  const std::string& GetName() const { return repoName_; }
  bool LoadFromElement(TXmlNode element);

 private:
  std::string repoName_;
};

// The user of a change set. The full name is read from its own element and is not put together
// from first name and surname.
class TKWMeridianContextUser : public TFMeridianContextBase {
  QUILLON_MERIDIAN_SCRIPT_MEMBERS
  using TFMeridianContextBase::TFMeridianContextBase;
  const std::string& GetName() const { return name_; }
  const std::string& GetFullname() const { return fullName_; }
  const std::string& GetFirstName() const { return firstName_; }
  const std::string& GetSurname() const { return surname_; }
  bool LoadFromElement(TXmlNode element);

 private:
  std::string name_, fullName_, firstName_, surname_;
};

// The list of files. It adds only the loading; access by count and position comes from the
// collection class.
class TKWMeridianContextFiles : public TMeridianCollection<TKWMeridianContextFile> {
 public:
  using TMeridianCollection::TMeridianCollection;
  // Adds to the items already held, so call it once for each object.
  bool LoadFromElement(TXmlNode element);
};

class TKWMeridianContextIssues : public TMeridianCollection<TKWMeridianContextIssue> {
 public:
  using TMeridianCollection::TMeridianCollection;
  // Appends like the list of files, and likewise does not clear first.
  bool LoadFromElement(TXmlNode element);
};

// One change set with its files, issues, branch, repository and user. The nested objects exist
// from construction on, so the getters for them never return null, whether or not the element had
// the matching part.
class TKWMeridianContextChangeSet : public TFMeridianContextBase {
  QUILLON_MERIDIAN_SCRIPT_MEMBERS
  explicit TKWMeridianContextChangeSet(TContextMinorVersion minorVersion);
  const std::string& GetComment() const { return comment_; }
  TDateTime GetCreated() const { return created_; }
  // The id as text, kept as given and not converted to a number.
  const std::string& GetRepoChangeSetID() const { return repoChangeSetID_; }
  bool GetTriggeredBuild() const { return triggeredBuild_; }
  const std::shared_ptr<TKWMeridianContextFiles>& GetFiles() const { return files_; }
  const std::shared_ptr<TKWMeridianContextIssues>& GetIssues() const { return issues_; }
  const std::shared_ptr<TKWMeridianContextRepository>& GetRepository() const { return repo_; }
  const std::shared_ptr<TKWMeridianContextBranch>& GetBranch() const { return branch_; }
  const std::shared_ptr<TKWMeridianContextUser>& GetUser() const { return user_; }
  bool LoadFromElement(TXmlNode element);

 private:
  std::string comment_;
  TDateTime created_ = 0;
  std::string repoChangeSetID_;
  bool triggeredBuild_ = false;
  // These five are made in the constructor and then only filled in place. Code that replaces one
  // must keep it non-null, because loading dereferences them without a test.
  std::shared_ptr<TKWMeridianContextBranch> branch_;
  std::shared_ptr<TKWMeridianContextRepository> repo_;
  std::shared_ptr<TKWMeridianContextFiles> files_;
  std::shared_ptr<TKWMeridianContextIssues> issues_;
  std::shared_ptr<TKWMeridianContextUser> user_;
};

class TKWMeridianContextChangeSets : public TMeridianCollection<TKWMeridianContextChangeSet> {
 public:
  using TMeridianCollection::TMeridianCollection;
  // Replaces the present items, in contrast to the other lists here, which append.
  bool LoadFromElement(TXmlNode element);
};

// A repository attached to the build, with its branch, type and URL all held as plain text.
class TKWMeridianContextBuildRepo : public TFMeridianContextBase {
  QUILLON_MERIDIAN_SCRIPT_MEMBERS
  using TFMeridianContextBase::TFMeridianContextBase;
  const std::string& GetBranch() const { return branch_; }
  const std::string& GetBranchDisplayName() const { return branchDisplayName_; }
  const std::string& GetRepoName() const { return name_; }
  const std::string& GetRepoType() const { return type_; }
  const std::string& GetURL() const { return url_; }
  bool LoadFromElement(TXmlNode element);

 private:
  std::string name_, branchDisplayName_, branch_, type_, url_;
};

class TKWMeridianContextBuildRepos : public TMeridianCollection<TKWMeridianContextBuildRepo> {
 public:
  using TMeridianCollection::TMeridianCollection;
  // False means that a child failed to load; the items before it are kept.
  bool LoadFromElement(TXmlNode element);
};

// One named value of an agent. The value is the element's own text, while the name, the namespace
// and the flag come from child elements.
class TKWMeridianContextAgentProperty : public TFMeridianContextBase {
  QUILLON_MERIDIAN_SCRIPT_MEMBERS
  using TFMeridianContextBase::TFMeridianContextBase;
  const std::string& GetPropertyName() const { return propertyName_; }
  const std::string& GetNamespace() const { return namespace_; }
  const std::string& GetValue() const { return value_; }
  bool GetIsUserSupplied() const { return isUserSupplied_; }
  bool LoadFromElement(TXmlNode element);

 private:
  std::string propertyName_, namespace_, value_;
  bool isUserSupplied_ = false;
};

// Also answers a property's name (lower-cased) with its position; "count" and positions come
// first, so a property named "count" or "7" is reached by position only.
class TKWMeridianContextAgentProperties : public TMeridianCollection<TKWMeridianContextAgentProperty> {
 public:
  using TMeridianCollection::TMeridianCollection;
  // Fills the list and the name index together. Both grow on a second call, and the index then
  // points to the latest property of each name.
  bool LoadFromElement(TXmlNode element);

 protected:
  DISPID GetIDOfName(std::string_view name) override;

 private:
  // Maps a lower-cased property name to its position in the items. The positions hold only while
  // items are added at the end; removing or reordering them would make names lead to the wrong
  // property.
  std::map<std::string, int> index_;
};

// A name with its value. The value is stored with its markers already turned back into the
// characters they stand for.
class TKWMeridianContextVariable : public TFMeridianContextBase {
  QUILLON_MERIDIAN_SCRIPT_MEMBERS
  using TFMeridianContextBase::TFMeridianContextBase;
  const std::string& GetName() const { return name_; }
  const std::string& GetValue() const { return value_; }
  // Raises EArgumentException when the element has no "name" attribute.
  bool LoadFromElement(TXmlNode element);

 private:
  std::string name_, value_;
};

// Also answers "getvariablebyname" 202 (one argument, the name).
class TKWMeridianContextVariables : public TMeridianCollection<TKWMeridianContextVariable> {
 public:
  using TMeridianCollection::TMeridianCollection;
  // No object when out of range or absent; names compare lower-cased, the later of two wins.
  std::shared_ptr<TKWMeridianContextVariable> GetVariable(int index) const;
  // Any capitalisation of the name finds the variable, but GetName still returns it as written in
  // the element.
  std::shared_ptr<TKWMeridianContextVariable> GetVariableByName(std::string_view name) const;
  // Lets the exception for a variable without a name pass through to the caller, so a true result
  // means that the whole element was read.
  bool LoadFromElement(TXmlNode element);

 protected:
  DISPID GetIDOfName(std::string_view name) override;
  // Handles only the call by name itself and leaves count and positions to the collection.
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override;

 private:
  // Lower-cased name to position in the items, under the same rule as for the agent properties:
  // items may only be added at the end.
  std::map<std::string, int> index_;
};

// The top object of this tree. It holds the build's own values and owns the project, the version
// and the change sets, which a script reaches through it.
class TKWMeridianContextBuild : public TFMeridianContextBase {
  QUILLON_MERIDIAN_SCRIPT_MEMBERS
  explicit TKWMeridianContextBuild(TContextMinorVersion minorVersion);
  int GetBuildNumber() const { return buildNumber_; }
  int GetElasped() const { return elasped_; }
  bool GetHasNewChanges() const { return hasNewChanges_; }
  int GetID() const { return id_; }
  const std::string& GetPriority() const { return priority_; }
  TDateTime GetStartedAt() const { return startedAt_; }
  int GetTimeOnQueue() const { return timeOnQueue_; }
  const std::string& GetStartedBy() const { return startedBy_; }
  const std::string& GetWorkspacePath() const { return workspacePath_; }
  // The text as read, before it is split. Use it when the original form matters, since the numbers
  // of GetVersion lose anything beyond four parts.
  const std::string& GetVersionString() const { return versionString_; }
  const std::shared_ptr<TKWMeridianContextChangeSets>& GetChangesSet() const { return changeSets_; }
  const std::shared_ptr<TKWMeridianContextProject>& GetProject() const { return project_; }
  const std::shared_ptr<TKWMeridianContextVersion>& GetVersion() const { return version_; }
  // Always returns true. An id or number that could not be read shows up as -1 in its field, not
  // as a failed load.
  bool LoadFromElement(TXmlNode element);

 private:
  // These start at 0, but loading falls back to -1 for the id and the build number, and to 0 for
  // elasped_.
  int id_ = 0, buildNumber_ = 0, elasped_ = 0;
  bool hasNewChanges_ = false;
  std::string priority_;
  TDateTime startedAt_ = 0;
  int timeOnQueue_ = 0;
  // The nested objects are created in the constructor, because loading dereferences version_ in
  // every case and the other two whenever their elements are present.
  std::shared_ptr<TKWMeridianContextChangeSets> changeSets_;
  std::shared_ptr<TKWMeridianContextProject> project_;
  std::string versionString_;
  std::shared_ptr<TKWMeridianContextVersion> version_;
  std::string startedBy_, workspacePath_;
};

#undef QUILLON_MERIDIAN_SCRIPT_MEMBERS

}  // namespace quillon
