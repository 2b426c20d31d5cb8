// Shared set-up of the command-line tests: the process-wide registry emptied and its settings
// restored around each test, and a temporary folder for parameter files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "libs/cmdline/console.h"
#include "libs/cmdline/options_registry.h"
#include "core/utils/temp_folder.h"

namespace quillon::cmdline::testing {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  static void Reset() {
    TOptionsRegistry::Clear();
    TOptionsRegistry::SetNameValueSeparator(":");
    TOptionsRegistry::SetDescriptionTab(35);
    TOptionsRegistry::SetConsoleWidth(kNoConsoleWidth);
  }
};

using quillon::testing::TempFolder;

}  // namespace quillon::cmdline::testing
