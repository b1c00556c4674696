#include "app/order/ZJRequestCount.h"

#include "app/shell/kit/ZJScreenLoad.h"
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

bool ZJRequestCount::appear(CAKit::CAObject* screen, CAKit::SEL_SCHEDULE load, const std::string& url,
                            const CommonHttpParams& params)
{
    const bool withheld = ZJScreenLoad::takeWithheld(screen);
    const bool loadOut = ZJScreenLoad::appear(screen, load, m_pHub, url, params);
    if (withheld)
    {
        m_nOut = loadOut ? 1 : 0;
    }
    if (m_nOut > 0 && m_pHub != nullptr)
    {
        m_pHub->show();
    }
    return loadOut;
}
