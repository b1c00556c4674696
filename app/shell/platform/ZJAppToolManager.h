#pragma once

#include <string>

#include "CAKit/basics/CAObject.h"
#include "app/shell/platform/ZJPayResultDelegate.h"
#include "app/shell/scanner/ZJBarCodeManagerDelegate.h"

// The screens' one way to the phone's own features: the QR scanner, QR
// pictures, the payment clients (Alipay, WeChat), whether WeChat can be used,
// dialling, and the purge of cached data on a memory warning. Results come
// back later, on the main thread, through the two delegates it holds (not
// retained); a delegate is set after the operation was started:
//
//     ZJAppToolManager* tools = ZJAppToolManager::getInstance();
//     tools->encodeQRImage(path, text, 350);   // the picture on the next frame
//     tools->setBarCodeDelegate(this);
//
// A delegate that goes away takes itself off (the delegate interfaces'
// destructors). One manager per process, made by the first getInstance and
// never destroyed. Main thread only.
class ZJAppToolManager : public CAKit::CAObject
{
public:
    static ZJAppToolManager* getInstance();
    // The manager when it has been made; never makes it.
    static ZJAppToolManager* peekInstance();

    virtual ZJBarCodeManagerDelegate* getBarCodeDelegate() { return m_pBarCodeDelegate; }
    virtual void setBarCodeDelegate(ZJBarCodeManagerDelegate* delegate) { m_pBarCodeDelegate = delegate; }
    virtual ZJPayResultDelegate* getPayResultDelegate() { return m_pPayResultDelegate; }
    virtual void setPayResultDelegate(ZJPayResultDelegate* delegate) { m_pPayResultDelegate = delegate; }
    // The file of the last QR picture; empty before the first.
    virtual std::string getEncodeImagePath() { return m_sEncodeImagePath; }
    virtual void setEncodeImagePath(const std::string& path) { m_sEncodeImagePath = path; }

    // Opens the scanner page; the text it reads goes to the bar-code
    // delegate's onScanResult.
    void openBarCodeScanner();
    // Dials number. Only digits, blanks and "+*#-()" are kept; a number with
    // nothing left dials nothing.
    void callPhone(const std::string& number);
    // Writes text as a QR picture of side size (pixels) to the PNG file at
    // path, now; the decoded picture goes to the bar-code delegate's
    // onEncodeImage on the next frame, or, while no delegate is set, on the
    // first frame after one is.
    void encodeQRImage(std::string path, std::string text, int size);
    // Hands a payment over: payType 0 the Alipay order text as it stands,
    // 1 the WeChat pay reply of the server (its "resInfo" members); any
    // other type does nothing. The outcome goes to the pay-result delegate.
    void pay(int payType, const std::string& text);
    // The memory warning: drains the autorelease pools and clears the
    // framework's caches.
    void purgeCachedData();
    // The scheduled delivery of a QR picture (encodeQRImage).
    void onEncodeImageReady(float dt);
    // Whether the platform's app can be used: for 1 and 2 (the two WeChat
    // platforms of the sharing front) the WeChat app must be installed and
    // the WeChat app id and secret set up; every other platform answers true.
    bool isPlatformAppInstalled(int platform);

    // The dialling text callPhone makes of number: "tel:" and the kept
    // characters; empty when nothing is kept.
    static std::string telUrlForNumber(const std::string& number);

private:
    ZJAppToolManager();
    virtual ~ZJAppToolManager();

    ZJBarCodeManagerDelegate* m_pBarCodeDelegate;
    ZJPayResultDelegate* m_pPayResultDelegate;
    std::string m_sEncodeImagePath;
};
