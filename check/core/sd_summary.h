#pragma once
// The readable summaries of a steepest-descent report check and of an answer key (UTF-8).
#include <string>

#include "check/core/sd_check.h"

namespace korav {

std::string sdCheckSummary(const SdReportData& report, const SdCheck& check);

}  // namespace korav
