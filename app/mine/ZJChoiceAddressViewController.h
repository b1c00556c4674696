#pragma once

#include <string>

#include "CAKit/widgets/CAViewController.h"
#include "app/mine/ZJChoiceAddressDelegate.h"

// The region chooser, one screen per level: 0 province, 1 city, 2 district
// or county, 3 township or street, 4 village or community. The address
// editor opens the first level:
//
//   ZJChoiceAddressViewController* chooser = new ZJChoiceAddressViewController();
//   chooser->setChoiceAddressDelegate(this);
//   chooser->setAreaLevel(0);
//   chooser->setParentAreaId(0);
//   chooser->setSelectedAreaId(address.province);
//   chooser->setProvinceId(address.province);   // and the city, area,
//   ...                                          // street and town ids
//   navigationController->pushViewController(chooser, true);
//   chooser->release();
//
// Each level hands every id, every name and the delegate on to the next.
// Every id is -1 and every name empty until set. So far the screen is an
// empty white view.
class ZJChoiceAddressViewController : public CAKit::CAViewController
{
public:
    ZJChoiceAddressViewController();
    virtual ~ZJChoiceAddressViewController();

    virtual int getAreaLevel() { return m_nAreaLevel; }
    virtual void setAreaLevel(int level) { m_nAreaLevel = level; }
    // The id of the row shown ticked.
    virtual int getSelectedAreaId() { return m_nSelectedAreaId; }
    virtual void setSelectedAreaId(int areaId) { m_nSelectedAreaId = areaId; }
    // The id whose children this level lists.
    virtual int getParentAreaId() { return m_nParentAreaId; }
    virtual void setParentAreaId(int areaId) { m_nParentAreaId = areaId; }

    virtual int getProvinceId() { return m_nProvinceId; }
    virtual void setProvinceId(int areaId) { m_nProvinceId = areaId; }
    virtual int getCityId() { return m_nCityId; }
    virtual void setCityId(int areaId) { m_nCityId = areaId; }
    virtual int getAreaId() { return m_nAreaId; }
    virtual void setAreaId(int areaId) { m_nAreaId = areaId; }
    virtual int getStreetId() { return m_nStreetId; }
    virtual void setStreetId(int areaId) { m_nStreetId = areaId; }
    virtual int getTownId() { return m_nTownId; }
    virtual void setTownId(int areaId) { m_nTownId = areaId; }

    virtual std::string getProvinceName() { return m_sProvinceName; }
    virtual void setProvinceName(const std::string& name) { m_sProvinceName = name; }
    virtual std::string getCityName() { return m_sCityName; }
    virtual void setCityName(const std::string& name) { m_sCityName = name; }
    virtual std::string getAreaName() { return m_sAreaName; }
    virtual void setAreaName(const std::string& name) { m_sAreaName = name; }
    virtual std::string getStreetName() { return m_sStreetName; }
    virtual void setStreetName(const std::string& name) { m_sStreetName = name; }
    virtual std::string getTownName() { return m_sTownName; }
    virtual void setTownName(const std::string& name) { m_sTownName = name; }

    // Told the choice once the last level is picked; not retained.
    virtual ZJChoiceAddressDelegate* getChoiceAddressDelegate() { return m_pChoiceAddressDelegate; }
    virtual void setChoiceAddressDelegate(ZJChoiceAddressDelegate* delegate) { m_pChoiceAddressDelegate = delegate; }

private:
    int m_nAreaLevel;
    int m_nSelectedAreaId;
    int m_nParentAreaId;
    int m_nProvinceId;
    int m_nCityId;
    int m_nAreaId;
    int m_nStreetId;
    int m_nTownId;
    std::string m_sProvinceName;
    std::string m_sCityName;
    std::string m_sAreaName;
    std::string m_sStreetName;
    std::string m_sTownName;
    ZJChoiceAddressDelegate* m_pChoiceAddressDelegate;
};
