#include "app/shell/platform/ZJUrlQuery.h"

#include "app/shell/requests/CommonHttpManager.h"
#include "app/shell/widgets/CommonUrlImageView.h"

std::map<std::string, std::string> ZJUrlQuery::parse(const std::string& url)
{
    std::map<std::string, std::string> pairs;
    const std::string::size_type mark = url.find('?');
    if (mark == std::string::npos)
    {
        return pairs;
    }
    std::string::size_type start = mark + 1;
    while (start < url.size())
    {
        std::string::size_type end = url.find('&', start);
        if (end == std::string::npos)
        {
            end = url.size();
        }
        const std::string pair = url.substr(start, end - start);
        if (!pair.empty())
        {
            const std::string::size_type eq = pair.find('=');
            const std::string name = CommonUrlImageView::urlDecode(pair.substr(0, eq));
            pairs[name] = eq == std::string::npos ? std::string() : CommonUrlImageView::urlDecode(pair.substr(eq + 1));
        }
        start = end + 1;
    }
    return pairs;
}

std::string ZJUrlQuery::encode(const std::string& value)
{
    return CommonHttpManager::urlEncode(value);
}
