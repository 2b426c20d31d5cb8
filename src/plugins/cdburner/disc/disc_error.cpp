/*
 * Pairs disc error codes with their texts; kDiscErrorRecorder alone keeps the message it was
 * thrown with.
 */
#include "plugins/cdburner/disc/disc_error.h"

#include "plugins/cdburner/imapi2_texts.h"

namespace quillon {

void RaiseDiscError(uint32_t code) { throw EDiscError(code, imapi2::GetIMAPIErrorString(code)); }

std::string DiscErrorText(const EDiscError& error) {
  if (error.Code() == kDiscErrorRecorder) return error.what();
  return imapi2::GetIMAPIErrorString(error.Code());
}

}  // namespace quillon
