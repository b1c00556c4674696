#include "app/model/ZJAddressData.h"

#include "app/model/ZJJsonReader.h"

void readAddressData(const ZJJsonReader& entry, ZJAddressData* address)
{
    address->id = entry.readInt("id");
    address->memberId = entry.readInt("memberId");
    address->name = entry.readString("name");
    address->province = entry.readInt("province");
    address->city = entry.readInt("city");
    address->area = entry.readInt("area");
    address->town = entry.readInt("town");
    address->street = entry.readInt("street");
    address->tel = entry.readString("tel");
    address->mobile = entry.readString("mobile");
    address->email = entry.readString("email");
    address->zipCode = entry.readString("zipCode");
    address->isDefault = entry.readInt("isDefault");
    address->detailAddress = entry.readString("detailAddress");
    address->address = entry.readString("address");
}

void parseAddressListData(const char* json, ZJAddressListData* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJAddressListData& data) {
        root.forEach("addressList", [&](const ZJJsonReader& entry) {
            ZJAddressData address;
            readAddressData(entry, &address);
            data.addressList.push_back(address);
        });
    });
}

void parseAddressQueryListData(const char* json, ZJAddressQueryListData* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJAddressQueryListData& data) {
        root.forEach("deliveryAreaList", [&](const ZJJsonReader& entry) {
            ZJAddressQueryData area;
            area.id = entry.readInt("id");
            area.parentId = entry.readInt("parentId");
            area.name = entry.readString("name");
            area.areaType = entry.readInt("areaType");
            area.areaCode = entry.readString("areaCode");
            area.deliveryDescription = entry.readString("deliveryDescription");
            data.deliveryAreaList.push_back(area);
        });
    });
}
