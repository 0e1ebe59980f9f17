#pragma once

// The values a recorded request sent under one form-field name, in order.

#include <string>
#include <vector>

#include "devservice/dev_service.h"

namespace testing_support {

inline std::vector<std::string> FieldValues(const devservice::Request& request, const std::string& name) {
    std::vector<std::string> values;
    for (const auto& field : request.form)
        if (field.name == name) values.push_back(field.value);
    return values;
}

}  // namespace testing_support
