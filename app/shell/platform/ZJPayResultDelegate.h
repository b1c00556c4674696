#pragma once

#include <string>

// Receives the outcome of a payment the bridge handed over
// (ZJAppToolManager::pay). The cashier desk sets itself first, then pays:
//
//     ZJAppToolManager::getInstance()->setPayResultDelegate(this);
//     ZJAppToolManager::getInstance()->pay(1, replyText);
//
// payType is 0 for Alipay and 1 for WeChat; code and message are the
// outcome as the payment tools report it. It comes later, on the main
// thread. A screen that goes away while it is the bridge's pay-result
// delegate is taken off the bridge by this destructor.
class ZJPayResultDelegate
{
public:
    ZJPayResultDelegate() {}
    virtual ~ZJPayResultDelegate();

    virtual void onPayResult(int payType, int code, std::string message) = 0;
};
