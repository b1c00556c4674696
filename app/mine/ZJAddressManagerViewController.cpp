#include "app/mine/ZJAddressManagerViewController.h"

ZJAddressManagerViewController::ZJAddressManagerViewController()
    : m_nViewType(0)
    , m_pDelegate(nullptr)
    , m_nSelectedAddressId(-1)
{
}

ZJAddressManagerViewController::~ZJAddressManagerViewController()
{
}

void ZJAddressManagerViewController::setViewType(int viewType)
{
    m_nViewType = viewType;
}

void ZJAddressManagerViewController::setDelegate(ZJAddressManagerViewDelegate* delegate)
{
    m_pDelegate = delegate;
}

void ZJAddressManagerViewController::setSelectedAddressId(int addressId)
{
    m_nSelectedAddressId = addressId;
}
