/*
 * Sorts a scanned text into one of the ZJScanUrlKind cases by plain substring searches, tried in a
 * fixed order: no web scheme, goods page, registration page, partner site, then any other link.
 * partAfter pulls out the value after a marker, and digitsOnly and asciiOnly filter it. The first
 * test that matches and yields a usable value decides the result; a goods marker with no digits
 * falls through to the later tests.
 */
#include "app/common/ZJScanUrl.h"

#ifndef ZJ_PARTNER_HOST
#define ZJ_PARTNER_HOST "partner.example.com"
#endif

namespace
{

const char* const kGoodsKey = "detail.htm?goodsId=";
const char* const kRegisterPage = "memberRegister/toRegisterPage.htm";
const char* const kRefereeKey = "refereeNum";

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The text after the first occurrence of the marker, up to the first "&" of
// the whole text; to the end when that "&" comes before the marker's end.
std::string partAfter(const std::string& text, const std::string& marker)
{
    // Called only after contains() found the marker, so find never gives npos here. amp is the
    // first "&" of the whole text, so one before the marker makes end < start: "a&b
    // detail.htm?goodsId=12" gives end 1 and returns the rest, "12".
    const size_t start = text.find(marker) + marker.size();
    const size_t amp = text.find('&');
    const size_t end = amp == std::string::npos ? text.size() : amp;
    if (end < start)
    {
        return text.substr(start);
    }
    return text.substr(start, end - start);
}

std::string digitsOnly(const std::string& text)
{
    std::string digits;
    for (char c : text)
    {
        if (c >= '0' && c <= '9')
        {
            digits += c;
        }
    }
    return digits;
}

std::string asciiOnly(const std::string& text)
{
    std::string ascii;
    for (char c : text)
    {
        if (static_cast<unsigned char>(c) < 128)
        {
            ascii += c;
        }
    }
    return ascii;
}

} // namespace

std::string getPartnerBaseUrl()
{
    return std::string("http://") + ZJ_PARTNER_HOST;
}

std::pair<int, std::string> parseScanUrl(std::string text)
{
    if (!contains(text, "http://") && !contains(text, "https://"))
    {
        return {ZJScanUrlPlainText, text};
    }

    if (contains(text, kGoodsKey))
    {
        // Every non-digit is dropped, so "12x3" yields "123"; with no digits at all the text goes
        // on to the registration and partner tests.
        const std::string goodsId = digitsOnly(partAfter(text, kGoodsKey));
        if (!goodsId.empty())
        {
            return {ZJScanUrlGoods, goodsId};
        }
    }

    if (contains(text, kRegisterPage))
    {
        const std::string query = partAfter(text, kRegisterPage);
        // The value is everything after the first "=" of the part after the page marker, with
        // bytes of 128 and above dropped; "?refereeNum=88" gives "88".
        const size_t equals = query.find('=');
        if (!contains(query, kRefereeKey) || equals == std::string::npos)
        {
            return {ZJScanUrlRegister, std::string()};
        }
        return {ZJScanUrlRegister, asciiOnly(query.substr(equals + 1))};
    }

    if (contains(text, getPartnerBaseUrl()))
    {
        const size_t question = text.find('?');
        if (question == std::string::npos)
        {
            return {ZJScanUrlWebPage, text};
        }
        const std::string query = text.substr(question + 1);
        const size_t equals = query.find('=');
        if (equals == std::string::npos)
        {
            return {ZJScanUrlWebPage, text};
        }
        // The code runs from the first "=" after the first "?" to the end of the text; an empty
        // code leaves the link a plain web page.
        const std::string code = asciiOnly(query.substr(equals + 1));
        if (!code.empty())
        {
            return {ZJScanUrlPartnerCode, code};
        }
        return {ZJScanUrlWebPage, text};
    }

    return {ZJScanUrlWebPage, text};
}
