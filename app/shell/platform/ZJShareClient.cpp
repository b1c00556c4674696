#include "app/shell/platform/ZJShareClient.h"

#include <algorithm>
#include <atomic>

#include "CAKit/basics/CAScheduler.h"
#include "app/shell/platform/ZJPlatformHost.h"

namespace {

// Outcomes queued before a reset are dropped when they arrive.
std::atomic<unsigned int> s_generation(0);

// Platforms whose shared message carries a title and a link.
bool takesTitleAndLink(const std::string& platform)
{
    static const char* const kPlatforms[] = {"wxsession", "wxtimeline", "qq", "qzone",
                                             "yixin", "yixin_circle", "laiwang", "laiwang_dynamic"};
    for (const char* name : kPlatforms)
    {
        if (platform == name)
        {
            return true;
        }
    }
    return false;
}

} // namespace

ZJShareClient* ZJShareClient::getInstance()
{
    static ZJShareClient* s_instance = new ZJShareClient();
    return s_instance;
}

void ZJShareClient::reset()
{
    ++s_generation;
    *this = ZJShareClient();
}

const std::vector<std::string>& ZJShareClient::knownPlatforms()
{
    static const std::vector<std::string> kPlatforms = {
        "sina",    "wxsession",       "wxtimeline", "qq",           "qzone",    "renren",
        "douban",  "laiwang",         "laiwang_dynamic", "yixin",   "yixin_circle", "facebook",
        "twitter", "instagram",       "sms",        "email",        "tencent"};
    return kPlatforms;
}

bool ZJShareClient::isKnownPlatform(const std::string& platform)
{
    const std::vector<std::string>& known = knownPlatforms();
    return std::find(known.begin(), known.end(), platform) != known.end();
}

void ZJShareClient::setAppKey(const std::string& appKey)
{
    m_sAppKey = appKey;
    m_vLog.push_back(appKey.empty() ? "setAppKey: none" : "setAppKey");
}

void ZJShareClient::setWrapperType(const std::string& type, const std::string& version)
{
    m_sWrapperType = type;
    m_sWrapperVersion = version;
    m_vLog.push_back("setWrapperType " + type + " " + version);
}

void ZJShareClient::setWechatAppId(const std::string& appId, const std::string& appSecret, const std::string& url)
{
    m_sWechatAppId = appId;
    m_sWechatAppSecret = appSecret;
    m_sWechatUrl = url;
    m_vLog.push_back(hasWechatCredentials() ? "setWechatAppId" : "setWechatAppId: incomplete");
}

void ZJShareClient::setSnsPlatforms(const std::vector<std::string>& platforms)
{
    m_vSnsPlatforms = platforms;
    std::string line = "setSnsPlatforms";
    for (const std::string& platform : platforms)
    {
        line += " " + platform;
    }
    m_vLog.push_back(line);
}

ZJShareContent* ZJShareClient::contentFor(const std::string& platform)
{
    if (!isKnownPlatform(platform))
    {
        return nullptr;
    }
    std::map<std::string, ZJShareContent>::iterator it = m_mContent.find(platform);
    if (it == m_mContent.end())
    {
        ZJShareContent content;
        content.supportsTitle = takesTitleAndLink(platform) || platform == "email";
        content.supportsUrl = takesTitleAndLink(platform);
        it = m_mContent.emplace(platform, content).first;
    }
    return &it->second;
}

bool ZJShareClient::presentShareSheet(const std::string& appKey, const std::string& text,
                                      const ZJSharePicture& picture, const std::vector<std::string>& platforms,
                                      ShareHandler handler)
{
    if (!hasAppKey() || appKey != m_sAppKey)
    {
        m_vLog.push_back("presentShareSheet: refused, no app key");
        return false;
    }
    ShareSheet sheet;
    sheet.text = text;
    sheet.picture = picture;
    sheet.hasHandler = static_cast<bool>(handler);
    std::string line = "presentShareSheet";
    for (const std::string& platform : platforms)
    {
        if (isKnownPlatform(platform))
        {
            sheet.platforms.push_back(platform);
            line += " " + platform;
        }
    }
    m_vSheets.push_back(sheet);
    m_openShare = std::move(handler);
    m_vLog.push_back(line);
    ZJPlatformHost::tell("share sheet:" + line.substr(std::string("presentShareSheet").size()));
    return true;
}

void ZJShareClient::authorize(const std::string& platform, AuthHandler handler)
{
    Authorization authorization;
    authorization.platform = platform;
    authorization.hasHandler = static_cast<bool>(handler);
    m_vAuthorizations.push_back(authorization);
    m_openAuthorization = std::move(handler);
    m_vLog.push_back("authorize " + platform);
    if (ZJPlatformHost::isWindowHost())
    {
        ZJPlatformHost::tell("login with " + platform + ": no such app on this host, the login ends as cancelled");
        finishAuthorization(kResponseCancel, "", "");
    }
}

void ZJShareClient::finishShare(const std::string& platform, int code, const std::string& message)
{
    const unsigned int generation = s_generation.load();
    CAKit::CAScheduler::performInMainThread([this, generation, platform, code, message]() {
        if (generation == s_generation.load())
        {
            deliverShare(platform, code, message);
        }
    });
}

void ZJShareClient::finishAuthorization(int code, const std::string& token, const std::string& uid)
{
    const unsigned int generation = s_generation.load();
    CAKit::CAScheduler::performInMainThread([this, generation, code, token, uid]() {
        if (generation == s_generation.load())
        {
            deliverAuthorization(code, token, uid);
        }
    });
}

void ZJShareClient::deliverShare(const std::string& platform, int code, const std::string& message)
{
    if (!m_openShare)
    {
        m_vLog.push_back("share response dropped: no sheet open");
        return;
    }
    ShareHandler handler = std::move(m_openShare);
    m_openShare = nullptr;
    m_vLog.push_back("share response " + platform + " " + std::to_string(code));
    handler(platform, code, message);
}

void ZJShareClient::deliverAuthorization(int code, const std::string& token, const std::string& uid)
{
    if (!m_openAuthorization)
    {
        m_vLog.push_back("login response dropped: no login open");
        return;
    }
    AuthHandler handler = std::move(m_openAuthorization);
    m_openAuthorization = nullptr;
    m_vLog.push_back("login response " + std::to_string(code));
    handler(code, token, uid);
}
