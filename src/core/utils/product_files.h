// Where the product's own files lie: the machine and user settings files, the user-variable
// files and the default project folder, all below the special folders.
#pragma once

#include <string>

namespace quillon {

// MachineSettings/Quillon/Tessera5/Tessera5.ini
std::string GetProductIniFileName();
// UserSettings/Tessera5/Tessera5.ini
std::string GetProductUserIniFileName();
// UserSettings/Tessera5/UserVariables.ini
std::string GetKWUserVariablesIniFileName();
// UserSettings/Tessera5/PersistentVars.xml
std::string GetUserPersistentVarFile();
// Documents/Tessera Projects/ (or the program's folder + "Projects/" without a documents
// folder), made with its missing parents; empty when it cannot be made. Ends with "/".
std::string GetDefaultProjectDir();

// Whether the machine settings file can be opened for writing; asked on the first call only.
bool IsKilnworksINIWritable();
// The same question, asked now, of any file: it must exist and open for writing.
bool CanOpenFileForWriting(const std::string& fileName);

}  // namespace quillon
