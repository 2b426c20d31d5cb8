// Replacing a file's contents so that a failure loses nothing: the data goes to a new file in
// the same folder, which is then renamed over the old one.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// Readers see the old contents or the new, never a part. A symbolic link at path is replaced
// by the file, never followed. An existing file keeps its permission bits; a new one gets
// newFileMode less the process's umask. Failures raise EStreamError naming the file.
void WriteFileAtomically(const std::string& path, std::string_view data, unsigned newFileMode = 0666);

// The whole file, read without following a symbolic link at path. Raises EStreamError.
std::string ReadWholeFile(const std::string& path);
// The same, answering false when there is no file at path.
bool ReadFileIfExists(const std::string& path, std::string& data);

}  // namespace quillon
