/*
 * Turns a run's start and end into fixed-width text, with kNotEndedTime giving an empty stamp in
 * place of a date.
 */
#include "core/logging/log_export_times.h"

#include "core/base/format.h"
#include "core/logging/log_items.h"

namespace quillon {

std::string ExportStamp(TDateTime value) { return FormatDateTime("yyyymmddhhnnss", value); }

std::string ExportEndStamp(TDateTime end) { return end == kNotEndedTime ? std::string() : ExportStamp(end); }

std::string ExportRunTimeStamp(TDateTime start, TDateTime end) {
  // A run of 90 seconds gives "18991230000130", its length read as a moment on the epoch day.
  return end == kNotEndedTime ? std::string() : ExportStamp(end - start);
}

std::string ExportElapsedText(TDateTime start, TDateTime end) {
  int hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
  DecodeTime(end - start, hours, minutes, seconds, milliseconds);
  return Format("%.*dh%.*dm%.*ds", {2, hours, 2, minutes, 2, seconds});
}

}  // namespace quillon
