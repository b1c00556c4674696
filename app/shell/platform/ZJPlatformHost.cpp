#include "app/shell/platform/ZJPlatformHost.h"

#include <cstdio>

namespace {
bool s_windowHost = false;
}

void ZJPlatformHost::setWindowHost(bool windowHost)
{
    s_windowHost = windowHost;
}

bool ZJPlatformHost::isWindowHost()
{
    return s_windowHost;
}

void ZJPlatformHost::tell(const std::string& text)
{
    if (!s_windowHost)
    {
        return;
    }
    std::printf("zjmall: %s\n", text.c_str());
    std::fflush(stdout);
}
