#include "app/sales/ZJSalesUtils.h"

#include <cctype>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CANavigationController.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/CommonHttpManager.h"
#include "app/shell/ZJNoLoginHandler.h"
#include "app/shell/ZJProgressHub.h"
#include "app/shell/ZJToastView.h"

using namespace CAKit;

namespace
{

// A text as atoi reads it: the sign and the significant digits (no leading
// zeros; empty for the value 0).
struct AmountValue
{
    bool negative = false;
    std::string digits;
};

AmountValue readAmount(const std::string& text)
{
    AmountValue value;
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    {
        ++i;
    }
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        value.negative = text[i] == '-';
        ++i;
    }
    while (i < text.size() && text[i] == '0')
    {
        ++i;
    }
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
    {
        value.digits.push_back(text[i]);
        ++i;
    }
    if (value.digits.empty())
    {
        value.negative = false;
    }
    return value;
}

// -1, 0, 1 for the magnitudes of two digit runs without leading zeros.
int compareMagnitudes(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
    {
        return a.size() < b.size() ? -1 : 1;
    }
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace

CANavigationController* ZJSalesUtils::rootNavigationController()
{
    CAApplication* application = CAApplication::getApplication();
    CAWindow* window = application != nullptr ? application->getRootWindow() : nullptr;
    return window != nullptr ? dynamic_cast<CANavigationController*>(window->getRootViewController()) : nullptr;
}

void ZJSalesUtils::toast(CAView* parent, const std::string& text, int position)
{
    // A bubble without a word in it tells the member nothing.
    if (text.empty())
    {
        return;
    }
    ZJToastView::show(parent, text, position, 1.0f);
}

std::string ZJSalesUtils::refusalText(const ZJDataStructure& record)
{
    if (record.errorCode.empty() && record.errorText.empty())
    {
        return unicode_to_utf8(L"网络请求超时!");
    }
    return record.errorText;
}

CommonHttpParams ZJSalesUtils::memberParams()
{
    CommonHttpParams params;
    params["memberId"] = g_memberData.memberId;
    params["token"] = g_memberData.token;
    return params;
}

void ZJSalesUtils::loadForMember(CAViewController* screen, ZJProgressHub* hub, const std::string& url,
                                 CommonHttpDataCallback callback)
{
    if (screen == nullptr || hub == nullptr)
    {
        return;
    }
    if (g_memberData.memberId.empty())
    {
        toast(screen->getView(), unicode_to_utf8(L"你未登录!!!"));
        return;
    }
    if (CommonHttpManager::getInstance()->sendPost(url, memberParams(), screen, callback, false))
    {
        hub->show();
    }
}

bool ZJSalesUtils::readReply(ZJProgressHub* hub, CAView* parent, const int* status, const char* body)
{
    if (hub == nullptr)
    {
        return false;
    }
    hub->hide();
    const int code = status != nullptr ? *status : 1;
    if (code == 4)
    {
        return false;
    }
    if (code != 0)
    {
        toast(parent, unicode_to_utf8(L"网络请求超时!"));
        return false;
    }
    return body != nullptr;
}

void ZJSalesUtils::showRefusal(CAView* parent, const ZJDataStructure& record)
{
    if (record.errorCode == "NOLOGIN")
    {
        ZJNoLoginHandler::handle(record.errorText);
        return;
    }
    toast(parent, refusalText(record));
}

void ZJSalesUtils::closeWithToast(CAViewController* screen, const std::string& text)
{
    CANavigationController* navigation = rootNavigationController();
    if (navigation != nullptr && navigation->getTopViewController() == screen)
    {
        toast(navigation->getView(), text);
        navigation->popViewControllerAnimated(false);
    }
}

int ZJSalesUtils::compareAmounts(const std::string& a, const std::string& b)
{
    const AmountValue x = readAmount(a);
    const AmountValue y = readAmount(b);
    if (x.negative != y.negative)
    {
        return x.negative ? -1 : 1;
    }
    const int magnitude = compareMagnitudes(x.digits, y.digits);
    return x.negative ? -magnitude : magnitude;
}

bool ZJSalesUtils::isZeroAmount(const std::string& text)
{
    return readAmount(text).digits.empty();
}
