#include "app/shell/kit/ZJFormPage.h"

#include "CAKit/drawing/CAView.h"
#include "CAKit/widgets/CAScrollView.h"
#include "app/shell/widgets/ZJNavigationBar.h"

using namespace CAKit;

CAScrollView* ZJFormPage::addBelowBar(CAView* parent, const CAColorRGBA8& colour)
{
    const float top = ZJNavigationBar::kHeight;
    const DExtent size = parent->getFrame().size;
    CAScrollView* page = CAScrollView::createWithFrame(DRect(0, top, size.width, size.height - top));
    page->setBackgroundColor(colour);
    page->setShowsScrollIndicators(false);
    page->setBounceHorizontal(false);
    parent->addSubview(page);
    return page;
}

void ZJFormPage::fitContent(CAScrollView* page, float contentHeight, float visibleHeight)
{
    if (contentHeight - visibleHeight > 0.01f)
    {
        page->setScrollContentSize(DExtent(page->getFrame().size.width, contentHeight));
        page->setBounceVertical(true);
    }
    else
    {
        page->setBounceVertical(false);
    }
}
