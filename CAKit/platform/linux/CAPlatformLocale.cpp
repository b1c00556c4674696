/*
 * Finds the user's locale in the usual environment variables, in priority order, and maps its
 * language part onto the application's language codes, with English as the fallback. The platform
 * code is fixed.
 */
#include "CAKit/platform/linux/CAPlatformLocale.h"

#include <cstdlib>
#include <initializer_list>

namespace CAKit {

std::string preferredLocaleName()
{
    // Earlier variables win, and an unset or empty one is skipped.
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0')
        {
            continue;
        }
        // LANGUAGE is a colon list whose empty entries count for nothing.
        const std::string list(value);
        std::size_t start = 0;
        // Example: ":fr_FR:en" skips the empty first entry and returns "fr_FR". A value made only
        // of colons yields nothing, and the next variable is tried.
        while (start < list.size())
        {
            std::size_t end = list.find(':', start);
            if (end == std::string::npos)
            {
                end = list.size();
            }
            if (end > start)
            {
                return list.substr(start, end - start);
            }
            start = end + 1;
        }
    }
    return std::string();
}

int languageCodeForLocaleName(const std::string& name)
{
    std::string language;
    for (char c : name)
    {
        // The language part ends at the first territory, codeset or modifier separator.
        if (c == '_' || c == '-' || c == '.' || c == '@')
        {
            break;
        }
        if (c >= 'A' && c <= 'Z')
        {
            // ASCII uppercase is folded, so "EN_us" matches "en".
            c = static_cast<char>(c - 'A' + 'a');
        }
        language.push_back(c);
    }
    static const struct {
        const char* code;
        int language;
    } kTable[] = {
        {"zh", kLanguageChinese},   {"en", kLanguageEnglish},  {"fr", kLanguageFrench},
        {"it", kLanguageItalian},   {"de", kLanguageGerman},   {"es", kLanguageSpanish},
        {"nl", kLanguageDutch},     {"ru", kLanguageRussian},  {"ko", kLanguageKorean},
        {"ja", kLanguageJapanese},  {"hu", kLanguageHungarian}, {"pt", kLanguagePortuguese},
        {"ar", kLanguageArabic},
    };
    for (const auto& entry : kTable)
    {
        if (language == entry.code)
        {
            return entry.language;
        }
    }
    // Unknown languages, empty names, "C" and "POSIX" all fall through to English.
    return kLanguageEnglish;
}

int preferredLanguageCode()
{
    return languageCodeForLocaleName(preferredLocaleName());
}

int platformCode()
{
    return kPlatformPhone;
}

} // namespace CAKit
