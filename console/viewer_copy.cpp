#include "console/viewer_copy.h"

#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "base/cp866.h"

namespace korav {

namespace {

constexpr std::size_t pieceSize = std::size_t{1} << 20;

// Appends the piece without the CR of each CR LF. A CR at the end of the piece is held back
// until the next piece shows what follows it.
void appendWithoutCarriageReturns(std::string& out, std::string_view piece, bool& heldCarriageReturn) {
    if (heldCarriageReturn && !piece.empty()) {
        if (piece.front() != '\n') out += '\r';
        heldCarriageReturn = false;
    }
    while (!piece.empty()) {
        const void* found = std::memchr(piece.data(), '\r', piece.size());
        if (found == nullptr) {
            out.append(piece);
            return;
        }
        const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - piece.data());
        out.append(piece.substr(0, at));
        if (at + 1 == piece.size()) {
            heldCarriageReturn = true;
            return;
        }
        if (piece[at + 1] != '\n') out += '\r';
        piece.remove_prefix(at + 1);
    }
}

}  // namespace

void writeViewerCopy(std::istream& in, const std::filesystem::path& copy) {
    std::ofstream out(copy, std::ios::binary | std::ios::trunc);
    std::string piece(pieceSize, '\0');
    std::string plain, converted;
    bool heldCarriageReturn = false;
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        plain.clear();
        appendWithoutCarriageReturns(plain, std::string_view(piece).substr(0, got), heldCarriageReturn);
        converted.clear();
        appendFromCp866(converted, plain, true);
        out.write(converted.data(), static_cast<std::streamsize>(converted.size()));
    }
    if (heldCarriageReturn) out << '\r';
}

}  // namespace korav
