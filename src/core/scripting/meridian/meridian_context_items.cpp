/*
 * Fills the objects of the CI server's context tree from XML elements and answers scripts that
 * read them by name. Item classes copy the element's texts into fields. Build and change set also
 * pass nested elements to child objects made in their constructors, and the collections make one
 * item per matching child element. A script access goes in two steps: GetIDOfName turns a name
 * into an id, then InvokeMethodOrGet turns that id into a value. Where a class defines both, its
 * numbers must agree in both places. An id that a class does not know gives false and leaves the
 * result untouched.
 */
#include "core/scripting/meridian/meridian_context_items.h"

#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/scripting/meridian/meridian_reading.h"

namespace quillon {

namespace {

// Shorthand for the string cases below, so that each case of a switch fits on one line.
TVariant Str(const std::string& text) { return TVariant(text); }

// Wraps a nested object so that a script can go on to read its members, as in version, then
// dotnet, then major.
template <class T>
TVariant Obj(const std::shared_ptr<T>& object) {
  return TVariant::FromDispatch(object);
}

// Replaces in place, from left to right. The search resumes behind the inserted text, so a
// replacement is never scanned again: in a@@DQ@@b the match is at 1, the text becomes a"b, and the
// next search starts at 2. The pattern must not be empty, because an empty one matches at every
// position and the loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
}

// Text nodes directly under the element: an element's value, not its children's texts.
std::string OwnText(TXmlNode element) {
  std::string text;
  // Looks at direct children only and joins their pieces in document order, so a value split by a
  // child element or a CDATA section comes out whole. Nothing is trimmed; whitespace nodes kept by
  // the parser become part of the result.
  for (TXmlNode child = element.FirstChild(); child; child = child.NextSibling()) {
    if (child.NodeType() == TXmlNodeType::Text || child.NodeType() == TXmlNodeType::CData) text += child.Text();
  }
  return text;
}

// The comment's CDATA section, or the plain text of an element written without one.
std::string CommentText(TXmlNode comment) {
  // A null node is allowed here, so callers can pass the result of a child lookup without testing
  // it.
  if (!comment) return {};
  TXmlNode first = comment.FirstChild();
  if (!first) return {};
  // Only the first child decides. If it is CDATA, its text alone is the result and later siblings
  // are ignored; if anything else comes first, the text of the whole element is taken.
  return first.NodeType() == TXmlNodeType::CData ? first.Text() : comment.Text();
}

}  // namespace

// Project ---------------------------------------------------------------------------------

bool TKWMeridianContextProject::LoadFromElement(TXmlNode element) {
  // Runs of this kind replace every field, so loading the same object again leaves nothing of the
  // earlier element.
  id_ = MeridianChildText(element, "id");
  name_ = MeridianChildText(element, "name");
  slug_ = MeridianChildText(element, "slug");
  return true;
}

// The ids are local to the class: 201 means something else in each of the classes below, so an id
// must be used on the object that gave it.
DISPID TKWMeridianContextProject::GetIDOfName(std::string_view name) {
  return LookupMember({{"id", 201}, {"name", 202}, {"slug", 203}}, name);
}

// The properties take no arguments; any that are passed are ignored.
bool TKWMeridianContextProject::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>&) {
  switch (id) {
    case 201: result = Str(id_); return true;
    case 202: result = Str(name_); return true;
    case 203: result = Str(slug_); return true;
    default: return false;
  }
}

// Versions --------------------------------------------------------------------------------

void TKWMeridianContextVersionDotNet::Init(int major, int minor, int build, int revision) {
  // Stores the parts as they come, without a range check. The caller supplies zeros for parts that
  // are missing.
  major_ = major, minor_ = minor, build_ = build, revision_ = revision;
}

DISPID TKWMeridianContextVersionDotNet::GetIDOfName(std::string_view name) {
  return LookupMember({{"major", 201}, {"minor", 202}, {"build", 203}, {"revision", 204}}, name);
}

bool TKWMeridianContextVersionDotNet::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>&) {
  switch (id) {
    // The parts are handed out as integers, not as text, so scripts can compare them by number.
    case 201: result = TVariant(major_); return true;
    case 202: result = TVariant(minor_); return true;
    case 203: result = TVariant(build_); return true;
    case 204: result = TVariant(revision_); return true;
    default: return false;
  }
}

// Gets the same four values as the .NET object, but the third is stored as the release and the
// fourth as the build.
void TKWMeridianContextVersionWindows::Init(int major, int minor, int release, int build) {
  major_ = major, minor_ = minor, release_ = release, build_ = build;
}

// "build" has id 204 here and 203 in the .NET object, so the two tables cannot be shared.
DISPID TKWMeridianContextVersionWindows::GetIDOfName(std::string_view name) {
  return LookupMember({{"major", 201}, {"minor", 202}, {"release", 203}, {"build", 204}}, name);
}

bool TKWMeridianContextVersionWindows::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>&) {
  switch (id) {
    case 201: result = TVariant(major_); return true;
    case 202: result = TVariant(minor_); return true;
    case 203: result = TVariant(release_); return true;
    case 204: result = TVariant(build_); return true;
    default: return false;
  }
}

// Both views are created at once, because SetVersionString dereferences them and scripts may ask
// for them before a version has been set. They take over the minor version of their parent.
TKWMeridianContextVersion::TKWMeridianContextVersion(TContextMinorVersion minorVersion)
    : TFMeridianContextBase(minorVersion),
      dotNet_(std::make_shared<TKWMeridianContextVersionDotNet>(minorVersion)),
      windows_(std::make_shared<TKWMeridianContextVersionWindows>(minorVersion)) {}

// Splits the text at its dots, converts the parts and gives the same four numbers to both views.
// 1.2.3 has three parts and becomes 1, 2, 3, 0, whereas 1.2.3.4.5 has five parts, is not converted
// at all and becomes 0, 0, 0, 0. Both views are overwritten on each call, so no number of an
// earlier version stays behind.
void TKWMeridianContextVersion::SetVersionString(std::string_view text) {
  // The parts are views into the caller's text and are used only within this call.
  std::vector<std::string_view> parts;
  // The loop ends at the last part, not at the last dot. An empty text therefore still gives one
  // empty part, and 1.2. gives a third, empty one; such parts count towards the limit of four.
  for (size_t start = 0;;) {
    const size_t dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    // After a dot at the very end, start equals the length of the text, which substr still
    // accepts; it then returns an empty part.
    start = dot + 1;
  }
  int values[4] = {0, 0, 0, 0};
  // This test also keeps the loop within the four elements of values, so a larger limit needs a
  // larger array.
  if (parts.size() <= 4) {
    for (size_t i = 0; i < parts.size(); ++i) values[i] = MeridianInteger(parts[i], 0);
  }
  dotNet_->Init(values[0], values[1], values[2], values[3]);
  windows_->Init(values[0], values[1], values[2], values[3]);
}

// The version has no numbers of its own for scripts; they choose one of the two views first.
DISPID TKWMeridianContextVersion::GetIDOfName(std::string_view name) {
  return LookupMember({{"dotnet", 201}, {"windows", 202}}, name);
}

bool TKWMeridianContextVersion::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>&) {
  switch (id) {
    case 201: result = Obj(dotNet_); return true;
    case 202: result = Obj(windows_); return true;
    default: return false;
  }
}

// File, issue, branch, repository, user -----------------------------------------------------

bool TKWMeridianContextFile::LoadFromElement(TXmlNode element) {
  // All fields except the date are kept as the text of the element, with no check of their
  // content; the version too is plain text here and is not split into parts.
  changeSetID_ = MeridianChildText(element, "changeset-id");
  filename_ = MeridianChildText(element, "name");
  relativePath_ = MeridianChildText(element, "relative-path");
  relativePathToFile_ = MeridianChildText(element, "relative-path-to-file");
  repositoryPath_ = MeridianChildText(element, "repository-path");
  action_ = MeridianChildText(element, "action");
  actionName_ = MeridianChildText(element, "action-name");
  version_ = MeridianChildText(element, "version");
  date_ = MeridianDateTime(MeridianChildText(element, "date"));
  return true;
}

// The script names are the element names without their hyphens, such as relativepathtofile for
// relative-path-to-file. The exception is filename, which is read from the element "name".
DISPID TKWMeridianContextFile::GetIDOfName(std::string_view name) {
  return LookupMember({{"changesetid", 201},
                       {"filename", 202},
                       {"relativepath", 203},
                       {"relativepathtofile", 204},
                       {"repositorypath", 205},
                       {"action", 206},
                       {"actionname", 207},
                       {"version", 208},
                       {"date", 209}},
                      name);
}

bool TKWMeridianContextFile::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>&) {
  switch (id) {
    case 201: result = Str(changeSetID_); return true;
    case 202: result = Str(filename_); return true;
    case 203: result = Str(relativePath_); return true;
    case 204: result = Str(relativePathToFile_); return true;
    case 205: result = Str(repositoryPath_); return true;
    case 206: result = Str(action_); return true;
    case 207: result = Str(actionName_); return true;
    case 208: result = Str(version_); return true;
    // Goes through FromDate and not the plain constructor used for integers, so that scripts
    // receive a date.
    case 209: result = TVariant::FromDate(date_); return true;
    default: return false;
  }
}

// The user is held as two plain texts of the issue, not as a user object like the one of a change
// set.
bool TKWMeridianContextIssue::LoadFromElement(TXmlNode element) {
  url_ = MeridianChildText(element, "url");
  name_ = MeridianChildText(element, "name");
  userName_ = MeridianChildText(element, "user-name");
  userFullname_ = MeridianChildText(element, "user-fullname");
  params_ = MeridianChildText(element, "params");
  return true;
}

// Each name is the element name without its hyphens, so user-name is reached as username.
DISPID TKWMeridianContextIssue::GetIDOfName(std::string_view name) {
  return LookupMember({{"url", 201}, {"name", 202}, {"username", 203}, {"userfullname", 204}, {"params", 205}},
                      name);
}

bool TKWMeridianContextIssue::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>&) {
  switch (id) {
    case 201: result = Str(url_); return true;
    case 202: result = Str(name_); return true;
    case 203: result = Str(userName_); return true;
    case 204: result = Str(userFullname_); return true;
    case 205: result = Str(params_); return true;
    default: return false;
  }
}

// The element "name" is the one that scripts see as branchname; display-name becomes displayname.
bool TKWMeridianContextBranch::LoadFromElement(TXmlNode element) {
  branchName_ = MeridianChildText(element, "name");
  displayName_ = MeridianChildText(element, "display-name");
  return true;
}

DISPID TKWMeridianContextBranch::GetIDOfName(std::string_view name) {
  return LookupMember({{"branchname", 201}, {"displayname", 202}}, name);
}

bool TKWMeridianContextBranch::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>&) {
  switch (id) {
    case 201: result = Str(branchName_); return true;
    case 202: result = Str(displayName_); return true;
    default: return false;
  }
}

// Only the name is taken from the element; other children are ignored.
bool TKWMeridianContextRepository::LoadFromElement(TXmlNode element) {
  repoName_ = MeridianChildText(element, "name");
  return true;
}

DISPID TKWMeridianContextRepository::GetIDOfName(std::string_view name) {
  return LookupMember({{"name", 201}}, name);
}

bool TKWMeridianContextRepository::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>&) {
  // With a single member, one comparison does the work of the switch in the other classes. A
  // second member needs a case of its own here as well as an entry in the table above.
  if (id != 201) return false;
  result = Str(repoName_);
  return true;
}

// The element last-name fills the surname, and scripts also know it as surname.
bool TKWMeridianContextUser::LoadFromElement(TXmlNode element) {
  name_ = MeridianChildText(element, "name");
  fullName_ = MeridianChildText(element, "fullname");
  firstName_ = MeridianChildText(element, "first-name");
  surname_ = MeridianChildText(element, "last-name");
  return true;
}

// The ids follow the order name, first name, surname, full name, which differs from the order in
// which the fields are loaded. Match them by number, not by position.
DISPID TKWMeridianContextUser::GetIDOfName(std::string_view name) {
  return LookupMember({{"name", 201}, {"firstname", 202}, {"surname", 203}, {"fullname", 204}}, name);
}

bool TKWMeridianContextUser::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>&) {
  switch (id) {
    case 201: result = Str(name_); return true;
    case 202: result = Str(firstName_); return true;
    case 203: result = Str(surname_); return true;
    case 204: result = Str(fullName_); return true;
    default: return false;
  }
}

// Appends one object for each "file" child, in the order of the children, which gives each file
// its position. Nothing is cleared first, so a second call adds to the files already held.
bool TKWMeridianContextFiles::LoadFromElement(TXmlNode element) {
  for (TXmlNode child : MeridianChildren(element, "file")) {
    auto file = std::make_shared<TKWMeridianContextFile>(MinorVersion());
    file->LoadFromElement(child);
    items_.push_back(std::move(file));
  }
  return true;
}

bool TKWMeridianContextIssues::LoadFromElement(TXmlNode element) {
  // Works like the list of files: items keep the order of the elements, and each gets the minor
  // version of the list.
  for (TXmlNode child : MeridianChildren(element, "issue")) {
    auto issue = std::make_shared<TKWMeridianContextIssue>(MinorVersion());
    issue->LoadFromElement(child);
    items_.push_back(std::move(issue));
  }
  return true;
}

// Change sets -----------------------------------------------------------------------------

TKWMeridianContextChangeSet::TKWMeridianContextChangeSet(TContextMinorVersion minorVersion)
    : TFMeridianContextBase(minorVersion),
      branch_(std::make_shared<TKWMeridianContextBranch>(minorVersion)),
      repo_(std::make_shared<TKWMeridianContextRepository>(minorVersion)),
      files_(std::make_shared<TKWMeridianContextFiles>(minorVersion)),
      issues_(std::make_shared<TKWMeridianContextIssues>(minorVersion)),
      user_(std::make_shared<TKWMeridianContextUser>(minorVersion)) {}

// Reads the plain values first and then passes each nested element to the object made for it in
// the constructor.
bool TKWMeridianContextChangeSet::LoadFromElement(TXmlNode element) {
  repoChangeSetID_ = MeridianChildText(element, "repo-changeset-id");
  // An absent element and an empty one both give an empty comment, so both lead to the second
  // lookup below.
  comment_ = CommentText(MeridianChild(element, "comment"));
  // Older servers wrote the element's name with three m's.
  if (comment_.empty()) comment_ = CommentText(MeridianChild(element, "commment"));
  // Stored as a boolean and given to scripts as one, not as the text of the element.
  triggeredBuild_ = MeridianBoolean(MeridianChildText(element, "triggered-build"));
  created_ = MeridianDateTime(MeridianChildText(element, "created"));
  // The nested elements are optional. Without one, its object stays as constructed, so scripts get
  // an empty list or an object with empty fields and never a missing one.
  if (TXmlNode files = MeridianChild(element, "files")) files_->LoadFromElement(files);
  if (TXmlNode issues = MeridianChild(element, "issues")) issues_->LoadFromElement(issues);
  if (TXmlNode branch = MeridianChild(element, "branch")) branch_->LoadFromElement(branch);
  if (TXmlNode repo = MeridianChild(element, "repository")) repo_->LoadFromElement(repo);
  if (TXmlNode user = MeridianChild(element, "changeset-user")) user_->LoadFromElement(user);
  return true;
}

// Four of the names, repository, branch, files and issues, lead to nested objects; the others give
// plain values.
DISPID TKWMeridianContextChangeSet::GetIDOfName(std::string_view name) {
  return LookupMember({{"repochangesetid", 201},
                       {"comment", 202},
                       {"created", 203},
                       {"repository", 204},
                       {"branch", 205},
                       {"files", 206},
                       {"issues", 207},
                       {"triggeredbuild", 208}},
                      name);
}

bool TKWMeridianContextChangeSet::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>&) {
  switch (id) {
    case 201: result = Str(repoChangeSetID_); return true;
    case 202: result = Str(comment_); return true;
    case 203: result = TVariant::FromDate(created_); return true;
    // Hands out the object held by the change set, not a newly loaded one.
    case 204: result = Obj(repo_); return true;
    case 205: result = Obj(branch_); return true;
    case 206: result = Obj(files_); return true;
    case 207: result = Obj(issues_); return true;
    case 208: result = TVariant(triggeredBuild_); return true;
    default: return false;
  }
}

bool TKWMeridianContextChangeSets::LoadFromElement(TXmlNode element) {
  // Emptied first, so that loading again replaces the change sets and does not append to them.
  items_.clear();
  for (TXmlNode child : MeridianChildren(element, "changeset")) {
    auto changeSet = std::make_shared<TKWMeridianContextChangeSet>(MinorVersion());
    changeSet->LoadFromElement(child);
    items_.push_back(std::move(changeSet));
  }
  return true;
}

// Build repositories ----------------------------------------------------------------------

bool TKWMeridianContextBuildRepo::LoadFromElement(TXmlNode element) {
  // This element's children are called "name" and "type", while scripts use reponame and repotype
  // for them.
  name_ = MeridianChildText(element, "name");
  branchDisplayName_ = MeridianChildText(element, "branch-display-name");
  branch_ = MeridianChildText(element, "branch");
  type_ = MeridianChildText(element, "type");
  url_ = MeridianChildText(element, "url");
  return true;
}

// branch and branchdisplayname are both texts here; no branch object is involved as in a change
// set.
DISPID TKWMeridianContextBuildRepo::GetIDOfName(std::string_view name) {
  return LookupMember(
      {{"reponame", 201}, {"branchdisplayname", 202}, {"branch", 203}, {"repotype", 204}, {"url", 205}}, name);
}

bool TKWMeridianContextBuildRepo::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>&) {
  switch (id) {
    case 201: result = Str(name_); return true;
    case 202: result = Str(branchDisplayName_); return true;
    case 203: result = Str(branch_); return true;
    case 204: result = Str(type_); return true;
    case 205: result = Str(url_); return true;
    default: return false;
  }
}

// Stops with false at the first child that fails to load. Repositories added before it stay in the
// list, so a false result does not mean an empty list.
bool TKWMeridianContextBuildRepos::LoadFromElement(TXmlNode element) {
  for (TXmlNode child : MeridianChildren(element, "build-repository")) {
    auto repo = std::make_shared<TKWMeridianContextBuildRepo>(MinorVersion());
    if (!repo->LoadFromElement(child)) return false;
    items_.push_back(std::move(repo));
  }
  return true;
}

// Agent properties ------------------------------------------------------------------------

bool TKWMeridianContextAgentProperty::LoadFromElement(TXmlNode element) {
  propertyName_ = MeridianChildText(element, "name");
  namespace_ = MeridianChildText(element, "namespace");
  isUserSupplied_ = MeridianBoolean(MeridianChildText(element, "is-user-supplied"));
  // The value is the element's own text, standing beside the children read above. Taking the text
  // of the whole element would mix the name, the namespace and the flag into it.
  value_ = OwnText(element);
  return true;
}

DISPID TKWMeridianContextAgentProperty::GetIDOfName(std::string_view name) {
  return LookupMember({{"propertyname", 201}, {"namespace", 202}, {"value", 203}, {"isusersupplied", 204}}, name);
}

bool TKWMeridianContextAgentProperty::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>&) {
  switch (id) {
    case 201: result = Str(propertyName_); return true;
    case 202: result = Str(namespace_); return true;
    case 203: result = Str(value_); return true;
    case 204: result = TVariant(isUserSupplied_); return true;
    default: return false;
  }
}

// Adds each property to the list and files its position under the lower-cased name. A failing
// child ends the load with false and leaves the earlier properties both listed and indexed.
bool TKWMeridianContextAgentProperties::LoadFromElement(TXmlNode element) {
  for (TXmlNode child : MeridianChildren(element, "agent-property")) {
    auto property = std::make_shared<TKWMeridianContextAgentProperty>(MinorVersion());
    if (!property->LoadFromElement(child)) return false;
    // Must run before push_back, because the present size is the position the new item will get:
    // with two properties already held, the third is filed under 2. If a name comes twice, the
    // later position overwrites the earlier one, and the earlier property can be reached only by
    // position.
    index_[LowerAscii(property->GetPropertyName())] = static_cast<int>(items_.size());
    items_.push_back(std::move(property));
  }
  return true;
}

// The collection's own names are asked first, and the index of property names only when they do
// not match.
DISPID TKWMeridianContextAgentProperties::GetIDOfName(std::string_view name) {
  const DISPID own = TMeridianCollection::GetIDOfName(name);
  if (own != DISPID_UNKNOWN) return own;
  const auto found = index_.find(LowerAscii(name));
  // Gives an id counted from the first item id, so a property at position 2 gets kFirstItemId + 2.
  // This class has no InvokeMethodOrGet of its own; the collection turns the id into the item.
  return found == index_.end() ? DISPID_UNKNOWN : kFirstItemId + found->second;
}

// Variables -------------------------------------------------------------------------------

bool TKWMeridianContextVariable::LoadFromElement(TXmlNode element) {
  // Tested before anything is stored, so a variable that fails here keeps its former name and
  // value.
  if (!element.HasAttribute("name")) throw EArgumentException("name attribute missing from variable");
  name_ = element.GetAttribute("name");
  // The name is an attribute and not a child element, so the text of the whole element can be
  // taken as the value.
  value_ = element.Text();
  // The value carries markers in place of some characters, and they are turned back here so that
  // scripts see the real text: a@@SEMICOLON@@b becomes a;b. The markers must match exactly,
  // including their case.
  ReplaceAll(value_, "@@SEMICOLON@@", ";");
  ReplaceAll(value_, "!!@KW@CRLF@!!", "\r\n");
  ReplaceAll(value_, "@@DQ@@", "\"");
  return true;
}

DISPID TKWMeridianContextVariable::GetIDOfName(std::string_view name) {
  return LookupMember({{"name", 201}, {"value", 202}}, name);
}

bool TKWMeridianContextVariable::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>&) {
  switch (id) {
    case 201: result = Str(name_); return true;
    case 202: result = Str(value_); return true;
    default: return false;
  }
}

// The bounds are tested before the cast, since a negative index would turn into a huge size_t.
std::shared_ptr<TKWMeridianContextVariable> TKWMeridianContextVariables::GetVariable(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return items_[static_cast<size_t>(index)];
}

std::shared_ptr<TKWMeridianContextVariable> TKWMeridianContextVariables::GetVariableByName(
    std::string_view name) const {
  // The name is lower-cased exactly as it was when the index was filled. Both places must use the
  // same folding, or names with capitals would no longer be found.
  const auto found = index_.find(LowerAscii(name));
  return found == index_.end() ? nullptr : items_[static_cast<size_t>(found->second)];
}

bool TKWMeridianContextVariables::LoadFromElement(TXmlNode element) {
  for (TXmlNode child : MeridianChildren(element, "variable")) {
    auto variable = std::make_shared<TKWMeridianContextVariable>(MinorVersion());
    // A child that returns false is skipped and the load goes on, unlike the agent properties,
    // where it ends the load. The exception for a missing name is not caught here: it leaves this
    // method, with the variables read so far still in the list.
    if (!variable->LoadFromElement(child)) continue;
    // Taken before push_back, so the size is the position of the item about to be added.
    index_[LowerAscii(variable->GetName())] = static_cast<int>(items_.size());
    items_.push_back(std::move(variable));
  }
  return true;
}

// Adds one method name to those of the collection. Variable names are not looked up here; a script
// passes the name as an argument instead.
DISPID TKWMeridianContextVariables::GetIDOfName(std::string_view name) {
  if (LowerAscii(name) == "getvariablebyname") return 202;
  return TMeridianCollection::GetIDOfName(name);
}

bool TKWMeridianContextVariables::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) {
  // Every other id belongs to the collection, so 202 must stay different from the ids the
  // collection uses.
  if (id != 202) return TMeridianCollection::InvokeMethodOrGet(id, result, args);
  // A call without the name is refused with false. Arguments after the first are ignored.
  if (args.empty()) return false;
  const auto variable = GetVariableByName(args[0].ToString());
  // An unknown variable is not a failed call: the result is Null with true, so a script can test
  // for it.
  result = variable ? Obj(variable) : TVariant::Null();
  return true;
}

// Build -----------------------------------------------------------------------------------

TKWMeridianContextBuild::TKWMeridianContextBuild(TContextMinorVersion minorVersion)
    : TFMeridianContextBase(minorVersion),
      changeSets_(std::make_shared<TKWMeridianContextChangeSets>(minorVersion)),
      project_(std::make_shared<TKWMeridianContextProject>(minorVersion)),
      version_(std::make_shared<TKWMeridianContextVersion>(minorVersion)) {}

bool TKWMeridianContextBuild::LoadFromElement(TXmlNode element) {
  // The fallback of -1 tells a build whose id could not be read from an object not loaded yet,
  // whose id is 0. The build number works the same way, while the two durations below fall back to
  // 0.
  id_ = MeridianInteger(MeridianChildText(element, "id"), -1);
  buildNumber_ = MeridianInteger(MeridianChildText(element, "build-number"), -1);
  versionString_ = MeridianChildText(element, "version");
  // The text is kept as it came and also split into numbers. For 1.2.3.4.5 the text stays
  // complete, although both views of the version then hold zeros.
  version_->SetVersionString(versionString_);
  elasped_ = MeridianInteger(MeridianChildText(element, "elapsed"), 0);
  hasNewChanges_ = MeridianBoolean(MeridianChildText(element, "has-new-changes"));
  priority_ = MeridianChildText(element, "priority");
  startedAt_ = MeridianDateTime(MeridianChildText(element, "started-at"));
  timeOnQueue_ = MeridianInteger(MeridianChildText(element, "time-on-queue"), 0);
  startedBy_ = MeridianChildText(element, "started-by");
  workspacePath_ = MeridianChildText(element, "workspace-path");
  // Without this element the project made in the constructor stays in place, with empty fields on
  // a first load. The same holds for the change sets.
  if (TXmlNode project = MeridianChild(element, "project")) project_->LoadFromElement(project);
  if (TXmlNode changeSets = MeridianChild(element, "changesets")) changeSets_->LoadFromElement(changeSets);
  return true;
}

// Scripts must use the names exactly as spelled in this table, elasped, hasnewchnages and
// worlspacepath included. Changing an entry takes the present name away from scripts that use it.
DISPID TKWMeridianContextBuild::GetIDOfName(std::string_view name) {
  return LookupMember({{"id", 201},
                       {"buildnumber", 202},
                       {"elasped", 203},
                       {"hasnewchnages", 204},
                       {"priority", 205},
                       {"startedat", 206},
                       {"timeonqueue", 207},
                       {"startedby", 208},
                       {"worlspacepath", 209},
                       {"changesets", 210},
                       {"project", 211},
                       {"version", 212}},
                      name);
}

bool TKWMeridianContextBuild::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>&) {
  switch (id) {
    case 201: result = TVariant(id_); return true;
    case 202: result = TVariant(buildNumber_); return true;
    case 203: result = TVariant(elasped_); return true;
    case 204: result = TVariant(hasNewChanges_); return true;
    case 205: result = Str(priority_); return true;
    case 206: result = TVariant::FromDate(startedAt_); return true;
    case 207: result = TVariant(timeOnQueue_); return true;
    case 208: result = Str(startedBy_); return true;
    case 209: result = Str(workspacePath_); return true;
    case 210: result = Obj(changeSets_); return true;
    case 211: result = Obj(project_); return true;
    // Gives the version object with its two views, not the version text, which has no id of its
    // own here.
    case 212: result = Obj(version_); return true;
    default: return false;
  }
}

}  // namespace quillon
