#ifndef ZJ_TESTS_SUPPORT_TESTKITPLATFORM_H
#define ZJ_TESTS_SUPPORT_TESTKITPLATFORM_H

// The app's platform layers in tests: the stand-ins for the WeChat, Alipay
// and sharing clients and the dialler (app/shell). They record what they are
// asked and report only what a test tells them; every outcome arrives on the
// main thread at the start of the next tick, whichever thread told it.
// Link zj_testkit_platform.
//
//   using namespace CAKit::TestKit;
//   PlatformLayers layers;                  // fresh layers for the test, and
//                                           // again when it ends
//   setWechatInstalled(true);               // the installed answer (no by
//                                           // default)
//   ZJAppToolManager::getInstance()->pay(1, reply);
//   wechatToolPayments().back().timestamp   // what pay handed the WeChat tool
//   alipayToolOrders().back()               // ... and the Alipay tool
//
//   tellAlipayResult(alipayResult("9000", true));   // the oldest open Alipay
//                                                   // payment ends
//   tellWechatPayResult(-2, "");            // the WeChat app opens this app
//                                           // with the outcome (needs a
//                                           // registered app id)
//   tellShareResult(1, 200, "ok");          // the open share sheet reports
//   tellLoginResult(200, "token", "uid");   // the open login ends
//   app.tick();                             // ... delivered here
//
//   wechatLog(), alipayLog(), shareLog()    // what each layer was asked,
//   dialledUrls()                           // one line each
//
// The payment glue (AliPayTool, WechatPayTool, WXApiManager) between the
// bridge and the clients:
//
//   setWechatUsable(true);                  // installed, and the WeChat
//                                           // credentials set up, so the
//                                           // bridge answers "installed"
//   alipayClientOrders().back().fromScheme  // what the glue handed the
//   wechatPayRequests().back().prepayId     // clients, and the app id it
//   wechatRegisteredAppId()                 // registered
//   PayResultRecorder payResults;           // the bridge's pay-result
//   app.tick();                             // delegate while it lives:
//   payResults.results[0].code              // (payType, code, message)

#include <string>
#include <vector>

#include "app/shell/platform/WechatPayTool.h"
#include "app/shell/platform/ZJAlipayClient.h"
#include "app/shell/platform/ZJPayResultDelegate.h"
#include "app/shell/platform/ZJWechatClient.h"

namespace CAKit {
namespace TestKit {

// Every platform layer back to its fresh state: clients, their logs and
// open requests (outcomes told before are dropped), the sharing front, the
// dialler, the payment tools' records, the WeChat receiver's, the host
// (headless), and the bridge's delegates, picture path and pending picture.
void resetPlatformLayers();

// resetPlatformLayers when made and when it goes.
class PlatformLayers
{
public:
    PlatformLayers() { resetPlatformLayers(); }
    ~PlatformLayers() { resetPlatformLayers(); }
    PlatformLayers(const PlatformLayers&) = delete;
    PlatformLayers& operator=(const PlatformLayers&) = delete;
};

// Whether the WeChat app is installed.
void setWechatInstalled(bool installed);

// What the bridge's pay handed the payment tools, oldest first.
const std::vector<std::string>& alipayToolOrders();
const std::vector<WechatPayTool::Payment>& wechatToolPayments();
// The pay responses the WeChat receiver (WXApiManager) got: code, text.
std::vector<std::pair<int, std::string>> wechatReceived();

// An Alipay result: status, a memo, and a result text carrying
// success="true" or success="false".
ZJAlipayResult alipayResult(const std::string& status, bool success);
// The outcomes, from any thread.
void tellAlipayResult(const ZJAlipayResult& result);
void tellWechatPayResult(int code, const std::string& text);
// platform by the sharing front's number.
void tellShareResult(int platform, int code, const std::string& message);
void tellLoginResult(int code, const std::string& token, const std::string& uid);

// The WeChat app installed and the WeChat credentials of the sharing front
// set up (or both taken back): what the bridge's installed answer needs.
void setWechatUsable(bool usable);

// What the glue handed the clients.
const std::vector<ZJAlipayClient::Order>& alipayClientOrders();
const std::vector<ZJWechatPayRequest>& wechatPayRequests();
std::string wechatRegisteredAppId();

// One outcome as the pay-result delegate heard it.
struct PayResult
{
    int payType = -1;
    int code = 0;
    std::string message;
};

// The bridge's pay-result delegate from construction on (it takes itself
// off when it goes); keeps every outcome it hears, in order.
class PayResultRecorder : public ZJPayResultDelegate
{
public:
    PayResultRecorder();
    void onPayResult(int payType, int code, std::string message) override;
    std::vector<PayResult> results;
};

const std::vector<std::string>& wechatLog();
const std::vector<std::string>& alipayLog();
const std::vector<std::string>& shareLog();
const std::vector<std::string>& dialledUrls();

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_SUPPORT_TESTKITPLATFORM_H
