#pragma once
#include <string>
#include <string_view>

namespace korav {

// Replaces the file's content as one step: a temporary file beside it is written, flushed and
// renamed over it, so an interrupted write never leaves an empty or half-written file.
// A link at the path is replaced, never written through. Returns false when the file could not
// be written, with errno telling why.
bool writeFileAtomically(const std::string& path, std::string_view content);

}  // namespace korav
