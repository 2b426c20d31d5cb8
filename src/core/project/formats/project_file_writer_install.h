// Lends Save Project the writers by extension, so the action writes every format the
// writer factory knows without including it.
#pragma once

namespace quillon {

void InstallProjectFileWriter();

}  // namespace quillon
