#pragma once

#include <string>

#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/mine/ZJChoiceAddressDelegate.h"
#include "app/model/ZJAddressData.h"
#include "app/shell/requests/CommonHttpTypes.h"

class ZJProgressHub;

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
// Every id is -1 and every name empty until set.
//
// Levels 0 to 3 list the areas under their parent (getDeliveryarea, "id" =
// the parent) 0.3 s after they are built; the area the address has at that
// level is ticked. A choice at levels 0 to 2 opens the next level; at level
// 3 the chosen township's villages are asked for: with villages, level 4
// shows them, without, the choice ends there (town id -1). At the end the
// delegate is told the five ids and the chosen names joined without a
// separator, and every chooser screen above the one that opened the first
// level is closed.
class ZJChoiceAddressViewController : public CAKit::CAViewController,
                                      public CAKit::CATableViewDelegate,
                                      public CAKit::CATableViewDataSource,
                                      public CAKit::CAScrollViewDelegate
{
public:
    ZJChoiceAddressViewController();
    virtual ~ZJChoiceAddressViewController();

    virtual void didSelectRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    virtual CAKit::CATableViewCell* cellForRow(CAKit::CATableView* table, const CAKit::DExtent& cellSize,
                                               unsigned int section, unsigned int row) override;
    virtual unsigned int heightForRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    virtual unsigned int numberOfRows(CAKit::CATableView* table, unsigned int section) override;
    virtual unsigned int numberOfSections(CAKit::CATableView* table) override;
    virtual void scrollViewDidScroll(CAKit::CAScrollView* view) override;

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

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

    void loadAreaList(float dt);
    void onAreaListReply(int* status, const char* body);
    // Asks for the villages of the chosen township or street.
    void loadChildAreaList();
    void onChildAreaListReply(int* status, const char* body);
    // The areas this level shows (level 4 gets them before its push).
    void setAreaListData(const ZJAddressQueryListData& list);
    const ZJAddressQueryListData& getAreaListData() const { return m_areaList; }

    CAKit::CATableView* getTableView() const { return m_pTableView; }
    ZJProgressHub* getHub() const { return m_pHub; }

    // The title of a level's top bar.
    static std::string titleForLevel(int level);

private:
    ZJChoiceAddressViewController(const ZJChoiceAddressViewController&) = delete;
    ZJChoiceAddressViewController& operator=(const ZJChoiceAddressViewController&) = delete;

    // Hands every id, name and the delegate to the next level's screen.
    void copyChoicesTo(ZJChoiceAddressViewController* next) const;
    // Tells the delegate and closes every chooser screen of the chain.
    void finish(int townId, const std::string& fullName);
    // The parameters of a request for the areas under parentId.
    static CommonHttpParams areaParams(int parentId);

    CAKit::CATableView* m_pTableView;
    ZJProgressHub* m_pHub;
    ZJAddressQueryListData m_areaList;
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
