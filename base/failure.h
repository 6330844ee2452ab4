#pragma once
#include <stdexcept>
#include <string>

namespace korav {

// Numbered failure conditions; the numbers are the ones the programs test and report.
namespace failure {
inline constexpr int IllegalFunctionCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int DivisionByZero = 11;
inline constexpr int DeviceFault = 25;
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIoError = 57;
inline constexpr int InputPastEnd = 62;
inline constexpr int PathFileAccessError = 75;
}  // namespace failure

// The name of a condition as the failure report shows it.
const char* failureName(int number);

class Failure : public std::runtime_error {
public:
    explicit Failure(int number, const std::string& detail = {});
    int number() const { return number_; }
    const std::string& detail() const { return detail_; }

private:
    int number_;
    std::string detail_;
};

}  // namespace korav
