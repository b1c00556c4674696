/*
 * Turns the GoodsDetail and CommentPage records into the JSON of the goods-detail and
 * evaluation-list replies, and supplies sample records. Each toJson builds on an envelope carrying
 * the record's own errorCode and errorText, and text() only compacts that tree. sampleGoods,
 * pictures, recommendedGoods, sampleComment and commentPage fill records predictably from counts
 * and indexes. A test can therefore know every value in advance, edit fields, and then serialize.
 */
#include "tests/support/ReplyBuildersGoods.h"

#include "tests/support/ReplyJson.h"

namespace GoodsReplies {

namespace {

// Widens the float to double so the field is written as a JSON real; for example, 12.5f is written
// as 12.5.
Json::Value number(float value)
{
    return Json::Value(static_cast<double>(value));
}

} // namespace

Json::Value GoodsDetail::toJson() const
{
    Json::Value root = ReplyJson::envelope(errorCode, errorText);
    root["imageList"] = ReplyJson::arrayOf(images);

    Json::Value goods(Json::objectValue);
    goods["goodsId"] = goodsId;
    goods["name"] = name;
    goods["goodSuperior"] = goodSuperior;
    goods["label"] = label;
    goods["middlePic"] = middlePic;
    // All three picture sizes reuse middlePic.
    goods["smallPic"] = middlePic;
    goods["bigPic"] = middlePic;
    goods["status"] = status;
    goods["intro"] = intro;
    root["goods"] = goods;
    root["isFocus"] = isFocus;

    root["specBeanList"] = ReplyJson::arrayOf(specs, [](const SpecGroup& group) {
        Json::Value entry(Json::objectValue);
        entry["specId"] = group.specId;
        entry["specName"] = group.specName;
        // Group values are (specValueId, specValue) text pairs, and specImage is always an empty
        // string.
        entry["specValues"] = ReplyJson::arrayOf(group.values, [](const auto& value) {
            Json::Value item(Json::objectValue);
            item["specValueId"] = value.first;
            item["specValue"] = value.second;
            item["specImage"] = "";
            return item;
        });
        return entry;
    });

    root["productBeanList"] = ReplyJson::arrayOf(products, [](const Product& product) {
        Json::Value entry(Json::objectValue);
        entry["productId"] = product.productId;
        entry["price"] = number(product.price);
        entry["mktprice"] = number(product.mktprice);
        entry["store"] = product.store;
        // The product number is derived from the id: product 501 gets "P501".
        entry["bn"] = "P" + std::to_string(product.productId);
        entry["specView"] = product.specView;
        // These pairs hold ints, so a product's spec ids are written as JSON numbers, while the
        // same ids in the option groups are texts.
        entry["specValues"] = ReplyJson::arrayOf(product.specs, [](const auto& spec) {
            Json::Value item(Json::objectValue);
            item["specId"] = spec.first;
            item["specValueId"] = spec.second;
            return item;
        });
        return entry;
    });

    Json::Value props(Json::arrayValue);
    // Ids are taken from position: the first property gets id 1 and type_props_id 20, the second
    // gets 2 and 21; every entry carries the page's goodsId.
    for (std::size_t i = 0; i < properties.size(); ++i)
    {
        Json::Value entry(Json::objectValue);
        entry["id"] = static_cast<int>(i + 1);
        entry["type_props_id"] = static_cast<int>(20 + i);
        entry["name"] = properties[i].name;
        entry["goods_id"] = goodsId;
        entry["value"] = properties[i].value;
        props.append(entry);
    }
    root["goodsTypeAndProps"] = props;

    root["recommendGoods"] = ReplyJson::arrayOf(recommended, [](const Recommended& item) {
        Json::Value entry(Json::objectValue);
        entry["goodsId"] = item.goodsId;
        entry["name"] = item.name;
        entry["middlePic"] = item.middlePic;
        // Every recommended item has status 1.
        entry["status"] = 1;
        entry["price"] = number(item.price);
        entry["mktprice"] = number(item.mktprice);
        return entry;
    });

    // The counts are strings in the record and are written as JSON strings.
    root["saleCount"] = saleCount;
    root["goodCount"] = goodCount;
    root["evaCount"] = evaCount;
    root["shareUrl"] = shareUrl;
    return root;
}

std::string GoodsDetail::text() const
{
    return ReplyJson::compact(toJson());
}

GoodsDetail sampleGoods()
{
    GoodsDetail goods;
    goods.images = pictures(2);
    goods.specs = {
        {"1", "颜色", {{"11", "红色"}, {"12", "蓝色"}}},
        {"2", "尺码", {{"21", "S"}, {"22", "M"}}},
    };
    // Each product's int pairs match the group's text ids; for example, {1, 11} refers to group
    // "1", value "11".
    goods.products = {
        {501, 12.5f, 20.0f, 8, "红色 S", {{1, 11}, {2, 21}}},
        {502, 13.0f, 21.0f, 0, "红色 M", {{1, 11}, {2, 22}}},
        {503, 14.5f, 22.0f, 300, "蓝色 S", {{1, 12}, {2, 21}}},
    };
    goods.properties = {{"产地", "新西兰"}, {"保质期", "24个月"}};
    return goods;
}

std::vector<std::string> pictures(int count, int goodsId)
{
    std::vector<std::string> paths;
    // Numbering starts at 1 and a count of zero or less gives no paths; pictures(2) gives
    // 1001_1.jpg and 1001_2.jpg under /upload/goods/.
    for (int i = 1; i <= count; ++i)
    {
        paths.push_back("/upload/goods/" + std::to_string(goodsId) + "_" + std::to_string(i) + ".jpg");
    }
    return paths;
}

std::vector<Recommended> recommendedGoods(int count, int firstId)
{
    static const char* const kNames[] = {"婴儿纸尿裤 L码", "有机米粉", "儿童牙刷", "宝宝湿巾 80抽", "奶瓶 240ml",
                                         "磨牙饼干"};
    std::vector<Recommended> goods;
    for (int i = 0; i < count; ++i)
    {
        Recommended item;
        item.goodsId = firstId + i;
        // Names cycle through the six entries, so i = 6 reuses the first. The price is 10 + 5.5 *
        // i: i = 2 gives 21 and a market price of 29.
        item.name = kNames[i % 6];
        item.middlePic = "/upload/goods/" + std::to_string(item.goodsId) + "_m.jpg";
        item.price = 10.0f + 5.5f * static_cast<float>(i);
        item.mktprice = item.price + 8.0f;
        goods.push_back(item);
    }
    return goods;
}

Json::Value CommentPage::toJson() const
{
    Json::Value root = ReplyJson::envelope(errorCode, errorText);
    root["goodNum"] = goodNum;
    root["middleNum"] = middleNum;
    root["badNum"] = badNum;
    root["allNum"] = allNum;
    // With withEvaluateList false, the reply stops after the four counts and has no "evaluateList"
    // key.
    if (!withEvaluateList)
    {
        return root;
    }
    Json::Value list(Json::objectValue);
    list["page"] = page;
    list["nextPage"] = nextPage;
    list["hasNextPage"] = hasNextPage;
    list["items"] = ReplyJson::arrayOf(items, [](const Comment& comment) {
        Json::Value entry(Json::objectValue);
        entry["id"] = comment.id;
        // The remaining ids are fixed offsets of comment.id: id 800 gives orderItemId 9800,
        // memberId 3800 and memberName "member800". goodsId is always 1001, whatever the goods.
        entry["orderItemId"] = 9000 + comment.id;
        entry["memberId"] = 3000 + comment.id;
        entry["memberName"] = "member" + std::to_string(comment.id);
        entry["goodsId"] = 1001;
        entry["score"] = comment.score;
        entry["content"] = comment.content;
        entry["evaluateDate"] = 1462100000;
        entry["status"] = 1;
        entry["evaDate"] = comment.evaDate;
        entry["headImg"] = comment.headImg;
        entry["nickname"] = comment.nickname;
        entry["isReply"] = comment.isReply;
        entry["replyContent"] = comment.replyContent;
        return entry;
    });
    root["evaluateList"] = list;
    return root;
}

std::string CommentPage::text() const
{
    return ReplyJson::compact(toJson());
}

Comment sampleComment(int index)
{
    static const char* const kNicknames[] = {"小雨妈妈", "豆豆爸", "乐乐的妈妈", "果果", "安安妈"};
    static const char* const kTexts[] = {"宝宝很爱喝，物流很快", "包装有点压坏，奶粉本身没问题",
                                         "第二次购买了，一直在这家买，正品放心，客服态度也很好，推荐给大家",
                                         "一般", "还不错"};
    Comment comment;
    comment.id = 800 + index;
    // For a non-negative index, index 0, 1 and 2 give scores 1, 2 and 3, and the cycle then
    // repeats.
    comment.score = index % 3 + 1;
    comment.content = kTexts[index % 5];
    // The day runs from 1 to 28 and is zero-padded to two digits, and the last minute digit is
    // index % 10. Index 3 gives day "04" and minute "23", keeping the text at 19 characters.
    const int day = index % 28 + 1;
    comment.evaDate = std::string("2016-05-") + (day < 10 ? "0" : "") + std::to_string(day) + " 10:2" +
                      std::to_string(index % 10) + ":00";
    comment.nickname = kNicknames[index % 5];
    // Indexes 0, 3, 6 and so on carry the shop's reply.
    if (index % 3 == 0)
    {
        comment.isReply = 1;
        comment.replyContent = "感谢您的支持！";
    }
    return comment;
}

CommentPage commentPage(int page, int count, bool hasNextPage, int firstIndex)
{
    CommentPage reply;
    reply.goodNum = 50;
    reply.middleNum = 4;
    reply.badNum = 2;
    reply.allNum = 56;
    reply.page = page;
    // nextPage is always page + 1, even when hasNextPage is false.
    reply.nextPage = page + 1;
    reply.hasNextPage = hasNextPage;
    // Comments use consecutive indexes from firstIndex; the counts 50, 4, 2 and 56 stay the same
    // whatever count is.
    for (int i = 0; i < count; ++i)
    {
        reply.items.push_back(sampleComment(firstIndex + i));
    }
    return reply;
}

} // namespace GoodsReplies
