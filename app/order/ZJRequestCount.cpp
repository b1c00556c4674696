#include "app/order/ZJRequestCount.h"

#include "app/shell/requests/CommonHttpManager.h"
#include "app/shell/widgets/ZJProgressHub.h"

ZJRequestCount::ZJRequestCount()
    : m_pHub(nullptr)
    , m_nOut(0)
{
}

void ZJRequestCount::sent(bool taken)
{
    if (taken)
    {
        ++m_nOut;
        if (m_pHub != nullptr)
        {
            m_pHub->show();
        }
    }
    else if (m_nOut == 0 && m_pHub != nullptr)
    {
        m_pHub->hide();
    }
}

void ZJRequestCount::answered()
{
    if (m_nOut > 0)
    {
        --m_nOut;
    }
    if (m_nOut == 0 && m_pHub != nullptr)
    {
        m_pHub->hide();
    }
}

bool ZJRequestCount::appear(CAKit::CAObject* screen)
{
    CommonHttpManager* manager = CommonHttpManager::peekInstance();
    const bool withheld = manager != nullptr && manager->takeWithheldReply(screen);
    if (withheld)
    {
        m_nOut = 0;
    }
    return withheld;
}
