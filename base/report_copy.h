#pragma once

namespace korav {

// The two copies of a method program's report: the file the student keeps and the printer copy.
enum class ReportCopy { File, Printer };

}  // namespace korav
