/*
 * Looks up the program for a shell verb in the machine settings, falling back to a built-in
 * default for the common verbs.
 */
#include "plugins/file/system/shell_verbs.h"

#include "core/base/names.h"
#include "core/utils/ini/ini_file.h"
#include "core/utils/product_files.h"
#include "platform/file_mutex.h"

namespace quillon {

namespace {

std::string DefaultVerbProgram(const std::string& verb) {
  if (SameText(verb, "open") || SameText(verb, "edit") || SameText(verb, "explore")) return "xdg-open";
  if (SameText(verb, "print")) return "lp";
  return {};
}

}  // namespace

std::string ShellVerbProgram(const std::string& verb) {
  if (verb.empty()) return {};
  const std::string fileName = GetProductIniFileName();
  // Read under the lock every writer of the machine settings takes.
  TFileMutex lock;
  lock.SetScope(TLockScope::Machine);
  lock.Acquire(fileName);
  // Built after the lock is taken and, being declared after it, destroyed before it, so the lock
  // object outlives every use of the file.
  TIniFile ini(fileName);
  return ini.ReadString(kShellVerbSection, verb, DefaultVerbProgram(verb));
}

}  // namespace quillon
