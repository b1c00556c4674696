#pragma once

#include <string>

// Told once by the region chooser when the shopper has picked the last
// level: the five area ids from the province down (the town id -1 when the
// chosen township or street has no villages) and the names of the chosen
// areas joined without a separator.
class ZJChoiceAddressDelegate
{
public:
    virtual ~ZJChoiceAddressDelegate() {}

    virtual void onChoiceAddressFinish(int provinceId, int cityId, int areaId, int streetId, int townId,
                                       const std::string& fullName)
    {
        (void)provinceId;
        (void)cityId;
        (void)areaId;
        (void)streetId;
        (void)townId;
        (void)fullName;
    }
};
