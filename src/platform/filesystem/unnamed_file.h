// A file written without a name in the folder it is meant for and named only once it is whole,
// so that a process killed while writing leaves neither a torn file nor a temporary one.
#pragma once

#include <fcntl.h>

#include <cstdint>
#include <string>

namespace quillon {

// Each call takes its paths within the open folder at (AT_FDCWD for the current folder), so a
// caller that opened the folders on the way itself reaches any depth.

// A new unnamed file in folder ("" for at itself), opened for writing with mode (less the
// umask), as a descriptor the caller closes; -1 with errno set. EOPNOTSUPP where the file
// system or the kernel makes no unnamed files: the caller then writes under a temporary name.
int OpenUnnamedFile(int at, const std::string& folder, unsigned mode);
inline int OpenUnnamedFile(const std::string& folder, unsigned mode) { return OpenUnnamedFile(AT_FDCWD, folder, mode); }

// Gives the unnamed file fd the name path; 0 or an errno value (EEXIST when the name is taken).
int NameUnnamedFile(int fd, int at, const std::string& path);
inline int NameUnnamedFile(int fd, const std::string& path) { return NameUnnamedFile(fd, AT_FDCWD, path); }

// Gives the unnamed file fd the name path in place of whatever has it: through a fresh hidden
// name beside it, renamed over it. 0 or an errno value; nothing is left behind on a failure.
int NameUnnamedFileOver(int fd, int at, const std::string& path);
inline int NameUnnamedFileOver(int fd, const std::string& path) { return NameUnnamedFileOver(fd, AT_FDCWD, path); }

// A fresh hidden name beside path: ".<name>.<number>.tmp".
std::string TemporaryNameBeside(const std::string& path);

// A number for a temporary name, different at each call within a process and between
// processes.
uint64_t NextTemporaryNumber();

// The folder part of path with its trailing "/" ("" for a bare name).
std::string FolderOfPath(const std::string& path);

}  // namespace quillon
