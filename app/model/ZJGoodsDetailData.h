#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/model/ZJDataStructure.h"

// Records of the goods detail reply.
// The record of an option group together with its value buttons is kept by
// the option chooser of the goods page, which owns those buttons.

// One goods: the goods of the page, or one of its recommended goods.
// price and mktprice feed the price lines of the recommended goods cells.
struct ZJGoodsData
{
    int goodsId = 0;
    int catId = 0;
    int typeId = 0;
    std::string bn;
    std::string name;
    std::string goodSuperior;
    std::string label;
    int brandId = 0;
    std::string brand;
    std::string smallPic;
    std::string middlePic;
    std::string bigPic;
    int openSpec = 0;
    int status = 0;
    std::string intro;
    float price = 0.0f;
    float mktprice = 0.0f;
};

// One value of an option group (a colour, a size); its ids are texts here.
struct ZJSpecValueData
{
    std::string specValueId;
    std::string specValue;
    std::string specImage;
};

// One option group of a goods item (colour, size, ...).
struct ZJSpecListData
{
    std::string specId;
    std::string specName;
    std::vector<ZJSpecValueData> specValues;
};

// The value that a product has in one option group; numbers here.
struct ZJProductSpecData
{
    int specId = 0;
    int specValueId = 0;
};

// One product (stock-keeping unit) of the goods.
struct ZJSingleProductData
{
    int productId = 0;
    float price = 0.0f;
    float mktprice = 0.0f;
    int store = 0;
    std::string bn;
    std::string specView;
    std::vector<ZJProductSpecData> specValues;
};

// One parameter of the goods: a name and a value.
struct ZJGoodsPropertyData
{
    int id = 0;
    int type_props_id = 0;
    std::string name;
    int goods_id = 0;
    std::string value;
};

struct ZJGoodsDetailData : public ZJDataStructure
{
    std::vector<std::string> imageList;
    ZJGoodsData goods;
    int isFocus = 0;
    std::vector<ZJSingleProductData> productBeanList;
    std::vector<ZJSpecListData> specBeanList;
    std::vector<ZJGoodsPropertyData> goodsTypeAndProps;
    std::vector<ZJGoodsData> recommendGoods;
    std::string saleCount;
    std::string goodCount;
    std::string evaCount;
    std::string shareUrl;
};

// One product with its option values as a map from specId to specValueId;
// built by the option chooser.
struct ZJProductSpecMap
{
    ZJSingleProductData product;
    std::map<int, int> specMap;
};

// The map of one product: a copy of the product, and one insertion per
// entry of its specValues in order, so the first value of a specId wins.
ZJProductSpecMap makeProductSpecMap(const ZJSingleProductData& product);

void parseGoodsDetailData(const char* json, ZJGoodsDetailData* out);
