#pragma once

// What the scanner needs of the platform bridge: ZJAppToolManager's
// bar-code delegate, the receiver of scanned texts. While the bridge is not
// part of the tree, a stand-in with just that much takes its place (same
// names and signatures, so the scanner's code is the same either way).

#if __has_include("app/shell/ZJAppToolManager.h")

#include "app/shell/ZJAppToolManager.h"

#else

#include <string>

#include "CAKit/basics/CAObject.h"

namespace CAKit {
class CAImage;
}

// Receives scanned texts and finished QR pictures; every operation does
// nothing by default.
class ZJBarCodeManagerDelegate
{
public:
    virtual ~ZJBarCodeManagerDelegate() {}
    virtual void onScanResult(std::string text) { (void)text; }
    virtual void onEncodeImage(CAKit::CAImage* image) { (void)image; }
};

// The bridge's bar-code delegate and nothing more.
class ZJAppToolManager : public CAKit::CAObject
{
public:
    // Made on first use, never destroyed.
    static ZJAppToolManager* getInstance();

    // Not retained.
    virtual ZJBarCodeManagerDelegate* getBarCodeDelegate() { return m_pBarCodeDelegate; }
    virtual void setBarCodeDelegate(ZJBarCodeManagerDelegate* delegate) { m_pBarCodeDelegate = delegate; }

private:
    ZJAppToolManager()
        : m_pBarCodeDelegate(nullptr)
    {
    }

    ZJBarCodeManagerDelegate* m_pBarCodeDelegate;
};

#endif
