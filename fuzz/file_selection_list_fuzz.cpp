// Feeds arbitrary bytes to the selection-list file reader as a list file, and checks that a
// list it reads writes back to lines and to a file that read again to the same selections;
// a selection the file cannot keep must be refused, never written. Bad input must fail with
// the reader's error, never crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "core/base/string_list.h"
#include "forms/file_selection_list.h"

namespace {

std::string TextOf(quillon::TFileSelectionList& list) {
  quillon::TStringList lines;
  list.SaveSelections(lines);
  return lines.Text();
}

void WriteBytes(const std::string& file, const uint8_t* data, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = "/tmp/quillon-selection-fuzz-" + std::to_string(::getpid()) + ".txt";
  WriteBytes(file, data, size);
  std::unique_ptr<quillon::TFileSelectionList> list;
  try {
    list = quillon::TFileSelectionList::FromFile(file);
  } catch (const quillon::EFileSelectionError&) {
    return 0;
  }
  const std::string text = TextOf(*list);

  quillon::TStringList lines;
  list->SaveSelections(lines);
  quillon::TFileSelectionList fromLines(lines);
  if (TextOf(fromLines) != text) __builtin_trap();  // what the writer writes the reader must take

  try {
    list->SaveSelectionsToFile(file);
  } catch (const quillon::EFileSelectionError&) {
    return 0;  // refused before the file was touched
  }
  if (TextOf(*quillon::TFileSelectionList::FromFile(file)) != text) __builtin_trap();
  return 0;
}
