#include "core/actions/ide/log_file_edit.h"

namespace quillon {

std::string TKWLogFileEdit::GetDefaultExtension() const { return ".html"; }

std::string TKWLogFileEdit::GetFilter() const {
  return "HTMLFile (*.html;*.htm)|*.html;*.htm|XML Files (*.xml)|*.xml|Text Files(*.txt)|*.txt";
}

std::string TKWLogFileEdit::GetTitle() const { return "Select Output File"; }

}  // namespace quillon
