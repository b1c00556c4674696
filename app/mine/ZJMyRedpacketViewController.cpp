#include "app/mine/ZJMyRedpacketViewController.h"

ZJMyRedpacketViewController::ZJMyRedpacketViewController(int mode)
    : m_nMode(mode)
    , m_nSelectedRedpacketId(-1)
    , m_pDelegate(nullptr)
{
}

ZJMyRedpacketViewController::~ZJMyRedpacketViewController()
{
}

void ZJMyRedpacketViewController::setSelectedRedpacketId(int redpacketId)
{
    m_nSelectedRedpacketId = redpacketId;
}

void ZJMyRedpacketViewController::setDelegate(ZJMyRedpacketViewControllerDelegate* delegate)
{
    m_pDelegate = delegate;
}
