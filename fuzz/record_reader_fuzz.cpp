// Fuzzes the record reader: the input is the text of a file of records, read item by item as
// numbers, whole numbers and texts in turn. Reading may fail only with the numbered failures
// (past the end, not a number, too large), never crash or hang.
//
// Short run (about a minute):
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DKORAV_FUZZ=ON
//   ninja -C build-fuzz record_reader_fuzz
//   build-fuzz/fuzz/record_reader_fuzz -max_total_time=60 -max_len=256
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/failure.h"
#include "base/record_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korav::RecordReader reader(std::string(reinterpret_cast<const char*>(data), size), "fuzz input");
    for (int item = 0; item < 10000; ++item) {
        try {
            switch (item % 3) {
            case 0: reader.readSingle(); break;
            case 1: reader.readInteger(); break;
            default: reader.readText(); break;
            }
        } catch (const korav::Failure& failure) {
            int n = failure.number();
            if (n == korav::failure::InputPastEnd) break;
            if (n != korav::failure::DeviceIoError && n != korav::failure::Overflow) std::abort();
        }
    }
    return 0;
}
