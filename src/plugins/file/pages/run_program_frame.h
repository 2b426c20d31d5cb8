// The "Program" page of Execute Program and, with the program file hidden, of Run DOS
// Command: program, parameters, start folder, waiting and output, the exit-code check and the
// output's code page.
#pragma once

#include <cstdint>
#include <string>

#include "forms/pages/page_model.h"

namespace quillon {

class TRunProgramFrame : public TPageModel {
 public:
  // The code page list's items, in order, and the numbers they stand for ('Custom': typed).
  static constexpr int kCodePageCustom = 3;

  TRunProgramFrame() : TRunProgramFrame(true) {}

  void UpdateActions() override;

  // The browse buttons.
  void BrowseProgram();
  void BrowseStartDirectory();

 protected:
  // withProgram: the page edits a program file (Execute Program) rather than a command alone.
  explicit TRunProgramFrame(bool withProgram);
};

class TRunDosCmdFrame : public TRunProgramFrame {
 public:
  TRunDosCmdFrame() : TRunProgramFrame(false) {}
};

// The item of the code page list that shows a stored code page, and the code page an item
// and the typed number stand for.
int CodePageItem(int32_t codePage);
int32_t CodePageOfItem(int item, int32_t typed);

}  // namespace quillon
