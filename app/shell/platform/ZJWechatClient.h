#pragma once

#include <string>
#include <vector>

// What the WeChat client hands back to the app: the outcome of a payment.
// errCode 0 is success, -2 the user cancelled, other values failures, as the
// WeChat app reports them.
class ZJWechatResponseDelegate
{
public:
    virtual ~ZJWechatResponseDelegate() {}
    virtual void onPayResponse(int errCode, const std::string& errStr)
    {
        (void)errCode;
        (void)errStr;
    }
};

// One payment request to the WeChat app.
struct ZJWechatPayRequest
{
    std::string partnerId;
    std::string prepayId;
    std::string nonceStr;
    std::string package;
    std::string sign;
    unsigned int timeStamp = 0;
};

// Our stand-in for the WeChat client library: the WeChat app is not on this
// platform. It keeps what it is asked (registration, pay requests, the URLs
// it is handed) and reports only outcomes it is told (finishPayment, from
// the test kit), on the main thread, the way the phone does: the WeChat app
// opens this app again with a URL of the registered app id's scheme, which
// the app hands to handleOpenURL together with its response delegate.
//
// The WeChat app counts as not installed until told otherwise. In the window
// host (ZJPlatformHost) every payment ends as cancelled on the next frame.
// Neither the app id nor anything else it is given is ever logged.
// Main thread only, except finishPayment.
class ZJWechatClient
{
public:
    static constexpr int kErrSuccess = 0;
    static constexpr int kErrCommon = -1;
    static constexpr int kErrUserCancel = -2;

    static ZJWechatClient* getInstance();
    // Forgets everything: registration, installed answer, requests, log.
    void reset();

    // The app's id at the WeChat open platform; false for an empty id.
    bool registerApp(const std::string& appId);
    bool isRegistered() const { return !m_sAppId.empty(); }
    const std::string& getAppId() const { return m_sAppId; }

    void setInstalled(bool installed) { m_bInstalled = installed; }
    bool isWXAppInstalled() const { return m_bInstalled; }

    // Sends a payment to the WeChat app; false (after recording it) when no
    // app id is registered or the app is not installed, as the library
    // answers then.
    bool sendPayRequest(const ZJWechatPayRequest& request);
    const std::vector<ZJWechatPayRequest>& getPayRequests() const { return m_vPayRequests; }

    // A URL the app was opened with: a payment outcome for the registered
    // app id goes to delegate (when there is one) and the answer is true;
    // any other URL is not WeChat's and answers false.
    bool handleOpenURL(const std::string& url, ZJWechatResponseDelegate* delegate);
    const std::vector<std::string>& getHandledUrls() const { return m_vHandledUrls; }

    // The WeChat app finished the last payment: on the main thread the app
    // is opened with the outcome's URL (ZJOpenURLHandler::openURL). Nothing
    // comes back when no app id is registered. Any thread.
    void finishPayment(int errCode, const std::string& errStr);
    // The URL the WeChat app opens this app with for an outcome.
    std::string payResponseUrl(int errCode, const std::string& errStr) const;

    // What the layer was asked, one line each; ids and secrets are not in it.
    const std::vector<std::string>& getLog() const { return m_vLog; }

private:
    ZJWechatClient();
    void deliverPayment(int errCode, const std::string& errStr);

    std::string m_sAppId;
    bool m_bInstalled;
    std::vector<ZJWechatPayRequest> m_vPayRequests;
    std::vector<std::string> m_vHandledUrls;
    std::vector<std::string> m_vLog;
};
