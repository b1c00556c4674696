#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/platform/ZJWechatClient.h"

// The app's one receiver of the WeChat client's responses; the open-URL
// hand-over (ZJOpenURLHandler) gives the client every URL WeChat opens the
// app with, with this receiver. A payment response becomes one outcome for
// the pay-result delegate (ZJPayResultReporter, main thread): payType 1,
// the response's code unchanged (0 paid, -1 failed, -2 cancelled) and its
// text. The log gets the code only.
class WXApiManager : public ZJWechatResponseDelegate
{
public:
    // The one instance, made by the first call (safe from any thread).
    static WXApiManager* sharedManager();

    // Any thread.
    void onPayResponse(int errCode, const std::string& errStr) override;

    // The pay responses received so far (code, text), oldest first.
    std::vector<std::pair<int, std::string>> getReceivedResponses() const;
    void clearReceivedResponses();

private:
    WXApiManager() {}

    mutable std::mutex m_mutex;
    std::vector<std::pair<int, std::string>> m_vReceived;
};
