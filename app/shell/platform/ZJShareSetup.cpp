#include "app/shell/platform/ZJShareSetup.h"

#include <vector>

#include "app/shell/platform/SocialShareManager.h"
#include "app/shell/platform/ZJShareBuildSettings.h"

void ZJShareSetup::configure()
{
    configure(ZJ_SHARE_APP_KEY, ZJ_WECHAT_APP_ID, ZJ_WECHAT_APP_SECRET);
}

void ZJShareSetup::configure(const char* appKey, const char* wechatAppId, const char* wechatAppSecret)
{
    SocialShareManager* share = SocialShareManager::getInstance(appKey != nullptr ? appKey : "");
    share->registerWechatApp(wechatAppId, wechatAppSecret);
    // The front keeps the list from now on.
    share->setSharePlatformList(new std::vector<int>{1, 2});
}
