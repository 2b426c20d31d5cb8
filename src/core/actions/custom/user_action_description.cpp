#include "core/actions/custom/user_action_description.h"

#include <exception>
#include <string_view>

#include "core/utils/string_replace.h"
#include "platform/actionctx/property_store.h"

namespace quillon {

namespace {

bool IsTruthy(const IPropertyStore& properties, std::string_view name) {
  auto property = properties.FindProperty(name);
  if (!property) return false;
  try {
    switch (property->GetType()) {
      case pstString:
      case pstStrings:
        return !property->GetAsString().empty();
      case pstInteger:
        return property->GetAsInteger() != 0;
      case pstBoolean:
        return property->GetAsBoolean();
      case pstDateTime:
      case pstDouble:
        return property->GetAsDouble() != 0.0;
      default:
        return false;
    }
  } catch (const std::exception&) {
    // A value its type cannot read is no truth to show.
    return false;
  }
}

// body: Name:TrueText[:FalseText]; a body without ":" stays as written, tags included.
void ConditionalText(const IPropertyStore& properties, std::string& body) {
  const size_t first = body.find(':');
  if (first == std::string::npos) {
    body = "{?" + body + "?}";
    return;
  }
  const size_t second = body.find(':', first + 1);
  const std::string name = body.substr(0, first);
  std::string onTrue = body.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  std::string onFalse = second == std::string::npos ? std::string() : body.substr(second + 1);
  body = IsTruthy(properties, name) ? std::move(onTrue) : std::move(onFalse);
}

void PropertyText(const IPropertyStore& properties, std::string& name) {
  auto property = properties.FindProperty(name);
  name = property && !property->GetEncrypted() ? property->GetAsString() : std::string();
}

}  // namespace

std::string FormatUserActionDescription(const std::string& format, const std::string& actionName,
                                        const IPropertyStore& properties) {
  if (format.empty() || format == "{Action Name}") return actionName;
  std::string text = FastTagReplace(format, "{?", "?}", [&](std::string& body) { ConditionalText(properties, body); });
  text = FastReplace(text, "{Action Name}", actionName, false);
  text = FastTagReplace(text, "{", "}", [&](std::string& name) { PropertyText(properties, name); });
  return SuperFastStringReplace(text, "\r\n", " ", TReplaceFlags{rfReplaceAll});
}

}  // namespace quillon
