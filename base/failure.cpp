/*
 * Builds the text of a Failure from its number and optional detail, so that what() reads like
 * "Subscript out of range (9): detail".
 */
#include "base/failure.h"

namespace korav {

const char* failureName(int number) {
    switch (number) {
    case failure::IllegalFunctionCall: return "Illegal function call";
    case failure::Overflow: return "Overflow";
    case failure::OutOfMemory: return "Out of memory";
    case failure::SubscriptOutOfRange: return "Subscript out of range";
    case failure::DivisionByZero: return "Division by zero";
    case failure::DeviceFault: return "Device fault";
    case failure::FileNotFound: return "File not found";
    case failure::DeviceIoError: return "Device I/O error";
    case failure::InputPastEnd: return "Input past end of file";
    case failure::PathFileAccessError: return "Path/File access error";
    // Numbers without a name are still told apart in the message, as describe adds the number: 99
    // gives "Unprintable error (99)".
    default: return "Unprintable error";
    }
}

static std::string describe(int number, const std::string& detail) {
    std::string text = failureName(number);
    text += " (" + std::to_string(number) + ")";
    if (!detail.empty()) text += ": " + detail;
    return text;
}

// Number and detail are also kept separately, so a handler can test them without parsing the
// message.
Failure::Failure(int number, const std::string& detail)
    : std::runtime_error(describe(number, detail)), number_(number), detail_(detail) {}

}  // namespace korav
