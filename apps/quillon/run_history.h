// The runs a project's log holds, for a user without SQL: -history lists them newest first,
// -export writes one of them as text, XML or HTML through the log's own export.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "core/types/log_export_types.h"

namespace quillon {

class IKWLogArchive;
class TKWApplication;

// One line a run, newest first and numbered from 1: number, start (local time, ISO 8601),
// duration in seconds, result, actions run, actions in error, warnings; tab-separated, after
// a heading line.
void PrintRunHistory(IKWLogArchive& log, std::ostream& out);

// The ID of run number (1 the newest, as PrintRunHistory numbers them); empty when none.
std::string RunIDByNumber(IKWLogArchive& log, int number);

// By the file name's extension: ".txt" text, ".xml" XML, ".html" or ".htm" HTML.
std::optional<TExportFormat> ExportFormatOf(const std::string& fileName);

// Writes run buildID (the latest when empty) with the settings an Export Log action starts
// with; false when the log or the file refused it. Raises EExportStopped, writing nothing, once
// stopRequested answers true.
bool ExportRunToFile(TKWApplication& application, const std::string& buildID, const std::string& fileName,
                     TExportFormat format, std::function<bool()> stopRequested = {});

}  // namespace quillon
