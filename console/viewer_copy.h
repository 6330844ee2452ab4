#pragma once
#include <filesystem>
#include <istream>

namespace korav {

// Writes the viewer's copy of a CP866 report: UTF-8 as the screen shows it, CR LF made LF. The
// report is read, converted and written a large piece at a time, so a report of any size needs
// a few megabytes.
void writeViewerCopy(std::istream& report, const std::filesystem::path& copy);

}  // namespace korav
