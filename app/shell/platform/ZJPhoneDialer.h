#pragma once

#include <string>
#include <vector>

// Our stand-in for the phone's dialler: there is no telephone here. It keeps
// every "tel:" URL it is asked to open; the window host (ZJPlatformHost)
// also says the number on the console. Main thread only.
class ZJPhoneDialer
{
public:
    static void dial(const std::string& telUrl);

    // The URLs asked for, oldest first.
    static const std::vector<std::string>& getDialedUrls();
    static void reset();
};
