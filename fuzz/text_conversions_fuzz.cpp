// Feeds arbitrary bytes to the routines that read texts from outside tools and users: dates
// against a format, time stamps, Base-N decoders and the cutting of long texts. None may crash
// or loop; time stamps may raise EConvertError, nothing else raises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/base/exception.h"
#include "core/utils/base_n.h"
#include "core/utils/date_time_utils.h"
#include "core/utils/string_extract.h"
#include "core/utils/time_stamp_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace quillon;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // A format and a text, cut at the first null byte.
  const std::size_t cut = input.find('\0');
  const std::string_view format = input.substr(0, cut);
  const std::string_view text = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);

  TDateTime value = 0;
  (void)TDateTimeUtils::TryStrToDateExact(text, format, 50, value, 2026);
  (void)TDateTimeUtils::TokenizeFormat(format);
  int position = 1;
  int number = 0;
  (void)TDateTimeUtils::ReadDigitString(input, position, 1, 4, 0, 9999, number);
  try {
    (void)StrUTCDateToDateTime(input);
  } catch (const EConvertError&) {
    // An impossible date inside a well-formed stamp.
  }
  (void)StrUTCTimeToTime(input);

  // Decoders stop at the first foreign character and never write past bits * length / 8.
  for (auto decode : {+[](std::string_view t) { return DecodeBase16(t); }, +[](std::string_view t) { return DecodeBase32(t); },
                      +[](std::string_view t) { return DecodeBase64(t); }, +[](std::string_view t) { return DecodeBase64URL(t); }}) {
    if (decode(input).size() > input.size()) std::abort();
  }

  // Cutting heads off a text always comes to an end.
  std::string rest(text);
  const int length = format.empty() ? 0 : static_cast<signed char>(format[0]);
  std::size_t heads = 0;
  while (!rest.empty()) {
    (void)SplitLongString(rest, u' ', length);
    if (++heads > input.size()) std::abort();
  }
  return 0;
}
