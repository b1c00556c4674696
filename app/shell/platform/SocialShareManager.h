#pragma once

#include <map>
#include <string>
#include <vector>

// A login with a platform account finished: the platform, the service's
// code and, for code 200, "token" and "uid" of the account; otherwise "msg"
// is "fail".
typedef void (*SocialShareLoginCallback)(int platform, int code, std::map<std::string, std::string>* data);
// A share finished: the platform shared to (a number below), the service's
// code (200 done) and its message (empty when it has none).
typedef void (*SocialShareCallback)(int platform, int code, std::string* message);

// The app's front over the social-sharing service (ZJShareClient). Screens
// name platforms by number:
//    0 Sina Weibo       1 WeChat friend     2 WeChat moments   3 QQ
//    4 Qzone            5 Renren            6 Douban           7 Laiwang
//    8 Laiwang moments  9 Yixin            10 Yixin circle    11 Facebook
//   12 Twitter         13 Instagram        14 SMS             15 E-mail
//   16 Tencent Weibo
// The start-up sets it up (ZJShareSetup::configure). A share, after asking
// ZJAppToolManager::isPlatformAppInstalled(1):
//
//     SocialShareManager* share = SocialShareManager::getInstance(nullptr);
//     share->setPlatformShareContent(1, text, picture, title, link);
//     share->setPlatformShareContent(2, text, picture, title, link);
//     share->openShareBoard("", "", &MyScreen::onShared);   // a static function
//
// Pictures: a text starting with "http://" or "https://" is shared by its
// address; a name ending in ".gif" (any case) is the bundle's GIF of the
// name before its first "."; a text holding "/" is the file at that path,
// read only when it lies under the bundle, or under the writable folder and
// holds a picture (PNG, JPEG, GIF, TIFF or WebP); anything else is the
// bundle's image of that name. A picture that cannot be read is
// left out. Without an app key the sheet shows nothing. One front per
// process, made by the first getInstance. Main thread only.
class SocialShareManager
{
public:
    // The first call makes the front and hands appKey (null or empty: none)
    // to the service; a later call with a key that is not null hands that
    // one again; null changes nothing.
    static SocialShareManager* getInstance(const char* appKey);
    // Ends the front (tests); the next getInstance makes a new one.
    static void destroyInstance();

    // The platforms of the share sheet, in order. The front owns every list
    // handed over. A list with platforms becomes the front's own (the one it
    // held is freed); a missing or empty list appends the default platforms
    // 0, 16, 5, 6, 14, 15 to the front's list, so handing an empty list
    // twice appends them twice. Numbers the service does not know are
    // passed on and left out of the sheet.
    void setSharePlatformList(std::vector<int>* platforms);
    const std::vector<int>& getSharePlatformList() const { return *m_pPlatformList; }

    // The WeChat app id and secret, with the build's default web link.
    void registerWechatApp(const char* appId, const char* appSecret);
    // Logs the user in with the platform's account; callback (may be null)
    // gets the outcome later.
    void authorizePlatform(int platform, SocialShareLoginCallback callback);
    // What platform shares: text, picture (above), and the title and link
    // where the platform takes them. An unknown platform is logged and
    // nothing is set. Null texts count as empty.
    void setPlatformShareContent(int platform, const char* text, const char* image, const char* title,
                                 const char* url);
    // Shows the share sheet of the front's platforms with text and picture
    // (empty: each platform shares its own content); callback (may be
    // null) gets the share later.
    void openShareBoard(const char* text, const char* image, SocialShareCallback callback);

    // The service's identifier of a platform number; empty when unknown.
    static std::string platformIdentifier(int platform);
    // The number of an identifier; -1 when unknown.
    static int platformNumber(const std::string& identifier);

    static const char* const kSdkType;
    static const char* const kSdkVersion;

private:
    SocialShareManager();
    ~SocialShareManager();
    SocialShareManager(const SocialShareManager&) = delete;
    SocialShareManager& operator=(const SocialShareManager&) = delete;

    std::vector<std::string> platformIdentifiers() const;

    std::vector<int>* m_pPlatformList;
    const char* m_sdkType;
    const char* m_sdkVersion;
};
