#include "plugins/file/pages/variable_select_form.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "plugins/file/pages/page_choices.h"

namespace quillon {

namespace {

std::mutex& HostLock() {
  static std::mutex lock;
  return lock;
}

TVariableSelectDialogHost& Host() {
  static TVariableSelectDialogHost host;
  return host;
}

int IndexIn(const std::vector<std::string>& items, const std::string& text) {
  const auto it = std::find(items.begin(), items.end(), text);
  return it == items.end() ? -1 : int(it - items.begin());
}

}  // namespace

TVariableSelectForm::TVariableSelectForm(IKWAction& action) {
  Field.Items = {"CompanyName",     "Company",          "Assembly Version", "FileVersion",
                 "File Version",    "ProductVersion",   "Product Version",  "InternalName",
                 "Internal Name",   "LegalCopyright",   "LegalTradeMarks",  "Legal Trademarks",
                 "OriginalFileName", "Original File name", "ProductName",   "Product Name",
                 "Comments",        "Language",         "FileDescription"};
  Field.Text = "CompanyName";
  Field.ItemIndex = 0;
  Variable.Items = {""};
  for (std::string& name : ActionVariableNames(action)) {
    if (!name.empty()) Variable.Items.push_back(std::move(name));
  }
  Variable.ItemIndex = 0;
}

void TVariableSelectForm::Select(const std::string& field, const std::string& variable) {
  Variable.ItemIndex = std::max(0, IndexIn(Variable.Items, variable));
  Variable.Text = Variable.Items[std::size_t(Variable.ItemIndex)];
  if (const int index = IndexIn(Field.Items, field); index >= 0) {
    Field.ItemIndex = index;
    Field.Text = field;
  }
}

std::string TVariableSelectForm::ChosenVariable() const {
  if (Variable.ItemIndex < 0 || Variable.ItemIndex >= int(Variable.Items.size())) return {};
  return Variable.Items[std::size_t(Variable.ItemIndex)];
}

void SetVariableSelectDialogHost(TVariableSelectDialogHost host) {
  const std::lock_guard<std::mutex> guard(HostLock());
  Host() = std::move(host);
}

bool SelectVariable(IKWAction& action, std::string& field, std::string& variable) {
  TVariableSelectDialogHost host;
  {
    const std::lock_guard<std::mutex> guard(HostLock());
    host = Host();
  }
  if (!host) return false;
  TVariableSelectForm form(action);
  form.Select(field, variable);
  if (!host(form)) return false;
  field = form.Field.Text;
  variable = form.ChosenVariable();
  return true;
}

}  // namespace quillon
