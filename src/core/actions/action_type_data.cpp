/*
 * Takes the texts by value and moves them into the record, so a caller that passes temporaries
 * pays for no string copies; the icon index keeps its initial value.
 */
#include "core/actions/action_type_data.h"

#include <utility>

namespace quillon {

TKWActionTypeData::TKWActionTypeData(TKWActionClass actionClass, std::string name, std::string category,
                                     std::string package, std::string actionTypeId, std::string keywords)
    : actionClass_(actionClass),
      name_(std::move(name)),
      category_(std::move(category)),
      package_(std::move(package)),
      actionTypeId_(std::move(actionTypeId)),
      keywords_(std::move(keywords)) {}

}  // namespace quillon
