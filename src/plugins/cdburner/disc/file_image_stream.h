// An image that is already a file, read as the data writer reads any image: Burn ISO Image
// hands the ISO file to the writer this way.
#pragma once

#include <memory>
#include <string>

#include "plugins/cdburner/disc/disc_image.h"

namespace quillon {

// Opens the file for reading; raises EDiscError with the system's text when it cannot.
std::unique_ptr<IDiscImageStream> OpenFileImageStream(const std::string& path);

}  // namespace quillon
