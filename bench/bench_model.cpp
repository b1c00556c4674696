// Reply parsing: a 100-goods search page and a full goods detail reply read
// into their records, each beside a bare JsonCpp parse of the same bytes.
// The ratio ParseRecord / JsonCppParse is the cost of the typed reading and
// the records on top of the parse itself.

#include <benchmark/benchmark.h>

#include <string>

#include <json/reader.h>
#include <json/value.h>

#include "app/model/ZJGoodsDetailData.h"
#include "app/model/ZJSearchData.h"

namespace
{

std::string searchReply(int goods)
{
    std::string body = "{\"errorCode\":\"y\",\"errorText\":\"\",\"data\":[";
    for (int i = 0; i < goods; ++i)
    {
        if (i > 0)
            body += ",";
        const std::string id = std::to_string(3000 + i);
        body += "{\"goodsId\":" + id + ",\"productId\":" + std::to_string(60000 + i) +
                ",\"goodsImage\":\"/upload/goods/" + id + ".jpg\",\"goodsType\":0,\"activityGoodsId\":0,"
                "\"activityprice\":0,\"status\":1,\"goodName\":\"婴儿湿巾 80抽 第" + std::to_string(i + 1) +
                "款\",\"goodSuperior\":\"无香配方 温和不刺激\",\"price\":" + std::to_string(10 + i) +
                ".9,\"mktprice\":" + std::to_string(20 + i) + ",\"saleCount\":" + std::to_string(i * 7) +
                ",\"discount\":0.8,\"overplusTime\":0}";
    }
    body += "],\"pageInfo\":{\"first\":1,\"hasNext\":true,\"hasPre\":false,\"nextPage\":2,\"pageNo\":1,"
            "\"pageSize\":100,\"prePage\":1,\"totalCount\":450,\"totalPages\":5}}";
    return body;
}

std::string goodsFields(int id, bool withLabel)
{
    const std::string n = std::to_string(id);
    return "\"goodsId\":" + n + ",\"catId\":111,\"typeId\":3,\"bn\":\"G" + n +
           "\",\"name\":\"婴儿配方奶粉 1段 900g\",\"goodSuperior\":\"进口奶源 新西兰直供\"," +
           (withLabel ? "\"label\":\"包邮\"," : "") +
           "\"brandId\":7,\"brand\":\"贝贝乐\",\"smallPic\":\"/upload/goods/" + n + "_s.jpg\","
           "\"middlePic\":\"/upload/goods/" + n + "_m.jpg\",\"bigPic\":\"/upload/goods/" + n + "_b.jpg\","
           "\"openSpec\":1,\"status\":1,\"intro\":\"<p>适合0-6个月宝宝，营养全面。</p><img src=\\\"/upload/intro/" +
           n + ".jpg\\\"/>\",\"price\":198.0,\"mktprice\":258.5";
}

std::string goodsDetailReply()
{
    std::string body = "{\"errorCode\":\"y\",\"errorText\":\"\",\"imageList\":[";
    for (int i = 0; i < 6; ++i)
        body += std::string(i ? "," : "") + "\"/upload/goods/1001_" + std::to_string(i) + ".jpg\"";
    body += "],\"goods\":{" + goodsFields(1001, true) + "},\"isFocus\":1,\"specBeanList\":[";
    for (int g = 0; g < 3; ++g)
    {
        body += std::string(g ? "," : "") + "{\"specId\":\"" + std::to_string(g + 3) + "\",\"specName\":\"规格\",\"specValues\":[";
        for (int v = 0; v < 4; ++v)
            body += std::string(v ? "," : "") + "{\"specValueId\":\"" + std::to_string(g * 10 + v) +
                    "\",\"specValue\":\"900g\",\"specImage\":\"/upload/spec/" + std::to_string(v) + ".png\"}";
        body += "]}";
    }
    body += "],\"productBeanList\":[";
    for (int p = 0; p < 24; ++p)
        body += std::string(p ? "," : "") + "{\"productId\":" + std::to_string(50000 + p) +
                ",\"price\":198.0,\"mktprice\":258.5,\"store\":" + std::to_string(p * 3) +
                ",\"bn\":\"P" + std::to_string(p) + "\",\"specView\":\"900g 罐装 一段\",\"specValues\":["
                "{\"specId\":3,\"specValueId\":" + std::to_string(p % 4) + "},{\"specId\":4,\"specValueId\":" +
                std::to_string(10 + p % 4) + "},{\"specId\":5,\"specValueId\":" + std::to_string(20 + p % 4) + "}]}";
    body += "],\"goodsTypeAndProps\":[";
    for (int i = 0; i < 10; ++i)
        body += std::string(i ? "," : "") + "{\"id\":" + std::to_string(i) + ",\"type_props_id\":" +
                std::to_string(20 + i) + ",\"name\":\"产地\",\"goods_id\":1001,\"value\":\"新西兰\"}";
    body += "],\"recommendGoods\":[";
    for (int i = 0; i < 4; ++i)
        body += std::string(i ? "," : "") + "{" + goodsFields(1002 + i, false) + "}";
    body += "],\"saleCount\":\"320\",\"goodCount\":\"98%\",\"evaCount\":\"56\","
            "\"shareUrl\":\"http://shop.example.com/wap/goods.do?id=1001\"}";
    return body;
}

// The bare parse: JsonCpp's classic reader with its default features, the
// reader the parsers run, into a value tree and nothing more.
void bareJsonCpp(benchmark::State& state, const std::string& body)
{
    for (auto _ : state)
    {
        Json::Reader reader;
        Json::Value root;
        const bool ok = reader.parse(body.data(), body.data() + body.size(), root, false);
        if (!ok)
            state.SkipWithError("reply not parsed");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}

void BM_SearchReply_JsonCppParse(benchmark::State& state)
{
    bareJsonCpp(state, searchReply(100));
}

void BM_SearchReply_ParseRecord(benchmark::State& state)
{
    const std::string body = searchReply(100);
    for (auto _ : state)
    {
        ZJGoodsListInSearchResult record;
        parseGoodsListInSearchResult(body.c_str(), &record);
        if (record.data.size() != 100)
            state.SkipWithError("search reply not read");
        benchmark::DoNotOptimize(record);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}

void BM_GoodsDetail_JsonCppParse(benchmark::State& state)
{
    bareJsonCpp(state, goodsDetailReply());
}

void BM_GoodsDetail_ParseRecord(benchmark::State& state)
{
    const std::string body = goodsDetailReply();
    for (auto _ : state)
    {
        ZJGoodsDetailData record;
        parseGoodsDetailData(body.c_str(), &record);
        if (record.productBeanList.size() != 24)
            state.SkipWithError("goods detail reply not read");
        benchmark::DoNotOptimize(record);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}

} // namespace

BENCHMARK(BM_SearchReply_JsonCppParse);
BENCHMARK(BM_SearchReply_ParseRecord);
BENCHMARK(BM_GoodsDetail_JsonCppParse);
BENCHMARK(BM_GoodsDetail_ParseRecord);
