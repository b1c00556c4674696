#include "app/shell/ZJReplyStatus.h"

#include "app/shell/ZJProgressHub.h"
#include "app/shell/ZJToastView.h"

using namespace CAKit;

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
