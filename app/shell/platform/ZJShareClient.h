#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

// A picture to share: a web address, or bytes read from a local file.
struct ZJSharePicture
{
    enum Kind
    {
        None,        // no picture
        WebAddress,  // url: shared by its address, never loaded here
        GifData,     // data: a GIF of the bundle
        FileData,    // data: a file under the writable folder or the bundle
        BundleImage  // data: an image of the bundle, by its name
    };
    Kind kind = None;
    std::string url;
    std::string source;  // the local file read (GifData, FileData, BundleImage)
    std::vector<unsigned char> data;
};

// What one platform will share.
struct ZJShareContent
{
    std::string text;
    ZJSharePicture picture;
    std::string title;
    std::string url;
    bool supportsTitle = false;
    bool supportsUrl = false;
};

// Our stand-in for the social-sharing client library: no sharing service is
// on this platform. It keeps what it is given (app key, wrapper kind, the
// WeChat credentials, the platforms of the share sheet, the content per
// platform), records every share sheet and login it is asked for, and
// reports only outcomes it is told (finishShare, finishAuthorization, from
// the test kit), on the main thread. Platforms are known by their
// identifiers ("wxsession", "wxtimeline", "sina", ...). The share sheet
// refuses to open while no app key is set. In the window host
// (ZJPlatformHost) a sheet is described on the console and a login ends as
// cancelled. Keys, ids and secrets are kept, never logged.
// Main thread only, except the two finish operations.
class ZJShareClient
{
public:
    // Response codes of the service.
    static constexpr int kResponseSuccess = 200;
    static constexpr int kResponseFail = 510;
    static constexpr int kResponseCancel = 5010;

    // A share finished: the identifier of the platform shared to, the code
    // and the service's message.
    typedef std::function<void(const std::string& platform, int code, const std::string& message)> ShareHandler;
    // A login finished: code, and on success the account's token and user id.
    typedef std::function<void(int code, const std::string& token, const std::string& uid)> AuthHandler;

    struct ShareSheet
    {
        std::string text;
        ZJSharePicture picture;
        std::vector<std::string> platforms;
        bool hasHandler = false;
    };
    struct Authorization
    {
        std::string platform;
        bool hasHandler = false;
    };

    static ZJShareClient* getInstance();
    // Forgets everything: key, credentials, platforms, content, sheets,
    // logins, log; open sheets and logins never answer.
    void reset();

    // The identifiers the service knows, in the order of the app's platform
    // numbers (0 "sina" .. 16 "tencent").
    static const std::vector<std::string>& knownPlatforms();
    static bool isKnownPlatform(const std::string& platform);

    void setAppKey(const std::string& appKey);
    bool hasAppKey() const { return !m_sAppKey.empty(); }
    const std::string& getAppKey() const { return m_sAppKey; }
    void setWrapperType(const std::string& type, const std::string& version);
    const std::string& getWrapperType() const { return m_sWrapperType; }
    const std::string& getWrapperVersion() const { return m_sWrapperVersion; }

    // The WeChat support: app id, app secret and the web link shared by
    // default. Both id and secret must be set for WeChat to be used.
    void setWechatAppId(const std::string& appId, const std::string& appSecret, const std::string& url);
    bool hasWechatCredentials() const { return !m_sWechatAppId.empty() && !m_sWechatAppSecret.empty(); }
    const std::string& getWechatAppId() const { return m_sWechatAppId; }
    const std::string& getWechatAppSecret() const { return m_sWechatAppSecret; }
    const std::string& getWechatDefaultUrl() const { return m_sWechatUrl; }

    // The platforms the share sheet offers, in order (unknown ones are kept
    // as given; the sheet skips them).
    void setSnsPlatforms(const std::vector<std::string>& platforms);
    const std::vector<std::string>& getSnsPlatforms() const { return m_vSnsPlatforms; }

    // The content record of a known platform; null for an unknown one.
    ZJShareContent* contentFor(const std::string& platform);

    // Shows the share sheet with the key; false (nothing shown) without a
    // key, or when key is not the one set.
    bool presentShareSheet(const std::string& appKey, const std::string& text, const ZJSharePicture& picture,
                           const std::vector<std::string>& platforms, ShareHandler handler);
    const std::vector<ShareSheet>& getShareSheets() const { return m_vSheets; }

    // Logs the user in with a platform account; handler gets the outcome.
    void authorize(const std::string& platform, AuthHandler handler);
    const std::vector<Authorization>& getAuthorizations() const { return m_vAuthorizations; }

    // The last sheet shown reports a share (once); dropped when no sheet
    // with a handler is open. Any thread.
    void finishShare(const std::string& platform, int code, const std::string& message);
    // The last login asked for ends (once); dropped when none is open. Any
    // thread.
    void finishAuthorization(int code, const std::string& token, const std::string& uid);

    // What the layer was asked, one line each; keys, ids and secrets are not
    // in it.
    const std::vector<std::string>& getLog() const { return m_vLog; }

private:
    ZJShareClient() {}
    void deliverShare(const std::string& platform, int code, const std::string& message);
    void deliverAuthorization(int code, const std::string& token, const std::string& uid);

    std::string m_sAppKey;
    std::string m_sWrapperType;
    std::string m_sWrapperVersion;
    std::string m_sWechatAppId;
    std::string m_sWechatAppSecret;
    std::string m_sWechatUrl;
    std::vector<std::string> m_vSnsPlatforms;
    std::map<std::string, ZJShareContent> m_mContent;
    std::vector<ShareSheet> m_vSheets;
    std::vector<Authorization> m_vAuthorizations;
    ShareHandler m_openShare;
    AuthHandler m_openAuthorization;
    std::vector<std::string> m_vLog;
};
