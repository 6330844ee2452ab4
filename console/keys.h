#pragma once
#include <string>
#include <string_view>

// Key strings as the keyboard delivers them: one character for an ordinary key, or character 0
// followed by the scan code for a function or cursor key.
namespace korav {

namespace key {
inline const std::string Enter = "\r";
inline const std::string Esc = "\x1b";
inline const std::string Backspace = "\b";
inline const std::string F9 = std::string("\0C", 2);
inline const std::string Up = std::string("\0H", 2);
inline const std::string Left = std::string("\0K", 2);
inline const std::string Right = std::string("\0M", 2);
inline const std::string Down = std::string("\0P", 2);
inline const std::string Ins = std::string("\0R", 2);
}  // namespace key

// Codes of the last character of a key string.
namespace code {
inline constexpr int None = 0;
inline constexpr int Enter = 13;
inline constexpr int Esc = 27;
inline constexpr int F9 = 67;
inline constexpr int Up = 72;
inline constexpr int Left = 75;
inline constexpr int Right = 77;
inline constexpr int Down = 80;
inline constexpr int Ins = 82;
}  // namespace code

// The character code of the last character of a key string, 0 for no key. Only the last
// character counts, so the capital letters C, H, K, M, P and R act like the extended keys.
inline int keyCode(std::string_view keyString) {
    return keyString.empty() ? 0 : static_cast<unsigned char>(keyString.back());
}

}  // namespace korav
