#pragma once

#include <string>

namespace CAKit {
class CAImage;
}

// Receives what the scanner read and the QR pictures the bridge made
// (ZJAppToolManager). A screen takes it as a further base class, overrides
// the operation it needs, starts the operation and then sets itself:
//
//     ZJAppToolManager::getInstance()->openBarCodeScanner();
//     ZJAppToolManager::getInstance()->setBarCodeDelegate(this);
//
// Both results come later on the main thread. A screen that goes away while
// it is the bridge's bar-code delegate is taken off the bridge by this
// destructor, so nothing is ever delivered to it afterwards.
class ZJBarCodeManagerDelegate
{
public:
    ZJBarCodeManagerDelegate() {}
    virtual ~ZJBarCodeManagerDelegate();

    // The text of the QR code the scanner read.
    virtual void onScanResult(std::string text) { (void)text; }
    // The QR picture, decoded; retain it to keep it.
    virtual void onEncodeImage(CAKit::CAImage* image) { (void)image; }
};
