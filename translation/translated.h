#pragma once
// The teacher's texts in the language of the user's locale, through GNU gettext (libintl is
// part of the C library). Each program starts its own catalogue ("domain"); until it does, and
// in the tests of the libraries, every text stays as written, in English.
//
// Wrapping a text: translated("...") for a text, translatedCount("one", "many", n) for a text
// that agrees with a number, and filled(translated("... {1} ... {2}"), {a, b}) where numbers or
// names stand inside a sentence, so that a translation can put them in its own order.
// `cmake --build build --target korav_translations_update` then brings the templates and ru.po
// under po/ up to date.
#include <initializer_list>
#include <string>
#include <string_view>

namespace korav {

// Sets the messages (LC_MESSAGES) and the characters (LC_CTYPE) from the environment, never the
// numbers (LC_NUMERIC: the texts of numbers keep their decimal point), and opens the catalogue
// `domain` from KORAV_LOCALEDIR when that is set, else from ../share/locale beside the program.
void startTranslation(const char* domain);

std::string translated(const char* text);
// Marks a text for the catalogues where it is written down (a name kept for later), to be
// translated where it is shown.
constexpr const char* translatable(const char* text) { return text; }
std::string translatedCount(const char* one, const char* many, unsigned long count);

// The pattern with {1}, {2}... replaced by the values in turn.
std::string filled(std::string_view pattern, std::initializer_list<std::string_view> values);

// The language of the texts, for the lang of the pages: "en", or "ru" under a Russian locale.
std::string pageLanguage();

}  // namespace korav
