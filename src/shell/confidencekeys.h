#pragma once
// The bootstrap confidence of a result as the script mode prints it, the same for a single result and for
// each separated state: the JSON object under "confidence" and the text lines.
#include <nlohmann/json.hpp>
#include <string>

#include "inversion/bootstrap.h"

nlohmann::ordered_json confidenceJson(const Confidence& c);

// "95% confidence (N resamples, seed S): S1 ..., R ..." and the warnings, each line ending in "\n".
std::string confidenceText(const Confidence& c);
