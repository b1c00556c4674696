#include "app/shell/platform/SocialShareManager.h"

#include <cctype>
#include <cstdlib>

#include "CAKit/basics/CALog.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/support/CAFileHelpers.h"
#include "CAKit/support/CCFileUtils.h"
#include "CAKit/support/CCFileUtilsLinux.h"
#include "app/shell/platform/ZJShareBuildSettings.h"
#include "app/shell/platform/ZJShareClient.h"

const char* const SocialShareManager::kSdkType = "CAKit";
const char* const SocialShareManager::kSdkVersion = "2.0";

namespace {

SocialShareManager* s_front = nullptr;

// Largest local picture handed to the service.
const unsigned long kMaxPictureBytes = 10ul << 20;

const std::vector<int>& defaultPlatforms()
{
    static const std::vector<int> kDefaults = {0, 16, 5, 6, 14, 15};
    return kDefaults;
}

std::string textOf(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

bool endsWithGif(const std::string& name)
{
    if (name.size() < 4)
    {
        return false;
    }
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail)
    {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return tail == ".gif";
}

// The path with every link and "." / ".." resolved; empty when nothing is
// there.
std::string realPathOf(const std::string& path)
{
    if (path.empty())
    {
        return std::string();
    }
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
    {
        return std::string();
    }
    std::string result(resolved);
    std::free(resolved);
    return result;
}

// Whether the real path lies inside folder (whose own links are resolved).
bool liesUnder(const std::string& real, const std::string& folder)
{
    std::string root = realPathOf(folder);
    if (real.empty() || root.empty())
    {
        return false;
    }
    if (root.back() != '/')
    {
        root += '/';
    }
    return real.compare(0, root.size(), root) == 0 && real.size() > root.size();
}

std::string bundleFolder()
{
    CAKit::CCFileUtilsLinux* files = dynamic_cast<CAKit::CCFileUtilsLinux*>(CAKit::CCFileUtils::getInstance());
    return files != nullptr ? files->getBundlePath() : std::string();
}

// Reads a local picture when it lies under the writable folder or (with
// bundleOnly, only) the bundle.
bool readLocalPicture(const std::string& path, bool bundleOnly, ZJSharePicture* picture)
{
    const std::string real = realPathOf(path);
    const bool inBundle = liesUnder(real, bundleFolder());
    const bool allowed =
        inBundle || (!bundleOnly && liesUnder(real, CAKit::CCFileUtils::getInstance()->getWritablePath()));
    if (!allowed)
    {
        CAKit::logMessage("share picture refused: not under the app's folders");
        return false;
    }
    std::string bytes;
    if (!CAKit::CAFileHelpers::readRegularFile(real, &bytes, kMaxPictureBytes))
    {
        CAKit::logMessage("share picture unreadable");
        return false;
    }
    // The writable folder also keeps the member database with its token,
    // the search history and page files: only a picture leaves it.
    if (!inBundle && CAKit::CAImage::detectImageType(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                     static_cast<unsigned long>(bytes.size())) ==
                         CAKit::CAImageType_UNKNOWN)
    {
        CAKit::logMessage("share picture refused: the file holds no picture");
        return false;
    }
    picture->source = real;
    picture->data.assign(bytes.begin(), bytes.end());
    return true;
}

// The picture an image text names (see the class comment).
ZJSharePicture pictureFor(const std::string& image)
{
    ZJSharePicture picture;
    if (image.empty())
    {
        return picture;
    }
    if (startsWith(image, "http://") || startsWith(image, "https://"))
    {
        picture.kind = ZJSharePicture::WebAddress;
        picture.url = image;
        return picture;
    }
    ZJSharePicture::Kind kind = ZJSharePicture::BundleImage;
    std::string path;
    bool bundleOnly = true;
    if (endsWithGif(image))
    {
        kind = ZJSharePicture::GifData;
        path = bundleFolder() + image.substr(0, image.find('.')) + ".gif";
    }
    else if (image.find('/') != std::string::npos)
    {
        kind = ZJSharePicture::FileData;
        path = image;
        bundleOnly = false;
    }
    else
    {
        path = bundleFolder() + image;
    }
    if (readLocalPicture(path, bundleOnly, &picture))
    {
        picture.kind = kind;
    }
    return picture;
}

} // namespace

SocialShareManager* SocialShareManager::getInstance(const char* appKey)
{
    if (s_front == nullptr)
    {
        s_front = new SocialShareManager();
        ZJShareClient::getInstance()->setAppKey(textOf(appKey));
        ZJShareClient::getInstance()->setWrapperType(s_front->m_sdkType, s_front->m_sdkVersion);
    }
    else if (appKey != nullptr)
    {
        ZJShareClient::getInstance()->setAppKey(appKey);
    }
    return s_front;
}

void SocialShareManager::destroyInstance()
{
    delete s_front;
    s_front = nullptr;
}

SocialShareManager::SocialShareManager()
    : m_pPlatformList(new std::vector<int>())
    , m_sdkType(kSdkType)
    , m_sdkVersion(kSdkVersion)
{
}

SocialShareManager::~SocialShareManager()
{
    delete m_pPlatformList;
}

std::string SocialShareManager::platformIdentifier(int platform)
{
    const std::vector<std::string>& known = ZJShareClient::knownPlatforms();
    if (platform < 0 || static_cast<std::size_t>(platform) >= known.size())
    {
        return std::string();
    }
    return known[static_cast<std::size_t>(platform)];
}

int SocialShareManager::platformNumber(const std::string& identifier)
{
    const std::vector<std::string>& known = ZJShareClient::knownPlatforms();
    for (std::size_t i = 0; i < known.size(); ++i)
    {
        if (known[i] == identifier)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::vector<std::string> SocialShareManager::platformIdentifiers() const
{
    std::vector<std::string> identifiers;
    for (int platform : *m_pPlatformList)
    {
        identifiers.push_back(platformIdentifier(platform));
    }
    return identifiers;
}

void SocialShareManager::setSharePlatformList(std::vector<int>* platforms)
{
    if (platforms != nullptr && !platforms->empty())
    {
        if (platforms != m_pPlatformList)
        {
            delete m_pPlatformList;
            m_pPlatformList = platforms;
        }
    }
    else
    {
        // The list handed over is the front's as well: an empty one that is
        // not the front's own is freed here.
        if (platforms != nullptr && platforms != m_pPlatformList)
        {
            delete platforms;
        }
        m_pPlatformList->insert(m_pPlatformList->end(), defaultPlatforms().begin(), defaultPlatforms().end());
    }
    ZJShareClient::getInstance()->setSnsPlatforms(platformIdentifiers());
}

void SocialShareManager::registerWechatApp(const char* appId, const char* appSecret)
{
    ZJShareClient::getInstance()->setWechatAppId(textOf(appId), textOf(appSecret), ZJ_SHARE_DEFAULT_URL);
}

void SocialShareManager::authorizePlatform(int platform, SocialShareLoginCallback callback)
{
    ZJShareClient::getInstance()->authorize(
        platformIdentifier(platform), [platform, callback](int code, const std::string& token, const std::string& uid) {
            if (callback == nullptr)
            {
                return;
            }
            std::map<std::string, std::string> data;
            if (code == ZJShareClient::kResponseSuccess)
            {
                data["token"] = token;
                data["uid"] = uid;
            }
            else
            {
                data["msg"] = "fail";
            }
            callback(platform, code, &data);
        });
}

void SocialShareManager::setPlatformShareContent(int platform, const char* text, const char* image,
                                                 const char* title, const char* url)
{
    ZJShareContent* content = ZJShareClient::getInstance()->contentFor(platformIdentifier(platform));
    if (content == nullptr)
    {
        CAKit::logMessage("pass platform type error!");
        return;
    }
    content->text = textOf(text);
    content->picture = pictureFor(textOf(image));
    if (content->supportsTitle)
    {
        content->title = textOf(title);
    }
    if (content->supportsUrl)
    {
        content->url = textOf(url);
    }
}

void SocialShareManager::openShareBoard(const char* text, const char* image, SocialShareCallback callback)
{
    ZJShareClient* client = ZJShareClient::getInstance();
    if (!client->hasAppKey())
    {
        CAKit::logMessage("share sheet not shown: no app key is set");
        return;
    }
    ZJShareClient::ShareHandler handler;
    if (callback != nullptr)
    {
        handler = [callback](const std::string& platform, int code, const std::string& message) {
            std::string text = message;
            callback(platformNumber(platform), code, &text);
        };
    }
    client->presentShareSheet(client->getAppKey(), textOf(text), pictureFor(textOf(image)), platformIdentifiers(),
                              handler);
}
