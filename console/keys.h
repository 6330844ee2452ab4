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

// A function or cursor key: character 0 and its PC scan code.
inline std::string extended(int scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }

inline const std::string F1 = extended(59);
inline const std::string F2 = extended(60);
inline const std::string F3 = extended(61);
inline const std::string F4 = extended(62);
inline const std::string F5 = extended(63);
inline const std::string F6 = extended(64);
inline const std::string F7 = extended(65);
inline const std::string F8 = extended(66);
inline const std::string F9 = extended(67);
inline const std::string F10 = extended(68);
inline const std::string F11 = extended(133);
inline const std::string F12 = extended(134);
inline const std::string Home = extended(71);
inline const std::string Up = extended(72);
inline const std::string PgUp = extended(73);
inline const std::string Left = extended(75);
inline const std::string Right = extended(77);
inline const std::string End = extended(79);
inline const std::string Down = extended(80);
inline const std::string PgDn = extended(81);
inline const std::string Ins = extended(82);
inline const std::string Del = extended(83);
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
