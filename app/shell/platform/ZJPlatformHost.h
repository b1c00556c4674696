#pragma once

#include <string>

// How the app's stand-ins for the phone's clients (WeChat, Alipay, sharing,
// the dialler) behave on this host. Headless (tests, the default) they only
// record what they are asked and report what the test kit tells them. In the
// window host nobody is there to tell them, so each says on the console what
// the phone would show, payments and logins end as cancelled, and nothing
// ever reports success by itself. The start-up sets the window host.
// Main thread only.
class ZJPlatformHost
{
public:
    static void setWindowHost(bool windowHost);
    static bool isWindowHost();

    // In the window host: prints "zjmall: " and text on standard output.
    // Nothing headless. Callers never pass an id, key or secret.
    static void tell(const std::string& text);
};
