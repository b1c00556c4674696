#include "app/shell/platform/ZJPhoneDialer.h"

#include "app/shell/platform/ZJPlatformHost.h"

namespace {

std::vector<std::string>& dialedUrls()
{
    static std::vector<std::string>* s_urls = new std::vector<std::string>();
    return *s_urls;
}

} // namespace

void ZJPhoneDialer::dial(const std::string& telUrl)
{
    dialedUrls().push_back(telUrl);
    static const std::string kScheme = "tel:";
    const std::string number = telUrl.compare(0, kScheme.size(), kScheme) == 0 ? telUrl.substr(kScheme.size()) : telUrl;
    ZJPlatformHost::tell("dialling " + number);
}

const std::vector<std::string>& ZJPhoneDialer::getDialedUrls()
{
    return dialedUrls();
}

void ZJPhoneDialer::reset()
{
    dialedUrls().clear();
}
