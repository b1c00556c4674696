#include "app/mine/ZJChoiceAddressViewController.h"

ZJChoiceAddressViewController::ZJChoiceAddressViewController()
    : m_nAreaLevel(0)
    , m_nSelectedAreaId(-1)
    , m_nParentAreaId(-1)
    , m_nProvinceId(-1)
    , m_nCityId(-1)
    , m_nAreaId(-1)
    , m_nStreetId(-1)
    , m_nTownId(-1)
    , m_pChoiceAddressDelegate(nullptr)
{
}

ZJChoiceAddressViewController::~ZJChoiceAddressViewController()
{
}
