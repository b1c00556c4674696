#pragma once

#include <string>
#include <vector>

#include "app/model/ZJDataStructure.h"

class ZJJsonReader;

// One delivery address: an element of the address list and the "address"
// object of the fill-order reply. province, city, area, town and street hold
// the ids of the delivery areas chosen at the five levels (town is level 4,
// street level 3); -1 means that no area was chosen at that level.
struct ZJAddressData
{
    int id = 0;
    int memberId = 0;
    std::string name;
    int province = -1;
    int city = -1;
    int area = -1;
    int town = -1;
    int street = -1;
    std::string tel;
    std::string mobile;
    std::string email;
    std::string zipCode;
    int isDefault = 0;
    std::string detailAddress;
    std::string address;   // the names of the chosen areas as one text
};

// The member's delivery addresses (reply to the address list request).
struct ZJAddressListData : public ZJDataStructure
{
    std::vector<ZJAddressData> addressList;
};

// One delivery area of the area tree.
struct ZJAddressQueryData
{
    int id = 0;
    int parentId = 0;
    int areaType = 0;
    std::string name;
    std::string deliveryDescription;
    std::string areaCode;
};

// The areas under one parent area (reply to the delivery-area request).
struct ZJAddressQueryListData : public ZJDataStructure
{
    std::vector<ZJAddressQueryData> deliveryAreaList;
};

// Reads the fifteen address keys of one address object into *address. The
// fill-order reply uses it for its "address" object.
void readAddressData(const ZJJsonReader& entry, ZJAddressData* address);

void parseAddressListData(const char* json, ZJAddressListData* out);
void parseAddressQueryListData(const char* json, ZJAddressQueryListData* out);
