#pragma once

#include "CAKit/basics/CAObject.h"

class ZJBarCodeViewController;

// The scanner's host: presents a new scanner page (ZJBarCodeViewController)
// as the modal view controller of the application's window, animated. The
// page keeps its host; both are released once the page has closed.
//
// The way in, for ZJAppToolManager::openBarCodeScanner:
//   ZJBarCodeScanViewController::open();
// The scanned text arrives later, after the page has gone, through
// ZJBarCodeManagerDelegate::onScanResult of the bar-code delegate that
// ZJAppToolManager holds at that moment.
class ZJBarCodeScanViewController : public CAKit::CAObject
{
public:
    // A new host that shows a new page; the caller keeps nothing.
    static void open();

    ZJBarCodeScanViewController();
    virtual ~ZJBarCodeScanViewController();

    // Presents a new page. Nothing happens without an application window,
    // or while the window holds another modal view controller.
    void showBarCode();
};
