#ifndef CAKIT_PLATFORM_LINUX_CAPLATFORMLOCALE_H
#define CAKIT_PLATFORM_LINUX_CAPLATFORMLOCALE_H

#include <string>

namespace CAKit {

// Language codes of the application object.
enum CALanguageCode {
    kLanguageEnglish = 0,
    kLanguageChinese = 1,
    kLanguageFrench = 2,
    kLanguageItalian = 3,
    kLanguageGerman = 4,
    kLanguageSpanish = 5,
    kLanguageDutch = 6,
    kLanguageRussian = 7,
    kLanguageKorean = 8,
    kLanguageJapanese = 9,
    kLanguageHungarian = 10,
    kLanguagePortuguese = 11,
    kLanguageArabic = 12,
};

// Platform codes of the application object.
enum CAPlatformCode {
    kPlatformPhone = 3,
    kPlatformTablet = 4,
};

// The user's first preferred locale name: the first non-empty of LANGUAGE
// (its first non-empty entry; it is a colon list), LC_ALL, LC_MESSAGES and
// LANG.
// Empty when none is set.
std::string preferredLocaleName();

// The language code of a locale name such as "zh_CN.UTF-8", "pt-BR" or
// "en_GB@euro": its language part compared case-blind with the table
// (zh 1, en 0, fr 2, it 3, de 4, es 5, nl 6, ru 7, ko 8, ja 9, hu 10,
// pt 11, ar 12); anything else, "C" and "POSIX" included, gives 0.
int languageCodeForLocaleName(const std::string& name);

// The language code of the user's first preferred language.
int preferredLanguageCode();

// 3: this host is no tablet (the device idiom cannot be asked).
int platformCode();

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAPLATFORMLOCALE_H
