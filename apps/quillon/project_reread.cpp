/*
 * Chooses a reader by the file's extension, gives it the three callbacks and reads the whole
 * project for their reports alone; no loaded project is handed back. Any other extension falls
 * through with no read, no callback and no error.
 */
#include "quillon/project_reread.h"

#include "core/base/stream.h"
#include "core/project/formats/dsl_reader.h"
#include "core/project/formats/project_file_version.h"
#include "core/project/formats/project_zip_stream.h"
#include "core/project/formats/xml_reader.h"

namespace quillon {

void ReadProjectAgain(const std::string& projectFile, const TIgnoredPropertyProc& onIgnored,
                      const TObjectReadProc& onObjectRead, const TDroppedValueProc& onDropped) {
  const std::string extension = ProjectFileExtension(projectFile);
  if (extension == ".tqp5" || extension == ".tqz5") {
    TDSLReader reader;
    reader.SetOnIgnoredProperty(onIgnored);
    reader.SetOnObjectRead(onObjectRead);
    reader.SetOnDroppedValue(onDropped);
    if (extension == ".tqp5") {
      reader.LoadFromFile(projectFile);
    } else {
      // The archive's entry is looked up by the name for the current format version.
      reader.LoadFromStream(*OpenProjectArchiveEntry(projectFile, ProjectArchiveEntryName(cCurrentProjectFileVersion)));
    }
  } else if (extension == ".tqx5") {
    TXMLReader reader;
    reader.SetOnIgnoredProperty(onIgnored);
    reader.SetOnObjectRead(onObjectRead);
    reader.SetOnDroppedValue(onDropped);
    // Reading XML takes two steps, and a false from the first ends the read quietly.
    if (reader.LoadFile(projectFile)) reader.Deserialize(nullptr);
  }
}

}  // namespace quillon
