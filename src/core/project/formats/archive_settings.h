// The settings of compressed project files: the password that protects an archive's entry and
// the largest entry a reader unpacks.
#pragma once

#include <cstdint>
#include <string>

namespace quillon {

// The default is the password every existing protected archive was written with, so they open.
std::string ProjectArchivePassword();
void SetProjectArchivePassword(std::string password);

// Entries whose stored or unpacked size passes the limit (default 1 GiB) are refused.
uint64_t ProjectArchiveEntryLimit();
void SetProjectArchiveEntryLimit(uint64_t bytes);

// Both back to their defaults.
void ResetProjectArchiveSettings();

}  // namespace quillon
