// Which format and version a project file has, by its extension, and which entry of a
// compressed project holds the project for each version.
#pragma once

#include <string>
#include <string_view>

#include "core/types/project_types.h"

namespace quillon {

enum class TProjectFileType { dsl, xml, qlxml };

// The extension is lower-cased and includes the dot. Never pfInvalid: a missing, short or
// unknown extension comes out as version 1.
TProjectFileVersion GetProjectVersion(std::string_view extension, bool& compressed, TProjectFileType& fileType);

// The name of the archive entry that holds a project of the version; empty for no version.
std::string_view ProjectArchiveEntryName(TProjectFileVersion version);

// The file name's extension with its dot, lower-cased ("" without one).
std::string ProjectFileExtension(std::string_view fileName);

}  // namespace quillon
