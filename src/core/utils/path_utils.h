// Path arithmetic (join, resolve "." and "..", relative parts, parents) and the folders the
// engine uses. Pure functions: nothing here changes the process's current folder.
#pragma once

#include <string>
#include <string_view>

#include "core/base/exception.h"

namespace quillon {

QUILLON_DECLARE_EXCEPTION(EPathError, Exception);

// Paths use "/"; "\" is accepted as a separator on input, so paths written on Windows work,
// and every result uses "/". A path that begins with two separators is a UNC path (//server/
// share); a letter and a colon begin a drive path. Both are recognised, never invented.
class TPathUtils {
 public:
  TPathUtils() = delete;

  // Where the system's own programs and files lie: "/usr/bin" (the special folder System,
  // which its variable can move) and "/usr", as Linux has no Windows folders.
  static std::string GetSysDirectory();
  static std::string GetWinDirectory();
  // The temporary folder (see platform/special_folders.h), made with its parents when missing,
  // without a trailing separator unless it is the root. Raises EPathError "Unable to
  // find/create temporary path: <folder>" when it still does not exist.
  static std::string GetTemporaryPath();
  // The special folders, which must exist. GetUserAppDataFolder has no trailing separator, the
  // others end in one. A missing folder raises EPathError with the operation's own beginning,
  // such as "Error getting My Documents folder : Specified folder does not exist".
  static std::string GetUserAppDataFolder();
  static std::string GetMyDocumentsFolder();
  static std::string GetCommonFilesFolder();
  static std::string GetCommonAppDataFolder();
  static std::string GetCommonDocumentsFolder();
  // The folder of the program's own libraries (plug-ins, script hosts), with a trailing
  // separator: the running program's folder, or PREFIX/lib/quillon/ for a program installed
  // as PREFIX/bin/NAME beside that folder.
  static std::string GetAppPath();
  // The folder of the program's own data (style sheets, configuration files): the running
  // program's folder, or PREFIX/share/quillon/ for an installed program.
  static std::string GetAppDataPath();
  // The folder of the running program itself, with a trailing separator.
  static std::string GetProgramFolder();
  // The default value of the machine's registry key for exeName under the "App Paths" key of
  // "SOFTWARE\Microsoft\Windows\CurrentVersion"; empty when there is none. Nothing is created.
  static std::string GetAppPathForApplication(std::string_view exeName);

  // Joins path to baseFolder (when given) and resolves "." and "..", as long as the result
  // stays inside the base folder; a path that leaves it comes back joined but unresolved, and
  // a rooted path outside the base comes back as it is. The first segment (the root "/", a
  // drive or a server) is never climbed over. Empty path: empty text.
  static std::string CompressRelativePath(std::string_view path);
  static std::string CompressRelativePath(std::string_view baseFolder, std::string_view path);

  // The absolute form of fileName taken relative to baseFolder, with "." and ".." resolved. When
  // baseFolder is not an existing folder, fileName is taken relative to the current folder. The
  // UNC flag asks for mapped network drives as UNC names, which Linux does not have.
  static std::string ExpandRelativePath(std::string_view fileName, std::string_view baseFolder,
                                        bool unc = false);

  // path without its leading baseFolder (compared as the file system does, with case); no
  // separator is trimmed. A path that does not begin with baseFolder comes back as it is.
  static std::string ExtractRelativePath(std::string_view path, std::string_view baseFolder);

  // Drops one trailing separator, then keeps the text up to and including the last separator;
  // the text itself when it holds none.
  static std::string GetParentDir(std::string_view folder);

  // Whether the folder exists, following symbolic links.
  static bool DirectoryExists(std::string_view folder);

  // True for "/x", "C:\x", "C:/x" and for any text holding two separators in a row.
  static bool IsPathRooted(std::string_view path);
  // True for "./x" and ".\x", and for a path that neither begins with a separator nor names a
  // drive; false for a UNC path.
  static bool IsRelativePath(std::string_view path);

  // Linux has no short names: the path itself.
  static std::string GetShortPath(std::string_view path);

  // Looks for fileName in the folders of searchPath (separated by ":" or ";"; empty: the
  // folders of $PATH), or, when fileName holds a separator, just there. True with the file's
  // absolute name in fullName; false with fullName empty.
  static bool SearchPath(std::string_view searchPath, std::string_view fileName, std::string& fullName);
};

}  // namespace quillon
