#pragma once

// The sharing set-up of the launch: the start-up's launch hook calls
// configure() once, before it makes the root window. It makes the sharing
// front with the build's app key (ZJ_SHARE_APP_KEY), hands it the WeChat
// app id and secret (ZJ_WECHAT_APP_ID, ZJ_WECHAT_APP_SECRET; the default
// web link ZJ_SHARE_DEFAULT_URL goes with them) and gives the share sheet
// the two WeChat platforms, friend (1) then moments (2). The settings are
// empty unless the build sets them: then the sheet shows nothing and
// WeChat counts as not installed. Main thread.
class ZJShareSetup
{
public:
    static void configure();
    // The same with the given credentials (null counts as empty).
    static void configure(const char* appKey, const char* wechatAppId, const char* wechatAppSecret);
};
