#include "app/shell/startup/RootViewController.h"

#include "CAKit/platform/linux/CCEGLView.h"

using namespace CAKit;

RootViewController::RootViewController()
    : m_bViewLoaded(false)
    , m_bOwnsSurface(false)
{
}

RootViewController::~RootViewController()
{
    unloadView();
}

bool RootViewController::loadView(const CAHostOptions& options)
{
    if (m_bViewLoaded)
    {
        return true;
    }
    CCEGLView* view = CCEGLView::sharedEGLView();
    if (!view->isOpenGLReady())
    {
        if (!view->open(options))
        {
            return false;
        }
        m_bOwnsSurface = true;
    }
    m_bViewLoaded = true;
    return true;
}

void RootViewController::unloadView()
{
    if (m_bOwnsSurface)
    {
        m_bOwnsSurface = false;
        if (CCEGLView* view = CCEGLView::liveEGLView())
        {
            view->closeSurface();
        }
    }
    m_bViewLoaded = false;
}

bool RootViewController::shouldAutorotateToInterfaceOrientation(int orientation) const
{
    return orientation == kOrientationPortrait || orientation == kOrientationPortraitUpsideDown;
}
