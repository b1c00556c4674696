#ifndef ZJ_TESTS_SUPPORT_TESTKITSCANNER_H
#define ZJ_TESTS_SUPPORT_TESTKITSCANNER_H

// The scanner's part of the test kit: camera frames with codes drawn in,
// the scanner page, cancel, and the texts the bar-code delegate received.
// Link zj_testkit_scanner.
//
//   using namespace CAKit::TestKit;
//   ZJBarCodeViewController* page = openScanner(app);  // the host's open(),
//                                      // ticked until the page has slid in
//   feedCodeAt(app, "http://x", DPoint(320, 568));   // a camera frame with a
//                                      // QR code under that window point of
//                                      // the page's preview; true when a
//                                      // running camera session took it
//   ZJCameraFrame frame = cameraFrame();              // 720 x 1280, grey 200
//   drawQRCode(frame, "text", DPoint(360, 640));      // centred there (frame
//   drawEAN13(frame, "690123456789", DPoint(...));    // pixels), white quiet
//                                      // zone; "" draws a code with no data
//   framePointUnder(frame, page->getPreview(), windowPoint)
//   feedCameraFrame(frame);            // to the camera, as it is
//   readAllCodes(frame);               // zbar with every symbology on, for
//                                      // checking that a picture is readable
//   cancelScanner(app);                // taps "取消"
//   scanFromButton(app, tab->getScanButton(), "http://x")   // the whole scan
//   scannerPage(app);                  // the window's modal scanner page
//   ScanResults results;               // the bar-code delegate while it
//   results.texts; results.pageShownAt // lives: each text and whether a
//                                      // modal controller was still up then

#include <string>
#include <vector>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "app/shell/scanner/ZJBarCodeViewController.h"
#include "app/shell/scanner/ZJCameraFrame.h"
#include "app/shell/platform/ZJAppToolManager.h"
#include "tests/support/TestKitApp.h"

namespace CAKit {
namespace TestKit {

// Side of a QR module in frame pixels unless told otherwise.
constexpr int kQRModulePixels = 6;

// A portrait camera frame, every pixel grey.
ZJCameraFrame cameraFrame(int width = 720, int height = 1280, unsigned char grey = 200);

// A QR code (libqrencode, level M, byte mode) of text's bytes with a white
// quiet zone of 4 modules, centred at centre (frame pixels); modules black.
// An empty text draws a code that holds no data. Parts outside the frame
// are cut off. The side drawn in pixels, quiet zone included; 0 when the
// code could not be made.
int drawQRCode(ZJCameraFrame& frame, const std::string& text, const DPoint& centre,
               int modulePixels = kQRModulePixels);

// An EAN-13 bar code of 12 digits (the check digit is added) or 13 (used as
// given), white quiet zones of 11 modules, bars 70 modules high. The width
// drawn in pixels; 0 for anything but 12 or 13 digits.
int drawEAN13(ZJCameraFrame& frame, const std::string& digits, const DPoint& centre, int modulePixels = 3);

// One symbol zbar read.
struct ReadSymbol
{
    std::string type; // zbar's name: "QR-Code", "EAN-13", ...
    std::string data;
};
// Every symbol zbar finds in the whole frame with all symbologies on.
std::vector<ReadSymbol> readAllCodes(const ZJCameraFrame& frame);

// The frame pixel that a preview view, showing the frame aspect-filled,
// shows at a window point (units).
DPoint framePointUnder(const ZJCameraFrame& frame, CAView* preview, const DPoint& windowPoint);

// Hands the frame to the camera; true when a running session took it.
bool feedCameraFrame(const ZJCameraFrame& frame);
// A 720 x 1280 frame with a QR code of text drawn under windowPoint of the
// shown page's preview, handed to the camera; false when no page shows or
// no session took it.
bool feedCodeAt(HeadlessApp& app, const std::string& text, const DPoint& windowPoint,
                int modulePixels = kQRModulePixels);

// The window's modal controller when it is a scanner page.
ZJBarCodeViewController* scannerPage(HeadlessApp& app);
// Opens the scanner through its host and ticks until the page has slid in
// and touches are dispatched again; the page, or null when none showed.
ZJBarCodeViewController* openScanner(HeadlessApp& app);
// Taps the shown page's cancel button; false when no page shows.
bool cancelScanner(HeadlessApp& app);
// A shopper's scan from a screen: taps its scan button, waits until the
// page has slid in, shows text to the camera under the window's middle and
// waits until the page has gone; false when a step never came.
bool scanFromButton(HeadlessApp& app, CAView* scanButton, const std::string& text);

// The bar-code delegate of ZJAppToolManager for as long as it lives (it
// clears the reference when it goes, if it still holds it).
class ScanResults : public ZJBarCodeManagerDelegate
{
public:
    ScanResults();
    virtual ~ScanResults();
    virtual void onScanResult(std::string text) override;

    std::vector<std::string> texts;
    // For each text: the window still held a modal controller.
    std::vector<bool> pageShownAt;
};

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_SUPPORT_TESTKITSCANNER_H
