#include "plugins/cdburner/burner_string.h"

#include "core/base/variant.h"
#include "core/utils/regular_expression.h"

namespace quillon {

namespace {

bool MatchForm(const std::string& burner, std::string_view pattern, TBurnerString& parsed) {
  const std::shared_ptr<IMatch> match = RegEx::Match(burner, pattern);
  if (!match || !match->Success()) return false;
  const std::shared_ptr<IGroupCollection> groups = match->Groups();
  parsed.Address = groups->Item(TVariant(int32_t(1)))->Value();
  parsed.ProductId = groups->Item(TVariant(int32_t(2)))->Value();
  return true;
}

}  // namespace

bool ParseBurnerString(const std::string& burner, TBurnerString& parsed) {
  return MatchForm(burner, R"(([A-Za-z]{1}\:\\)\s(.*))", parsed) ||
         MatchForm(burner, R"((/dev/\S+|stdio:\S+)\s(.*))", parsed);
}

}  // namespace quillon
