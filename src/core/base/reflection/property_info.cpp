/*
 * Forwards each typed read or write to the accessor stored for it. Every method tests its accessor
 * first, because calling an empty std::function would throw std::bad_function_call; Refuse raises
 * an EArgumentException naming the property and the missing access instead. Nothing is converted
 * between kinds: GetOrd on a property that has only getStr raises.
 */
#include "core/base/reflection/property_info.h"

#include "core/base/exception.h"
#include "core/base/variant.h"

namespace quillon {

namespace {

// Never returns, so callers reach their accessor only when it is set.
[[noreturn]] void Refuse(const std::string& name, const char* what) {
  throw EArgumentException("Property " + name + " has no " + what + " access");
}

}  // namespace

int64_t TPropertyInfo::GetOrd(const TObject& object) const {
  if (!access_.getOrd) Refuse(name_, "ordinal read");
  return access_.getOrd(object);
}

void TPropertyInfo::SetOrd(TObject& object, int64_t value) const {
  if (!access_.setOrd) Refuse(name_, "ordinal write");
  access_.setOrd(object, value);
}

double TPropertyInfo::GetFloat(const TObject& object) const {
  if (!access_.getFloat) Refuse(name_, "floating-point read");
  return access_.getFloat(object);
}

void TPropertyInfo::SetFloat(TObject& object, double value) const {
  if (!access_.setFloat) Refuse(name_, "floating-point write");
  access_.setFloat(object, value);
}

std::string TPropertyInfo::GetStr(const TObject& object) const {
  if (!access_.getStr) Refuse(name_, "text read");
  return access_.getStr(object);
}

void TPropertyInfo::SetStr(TObject& object, const std::string& value) const {
  if (!access_.setStr) Refuse(name_, "text write");
  access_.setStr(object, value);
}

TVariant TPropertyInfo::GetVariant(const TObject& object) const {
  if (!access_.getVariant) Refuse(name_, "variant read");
  return access_.getVariant(object);
}

void TPropertyInfo::SetVariant(TObject& object, const TVariant& value) const {
  if (!access_.setVariant) Refuse(name_, "variant write");
  access_.setVariant(object, value);
}

// Takes a non-const object, unlike the other getters, because the list it returns can be changed
// through the pointer.
TStringList* TPropertyInfo::GetStrings(TObject& object) const {
  if (!access_.getStrings) Refuse(name_, "string-list");
  return access_.getStrings(object);
}

}  // namespace quillon
