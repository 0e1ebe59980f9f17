#pragma once
// How the library reads the service's kinds and states: compared in lower case.

#include <string>

#include "backend/records/content_records.h"

namespace Library {

std::string LowerCase(std::string text);
// An animated image whose small renditions the service has not made yet: its status is neither
// "active" nor "thumbnails_ready".
bool IsStillProcessing(const Backend::Image& image);

}  // namespace Library
