#include "core/actions/flowcontrol/project_file_name_edit.h"

namespace quillon {

std::string TKWFileNameEdit::GetDefaultExtension() const { return ".tqp5"; }

std::string TKWFileNameEdit::GetFilter() const {
  return "Tessera Projects (*.tqp5, *.tqx5, *.tqz5)|*.tqp5;*.tqx5;*.tqz5|"
         "Uncompressed DSL Tessera Projects (*.tqp5)|*.tqp5|"
         "Uncompressed XML Tessera Projects (*.tqx5)|*.tqx5|"
         "Compressed Tessera Projects (*.tqz5)|*.tqz5";
}

std::string TKWFileNameEdit::GetTitle() const { return "Select Project File"; }

}  // namespace quillon
