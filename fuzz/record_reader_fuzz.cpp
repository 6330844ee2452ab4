// Fuzzes the record reader: the input is a file of records that is read item by item as
// numbers, whole numbers and texts in turn. Reading may fail only with the console's numbered
// failures (past the end, not a number, too large), never crash or hang.
//
// Short run (about a minute):
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DKORAV_FUZZ=ON
//   ninja -C build-fuzz record_reader_fuzz
//   build-fuzz/fuzz/record_reader_fuzz -max_total_time=60 -max_len=256
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "console/console.h"
#include "base/failure.h"
#include "console/scripted_device.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/korav-record-fuzz-" + std::to_string(::getpid()) + ".dat";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    korav::ScriptedDevice device;
    korav::Console console(device, korav::PassLengths{});
    console.openFile(path, 1, korav::FileMode::Input);
    for (int item = 0; item < 10000; ++item) {
        try {
            switch (item % 3) {
            case 0: console.readSingle(1); break;
            case 1: console.readInteger(1); break;
            default: console.readText(1); break;
            }
        } catch (const korav::Failure& failure) {
            int n = failure.number();
            if (n == korav::failure::InputPastEnd) break;
            if (n != korav::failure::DeviceIoError && n != korav::failure::Overflow) std::abort();
        }
    }
    console.closeFile(1);
    return 0;
}
