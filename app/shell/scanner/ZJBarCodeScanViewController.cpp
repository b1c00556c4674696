#include "app/shell/scanner/ZJBarCodeScanViewController.h"

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAWindow.h"
#include "app/shell/scanner/ZJBarCodeViewController.h"

using namespace CAKit;

void ZJBarCodeScanViewController::open()
{
    ZJBarCodeScanViewController* host = new ZJBarCodeScanViewController();
    host->showBarCode();
    // The page holds the host from here on (or nothing does, and it goes).
    host->release();
}

ZJBarCodeScanViewController::ZJBarCodeScanViewController()
{
}

ZJBarCodeScanViewController::~ZJBarCodeScanViewController()
{
}

void ZJBarCodeScanViewController::showBarCode()
{
    CAApplication* application = CAApplication::peekApplication();
    CAWindow* window = application ? application->getRootWindow() : nullptr;
    if (window == nullptr || window->getModalViewController() != nullptr)
    {
        return;
    }
    ZJBarCodeViewController* page = new ZJBarCodeViewController();
    page->init();
    page->setHost(this);
    window->presentModalViewController(page, true);
    // The window holds the page while it shows.
    page->release();
}
