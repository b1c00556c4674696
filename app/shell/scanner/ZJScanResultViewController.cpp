#include "app/shell/scanner/ZJScanResultViewController.h"

#include "CAKit/drawing/CALabel.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CANavigationController.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/widgets/ZJNavigationBar.h"

using namespace CAKit;

namespace
{

const int kFontSize = 30;
const float kTextShare = 0.75f;

} // namespace

ZJScanResultViewController::ZJScanResultViewController()
    : m_pNavigationBar(nullptr)
    , m_pResultLabel(nullptr)
{
}

ZJScanResultViewController::~ZJScanResultViewController()
{
}

void ZJScanResultViewController::viewDidLoad()
{
    const DExtent size = getView()->getFrame().size;

    m_pNavigationBar = new ZJNavigationBar(true);
    m_pNavigationBar->init();
    m_pNavigationBar->setLeftButtonVisible(true, true);
    m_pNavigationBar->setNavigationController(ZJScreenNavigation::rootNavigation());
    m_pNavigationBar->setTitle(unicode_to_utf8(L"扫码结果"));
    getView()->addSubview(m_pNavigationBar);
    m_pNavigationBar->release();

    m_pResultLabel = CALabel::createWithCenter(
        DRect(size.width / 2, size.height / 2, size.width * kTextShare, size.height * kTextShare));
    m_pResultLabel->setFontSize(kFontSize);
    m_pResultLabel->setColor(ZJPalette::kMainText);
    m_pResultLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    m_pResultLabel->setTextAlignment(CATextAlignmentCenter);
    m_pResultLabel->setText(m_sScanResult);
    getView()->addSubview(m_pResultLabel);
}

void ZJScanResultViewController::viewDidUnload()
{
    // The view's subviews go right after this.
    m_pNavigationBar = nullptr;
    m_pResultLabel = nullptr;
}
