#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/shell/ZJWechatClient.h"

// The app's receiver of the WeChat client's responses; the open-URL
// hand-over (ZJOpenURLHandler) gives it every URL WeChat opens the app with.
// For now it keeps the pay responses it receives; the glue that reports them
// to the pay-result delegate replaces this body.
class WXApiManager : public ZJWechatResponseDelegate
{
public:
    // The one instance, made on first use.
    static WXApiManager* sharedManager();

    void onPayResponse(int errCode, const std::string& errStr) override;

    // The pay responses received so far (code, text), oldest first.
    const std::vector<std::pair<int, std::string>>& getReceivedResponses() const { return m_vReceived; }
    void clearReceivedResponses() { m_vReceived.clear(); }

private:
    WXApiManager() {}

    std::vector<std::pair<int, std::string>> m_vReceived;
};
