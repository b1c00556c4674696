#include "CAKit/platform/linux/CAPlatformLocale.h"

#include <cstdlib>
#include <initializer_list>

namespace CAKit {

std::string preferredLocaleName()
{
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0')
        {
            continue;
        }
        std::string name(value);
        const std::size_t colon = name.find(':');
        if (colon != std::string::npos)
        {
            name.resize(colon);
        }
        if (!name.empty())
        {
            return name;
        }
    }
    return std::string();
}

int languageCodeForLocaleName(const std::string& name)
{
    std::string language;
    for (char c : name)
    {
        if (c == '_' || c == '-' || c == '.' || c == '@')
        {
            break;
        }
        if (c >= 'A' && c <= 'Z')
        {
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
