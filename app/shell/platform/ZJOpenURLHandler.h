#pragma once

#include <string>

// The app opened again by a URL, typically on its way back from the Alipay
// or the WeChat app after a payment. The start-up's application object hands
// the platform's URLs here:
//
//     openURL(url)        the app opened by url from another application:
//                         the Alipay client processes it (its completion
//                         does nothing), then the WeChat client handles it
//                         with WXApiManager as receiver; always true
//     handleOpenURL(url)  the older entry: only the WeChat client, whose
//                         answer it returns
//
// Main thread only.
class ZJOpenURLHandler
{
public:
    static bool openURL(const std::string& url);
    static bool handleOpenURL(const std::string& url);
};
