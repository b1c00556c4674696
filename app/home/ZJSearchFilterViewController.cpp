#include "app/home/ZJSearchFilterViewController.h"

using namespace CAKit;

ZJSearchFilterViewController::ZJSearchFilterViewController()
    : m_bViewLoaded(false)
    , m_bConditionViewVisible(false)
{
}

ZJSearchFilterViewController::~ZJSearchFilterViewController()
{
}

void ZJSearchFilterViewController::viewDidLoad()
{
    setTextTag("searchfilterviewshowtexttag");
    getView()->setColor(CAColorRGBA8{0, 0, 0, 150});
    m_bViewLoaded = true;
    m_bConditionViewVisible = false;
}

void ZJSearchFilterViewController::viewDidUnload()
{
    m_bViewLoaded = false;
    m_bConditionViewVisible = false;
}

bool ZJSearchFilterViewController::isConditionViewVisible() const
{
    return m_bViewLoaded && m_bConditionViewVisible;
}

void ZJSearchFilterViewController::setConditionViewVisible(bool visible)
{
    if (m_bViewLoaded)
    {
        m_bConditionViewVisible = visible;
    }
}
