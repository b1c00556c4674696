#include "app/shell/kit/ZJReplyStatus.h"

#include <string>

#include "app/shell/requests/CommonHttpManager.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

namespace
{

// The UTF-8 length of the white space character (Unicode's White_Space)
// that starts text at i, or 0.
std::size_t blankAt(const std::string& text, std::size_t i)
{
    // U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F,
    // U+205F, U+3000.
    static const char* const kWideBlanks[] = {
        "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
        "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
        "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
        "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
    };
    const char c = text[i];
    if (c == ' ' || (c >= '\t' && c <= '\r'))
    {
        return 1;
    }
    for (const char* blank : kWideBlanks)
    {
        const std::size_t length = std::char_traits<char>::length(blank);
        if (text.compare(i, length, blank) == 0)
        {
            return length;
        }
    }
    return 0;
}

} // namespace

const char* const ZJReplyStatus::kTimeoutText = "网络请求超时!";

ZJReplyStatus::Outcome ZJReplyStatus::read(const int* status, const char* body, CAView* toastParent,
                                           ZJProgressHub* hub)
{
    if (hub != nullptr)
    {
        hub->hide();
    }
    const int code = status != nullptr ? *status : kStatusFailed;
    if (code == kStatusEmpty)
    {
        return OutcomeEmpty;
    }
    if (code != kStatusBody)
    {
        ZJToastView::show(toastParent, kTimeoutText);
        return OutcomeFailed;
    }
    return body != nullptr ? OutcomeBody : OutcomeNoBody;
}

bool ZJReplyStatus::hasBody(const int* status, const char* body, CAView* toastParent, ZJProgressHub* hub)
{
    return read(status, body, toastParent, hub) == OutcomeBody;
}

bool ZJReplyStatus::wasNotSent(const int* status)
{
    const int code = status != nullptr ? *status : kStatusFailed;
    if (code == kStatusBody || code == kStatusEmpty)
    {
        return false;
    }
    const CommonHttpManager* manager = CommonHttpManager::peekInstance();
    return manager != nullptr && manager->getAnsweredRequest() != nullptr &&
           manager->getAnsweredEnding() == CAHttpResponse::EndedUnsent;
}

bool ZJReplyStatus::isBlank(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size())
    {
        const std::size_t length = blankAt(text, i);
        if (length == 0)
        {
            return false;
        }
        i += length;
    }
    return true;
}

std::string ZJReplyStatus::refusalText(const std::string& errorText, const std::string& fallback)
{
    return isBlank(errorText) ? fallback : errorText;
}
