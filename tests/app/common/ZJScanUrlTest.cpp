#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "app/common/ZJScanUrl.h"

namespace
{

TEST(ScanUrl, PartnerBaseIsTheBuiltInHost)
{
    EXPECT_EQ(getPartnerBaseUrl(), std::string("http://") + ZJ_PARTNER_HOST);
}

TEST(ScanUrl, ClassifiesTexts)
{
    const std::string partner = getPartnerBaseUrl();
    const std::string shop = "http://shop.example.com/";
    const std::string goods = shop + "wap/detail.htm?goodsId=";
    const std::string reg = shop + "memberRegister/toRegisterPage.htm";
    const std::string chinese = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文

    struct Case
    {
        std::string text;
        int kind;
        std::string value; // "=" stands for the whole text
    };
    // Goods is tried before registration. Goods keeps every ASCII digit after goodsId=, even past
    // an &, so x?a=1&x...goodsId=45&b=6 gives 456; with no digit at all the text falls through to
    // the registration check or to kind 0. Registration stays kind 2 even with an empty value.
    // Partner links keep all text after the first = minus non-ASCII bytes, and an empty result
    // drops to kind 0.
    const std::vector<Case> cases = {
        // Not a web link.
        {"abc123", 4, "="},
        {"", 4, "="},
        {"HTTP://shop/x", 4, "="},
        {"ftp://shop/detail.htm?goodsId=5", 4, "="},
        {"6901234567890", 4, "="},
        // Web links of no special kind.
        {"http://example.org/page", 0, "="},
        {"see http://example.org/page", 0, "="},
        {"https://example.org/?a=1", 0, "="},
        // Goods links, on any host.
        {goods + "123", 1, "123"},
        {goods + "123&from=qr", 1, "123"},
        {goods + "12a3", 1, "123"},
        {"https://other.example/detail.htm?goodsId=9" + chinese + "8", 1, "98"},
        {"go to " + goods + "7", 1, "7"},
        {shop + "x?a=1&x" + "detail.htm?goodsId=" + "45&b=6", 1, "456"},
        {goods + "abc", 0, "="},
        {goods, 0, "="},
        {goods + "&id=5", 0, "="},
        // Registration links.
        {reg + "?refereeNum=8812", 2, "8812"},
        {reg + "?refereeNum=8812&c=1", 2, "8812"},
        {reg + "?x=1", 2, ""},
        {reg, 2, ""},
        {reg + "?refereeNum", 2, ""},
        {reg + "?refereeNum=88" + chinese + "12", 2, "8812"},
        {reg + "?a=5&refereeNum=8812", 2, ""},          // the key lies past the first "&"
        {reg + "?from=qr&x=1", 2, ""},
        {reg + "?x=7;refereeNum", 2, "7;refereeNum"},   // the key is only looked for
        {goods + "abc&" + "memberRegister/toRegisterPage.htm?refereeNum=3", 2, "3"},
        // Goods wins over registration.
        {goods + "5&memberRegister/toRegisterPage.htm?refereeNum=3", 1, "5"},
        {reg + "?refereeNum=3&detail.htm?goodsId=5", 1, "5"},
        // Partner links.
        {partner + "/exchange?code=AB12&t=3", 3, "AB12&t=3"},
        {partner + "/exchange?code=AB" + chinese + "12", 3, "AB12"},
        {partner + "/exchange?code=", 0, "="},
        {partner + "/exchange?code=" + chinese, 0, "="},
        {partner + "/exchange", 0, "="},
        {partner + "/exchange?code", 0, "="},
        {partner + "/a?x&code=Z9", 3, "Z9"},
        {"scan " + partner + "/e?c=1", 3, "1"},
        {"https://" + std::string(ZJ_PARTNER_HOST) + "/exchange?code=AB12", 0, "="},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::pair<int, std::string> result = parseScanUrl(c.text);
        EXPECT_EQ(result.first, c.kind);
        EXPECT_EQ(result.second, c.value == "=" ? c.text : c.value);
    }
}

} // namespace
