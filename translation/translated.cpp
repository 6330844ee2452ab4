/*
 * Fetches texts from a gettext catalogue and fills numbered places in them. startTranslation
 * changes the locale and text domain of the whole process, and the later lookups depend on both.
 */
#include "translation/translated.h"

#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>

namespace korav {

namespace {

// An empty variable counts as unset. A program at /opt/k/bin/app gives /opt/k/share/locale; if the
// link cannot be read, the empty result leaves gettext's default directory in force.
std::string catalogueDirectory() {
    if (const char* given = std::getenv("KORAV_LOCALEDIR"); given && *given) return given;
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return (program.parent_path().parent_path() / "share" / "locale").string();
}

}  // namespace

void startTranslation(const char* domain) {
    std::setlocale(LC_MESSAGES, "");
    std::setlocale(LC_CTYPE, "");
    if (std::string directory = catalogueDirectory(); !directory.empty()) ::bindtextdomain(domain, directory.c_str());
    ::bind_textdomain_codeset(domain, "UTF-8");
    ::textdomain(domain);
}

std::string translated(const char* text) { return ::gettext(text); }

// Without a catalogue entry, count 1 gives the first text and other counts the second.
std::string translatedCount(const char* one, const char* many, unsigned long count) {
    return ::ngettext(one, many, count);
}

std::string filled(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string result;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // For "{2}" the index is 1 and the three characters are skipped; inserted values are not
        // scanned again. "{10}", or a number beyond the values, is copied as written.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9' &&
            pattern[i + 2] == '}') {
            auto index = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (index < values.size()) {
                result += values.begin()[index];
                i += 2;
                continue;
            }
        }
        result += pattern[i];
    }
    return result;
}

// TRANSLATORS: the language code of the pages (their lang attribute): "ru" in the Russian catalogue.
std::string pageLanguage() { return translated("en"); }

}  // namespace korav
