/*
 * Reads the goods detail reply into ZJGoodsDetailData and builds the per-product option maps. One
 * helper reads the goods keys both for the page's goods and for each recommended goods, skipping
 * the label for the latter. The parser reads the option groups with their values as texts, the
 * products with their option values as numbers, the parameters and the recommended goods, each
 * list in array order. Everything runs inside ZJJsonReader::parse, so a malformed value anywhere
 * leaves the caller's record as it was, apart from its emptied envelope.
 */
#include "app/model/ZJGoodsDetailData.h"

#include <utility>

#include "app/model/ZJJsonReader.h"

namespace
{

// The keys of "goods"; the recommended goods carry no "label".
void readGoods(const ZJJsonReader& object, bool withLabel, ZJGoodsData* goods)
{
    goods->goodsId = object.readInt("goodsId");
    goods->catId = object.readInt("catId");
    goods->typeId = object.readInt("typeId");
    goods->bn = object.readString("bn");
    goods->name = object.readString("name");
    // Without the label the field keeps what the record already held, which for a freshly made
    // element record is the empty string.
    if (withLabel)
        goods->label = object.readString("label");
    goods->goodSuperior = object.readString("goodSuperior");
    goods->brandId = object.readInt("brandId");
    goods->brand = object.readString("brand");
    goods->smallPic = object.readString("smallPic");
    goods->middlePic = object.readString("middlePic");
    goods->bigPic = object.readString("bigPic");
    goods->openSpec = object.readInt("openSpec");
    goods->status = object.readInt("status");
    goods->intro = object.readString("intro");
    goods->price = object.readFloat("price");
    goods->mktprice = object.readFloat("mktprice");
}

} // namespace

ZJProductSpecMap makeProductSpecMap(const ZJSingleProductData& product)
{
    ZJProductSpecMap map;
    map.product = product;
    // std::map::insert ignores a key already present: with specValues (1,10), (1,11), (2,20) the
    // map holds 1 to 10 and 2 to 20.
    for (const ZJProductSpecData& option : product.specValues)
        map.specMap.insert(std::make_pair(option.specId, option.specValueId));
    return map;
}

void parseGoodsDetailData(const char* json, ZJGoodsDetailData* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJGoodsDetailData& data) {
        // Appends to the list in the copy that parse made of the caller's record, so a reused
        // record gains the new images after its old ones; the other lists below behave the same.
        root.readStringList("imageList", &data.imageList);

        data.evaCount = root.readString("evaCount");
        data.goodCount = root.readString("goodCount");
        data.saleCount = root.readString("saleCount");
        data.shareUrl = root.readString("shareUrl");

        // An absent or null "goods" reads as an empty object, setting every goods field to zero or
        // empty; a value of any other type marks the reply failed.
        readGoods(root.object("goods"), true, &data.goods);

        data.isFocus = root.readInt("isFocus");

        root.forEach("specBeanList", [&data](const ZJJsonReader& entry) {
            ZJSpecListData group;
            group.specId = entry.readString("specId");
            group.specName = entry.readString("specName");
            entry.forEach("specValues", [&group](const ZJJsonReader& valueEntry) {
                ZJSpecValueData value;
                value.specValueId = valueEntry.readString("specValueId");
                value.specValue = valueEntry.readString("specValue");
                value.specImage = valueEntry.readString("specImage");
                group.specValues.push_back(std::move(value));
            });
            data.specBeanList.push_back(std::move(group));
        });

        root.forEach("productBeanList", [&data](const ZJJsonReader& entry) {
            ZJSingleProductData product;
            product.productId = entry.readInt("productId");
            product.bn = entry.readString("bn");
            product.specView = entry.readString("specView");
            product.price = entry.readFloat("price");
            product.mktprice = entry.readFloat("mktprice");
            product.store = entry.readInt("store");
            // The products give their option ids as numbers, while the option groups above give
            // the same ids as texts.
            entry.forEach("specValues", [&product](const ZJJsonReader& specEntry) {
                ZJProductSpecData option;
                option.specId = specEntry.readInt("specId");
                option.specValueId = specEntry.readInt("specValueId");
                product.specValues.push_back(option);
            });
            data.productBeanList.push_back(std::move(product));
        });

        root.forEach("goodsTypeAndProps", [&data](const ZJJsonReader& entry) {
            ZJGoodsPropertyData property;
            property.id = entry.readInt("id");
            property.type_props_id = entry.readInt("type_props_id");
            property.name = entry.readString("name");
            property.goods_id = entry.readInt("goods_id");
            property.value = entry.readString("value");
            data.goodsTypeAndProps.push_back(std::move(property));
        });

        root.forEach("recommendGoods", [&data](const ZJJsonReader& entry) {
            ZJGoodsData goods;
            readGoods(entry, false, &goods);
            data.recommendGoods.push_back(std::move(goods));
        });
    });
}
