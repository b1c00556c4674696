/*
 * Turns the JSON replies for the cart, its price summary, the fill-order page, the delivery shops
 * and a placed order into their records. Each public parser passes ZJJsonReader::parse its record
 * and a lambda that fills the fields from the reply's root. The cart and fill-order parsers share
 * readCartLines and readCartPrices, so a line or amount key read in one is read the same way in
 * the other. The price parser reads the same nested "cart" object as the cart parser.
 */
#include "app/model/ZJShopCartData.h"

#include "app/model/ZJJsonReader.h"

namespace
{

// One cart line. Only the cart reply carries a meaningful "noValReason";
// the fill-order reply's lines keep it empty.
ZJProductInShopCartData readCartLine(const ZJJsonReader& entry, bool withReason)
{
    ZJProductInShopCartData line;
    line.goodsId = entry.readInt("goodsId");
    line.goodName = entry.readString("goodName");
    line.goodImage = entry.readString("goodImage");
    line.productId = entry.readInt("productId");
    line.store = entry.readInt("store");
    line.mktPrice = entry.readFloat("mktPrice");
    line.price = entry.readFloat("price");
    line.productNum = entry.readInt("productNum");
    line.isValid = entry.readInt("isValid");
    if (withReason)
        line.noValReason = entry.readString("noValReason");
    // selected is derived, not read: a line with isValid 1 starts checked, and any other value,
    // such as 0, starts unchecked.
    line.selected = line.isValid == 1;
    return line;
}

void readCartLines(const ZJJsonReader& root, bool withReason,
                   std::vector<ZJProductInShopCartData>* lines)
{
    // Lines are appended in reply order with push_back, and the vector is not cleared first.
    root.forEach("cartGoodsList", [&](const ZJJsonReader& entry) {
        lines->push_back(readCartLine(entry, withReason));
    });
}

// The amounts of the reply's "cart" object. The price part's own envelope
// is left alone.
void readCartPrices(const ZJJsonReader& root, ZJShopCartPriceData* prices)
{
    // Both amounts come from the nested "cart" object, not the root, for all three parsers that
    // call this.
    const ZJJsonReader cart = root.object("cart");
    prices->totalAmount = cart.readFloat("totalAmount");
    prices->tradeAmount = cart.readFloat("tradeAmount");
}

} // namespace

void parseShopCartData(const char* json, ZJShopCartData* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJShopCartData& data) {
        // Only the cart reply passes true, so only its lines carry noValReason.
        readCartLines(root, true, &data.cartGoodsList);
        readCartPrices(root, &data.cart);
    });
}

void parseShopCartPriceData(const char* json, ZJShopCartPriceData* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJShopCartPriceData& data) {
        readCartPrices(root, &data);
    });
}

void parseFillOrderData(const char* json, ZJFillOrderData* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJFillOrderData& data) {
        readAddressData(root.object("address"), &data.address);
        // Passing false leaves noValReason empty on every fill-order line.
        readCartLines(root, false, &data.cartGoodsList);
        readCartPrices(root, &data.cart);
        // fare and the point and red-packet values sit at the root of the reply, beside "address"
        // and "cart".
        data.fare = root.readFloat("fare");
        data.jfCashRatio = root.readFloat("jfCashRatio");
        data.jfCount = root.readInt("jfCount");
        data.usejfratio = root.readFloat("usejfratio");
        data.redPackageCount = root.readInt("redPackageCount");
    });
}

void parseShopDeliveryListData(const char* json, ZJShopDeliveryListData* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJShopDeliveryListData& data) {
        // Each shop is appended in reply order; fields the entry lacks get whatever readInt or
        // readString returns for them.
        root.forEach("shopList", [&](const ZJJsonReader& entry) {
            ZJShopDelivery shop;
            shop.personh = entry.readString("personh");
            shop.distance = entry.readInt("distance");
            shop.shop_id = entry.readInt("shop_id");
            shop.address = entry.readString("address");
            shop.mobile = entry.readString("mobile");
            shop.shopName = entry.readString("shopName");
            data.shopList.push_back(shop);
        });
    });
}

void parseOrderPayInfoData(const char* json, ZJOrderPayInfoData* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJOrderPayInfoData& data) {
        data.orderId = root.readInt("orderId");
        data.orderNum = root.readString("orderNum");
        data.finalMoney = root.readFloat("finalMoney");
    });
}
