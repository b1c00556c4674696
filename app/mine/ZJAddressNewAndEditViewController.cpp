#include "app/mine/ZJAddressNewAndEditViewController.h"

ZJAddressNewAndEditViewController::ZJAddressNewAndEditViewController()
    : m_nAddressMode(1)
    , m_pDelegate(nullptr)
{
}

ZJAddressNewAndEditViewController::~ZJAddressNewAndEditViewController()
{
}

void ZJAddressNewAndEditViewController::setAddressData(const ZJAddressData& address)
{
    m_addressData = address;
}

void ZJAddressNewAndEditViewController::setAddressMode(int addressMode)
{
    m_nAddressMode = addressMode;
}

void ZJAddressNewAndEditViewController::setDelegate(ZJAddressNewAndEditViewDelegate* delegate)
{
    m_pDelegate = delegate;
}

void ZJAddressNewAndEditViewController::onChoiceAddressFinish(int provinceId, int cityId, int areaId, int streetId,
                                                              int townId, const std::string& fullName)
{
    m_addressData.province = provinceId;
    m_addressData.city = cityId;
    m_addressData.area = areaId;
    m_addressData.street = streetId;
    m_addressData.town = townId;
    m_addressData.address = fullName;
}
