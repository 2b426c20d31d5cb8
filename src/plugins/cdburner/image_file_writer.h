// Writing a finished image into a file: block by block from the image stream, with progress in
// whole percents and a check for termination after every batch. The file is written under a
// temporary name beside it and renamed into place at the end, so a failure or a termination
// leaves no part of an image and an older file at the path stays as it was.
#pragma once

#include <cstdint>
#include <string>

#include "plugins/cdburner/image_builder.h"

namespace quillon {

// Uses the record's stream, geometry, aborting flag and action; false after logging why.
bool WriteImageFile(TCreateFileSystemParams& params, const std::string& isoFile);

// Percent of block index block of an image of totalBlocks, as progress reports it; 100 for an
// image of one block.
int32_t WritePercent(uint32_t block, uint32_t totalBlocks);

}  // namespace quillon
