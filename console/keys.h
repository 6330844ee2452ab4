#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "base/cp866.h"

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

// The Russian layout puts a Cyrillic letter on every Latin letter key. A key the programs take
// by its Latin letter is taken by the Cyrillic letter of the same key as well, in the same case,
// so that a student need not switch the layout.
namespace russian_layout {
using namespace korav::literals;
// The CP866 capitals on the keys A to Z.
inline constexpr std::string_view capitals = "ФИСВУАПРШОЛДЬТЩЗЙКЫЕГМЦЧНЯ"_cp;

struct LetterKey {
    char latinCapital;
    bool small;
};

// The letter key that types the CP866 Cyrillic letter (small letters а to п at A0 to AF, р to
// я at E0 to EF, 32 and 80 above their capitals).
inline std::optional<LetterKey> keyOf(unsigned char cyrillic) {
    const bool small = (cyrillic >= 0xA0 && cyrillic <= 0xAF) || (cyrillic >= 0xE0 && cyrillic <= 0xEF);
    const int capital = cyrillic >= 0xE0 ? cyrillic - 0x50 : cyrillic >= 0xA0 ? cyrillic - 0x20 : cyrillic;
    if (capital < 0x80 || capital > 0x9F || (cyrillic > 0xAF && cyrillic < 0xE0)) return std::nullopt;
    const std::size_t at = capitals.find(static_cast<char>(capital));
    if (at == std::string_view::npos) return std::nullopt;
    return LetterKey{static_cast<char>('A' + at), small};
}
}  // namespace russian_layout

// Whether the key string is the letter key of the Latin capital in either layout: the Latin
// capital or small letter, or the Cyrillic letter of the same key, capital or small.
inline bool isLetterKey(std::string_view keyString, char latinCapital) {
    if (keyString.size() != 1) return false;
    const auto typed = static_cast<unsigned char>(keyString[0]);
    if (typed == static_cast<unsigned char>(latinCapital) || typed == static_cast<unsigned char>(latinCapital + 32))
        return true;
    const auto letter = russian_layout::keyOf(typed);
    return letter && letter->latinCapital == latinCapital;
}

// The character code of the last character of a key string, 0 for no key. Only the last
// character counts, so the capital letters C, H, K, M, P and R act like the extended keys; a
// Cyrillic capital typed alone counts as the Latin capital of its key (С as C, Ь as M).
inline int keyCode(std::string_view keyString) {
    if (keyString.empty()) return 0;
    const auto last = static_cast<unsigned char>(keyString.back());
    if (keyString.size() == 1)
        if (const auto letter = russian_layout::keyOf(last); letter && !letter->small) return letter->latinCapital;
    return last;
}

}  // namespace korav
