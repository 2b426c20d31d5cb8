// Process-wide facts the host programs and the engine share: whether the host is the IDE, and
// the file extensions of projects and their side files.
#pragma once

#include <array>
#include <string_view>

namespace quillon {

// The IDE host sets the flag once, before the engine starts; nothing clears it. Editor-only
// work (loading icons) is skipped unless it is set.
void SetIsIDE();
bool IsIDE();

inline constexpr std::array<std::string_view, 3> cCurrentProjectFileExtensionSet = {
    ".tqp5", ".tqx5", ".tqz5"};
inline constexpr std::array<std::string_view, 8> cOldProjectFileExtensionsSet = {
    ".tqp4", ".tqz4", ".tqp3", ".tqz3", ".tqp2", ".tqz2", ".tqz", ".tqp"};
inline constexpr std::array<std::string_view, 3> cOtherProjectFileExtensionsSet = {
    ".tqpInf", ".tq5lck", ".log5"};

}  // namespace quillon
