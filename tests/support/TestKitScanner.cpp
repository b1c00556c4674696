#include "tests/support/TestKitScanner.h"

#include <algorithm>
#include <cmath>

#include <qrencode.h>
#include <zbar.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CATouchDispatcher.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CAButton.h"
#include "app/shell/scanner/ZJBarCodeScanViewController.h"
#include "app/shell/scanner/ZJScanCamera.h"
#include "tests/support/TestKitViews.h"

namespace CAKit {
namespace TestKit {

namespace {

// Paints a square block of side pixels with its top left at (x, y), cut to
// the frame.
void fillBlock(ZJCameraFrame& frame, long x, long y, long width, long height, unsigned char grey)
{
    const long x0 = std::max(0L, x);
    const long y0 = std::max(0L, y);
    const long x1 = std::min(static_cast<long>(frame.width), x + width);
    const long y1 = std::min(static_cast<long>(frame.height), y + height);
    for (long row = y0; row < y1; ++row)
    {
        unsigned char* p = frame.row(static_cast<int>(row));
        std::fill(p + x0, p + std::max(x0, x1), grey);
    }
}

QRcode* encodeQR(const std::string& text)
{
    if (text.empty())
    {
        // libqrencode refuses empty data; an input with no segment makes a
        // code that holds nothing.
        QRinput* input = QRinput_new2(0, QR_ECLEVEL_M);
        if (input == nullptr)
        {
            return nullptr;
        }
        QRcode* code = QRcode_encodeInput(input);
        QRinput_free(input);
        return code;
    }
    return QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0,
                             QR_ECLEVEL_M);
}

// EAN-13 digit patterns, 7 modules each, most significant bit first.
const unsigned char kEanL[10] = {0x0D, 0x19, 0x13, 0x3D, 0x23, 0x31, 0x2F, 0x3B, 0x37, 0x0B};
const unsigned char kEanG[10] = {0x27, 0x33, 0x1B, 0x21, 0x1D, 0x39, 0x05, 0x11, 0x09, 0x17};
const unsigned char kEanR[10] = {0x72, 0x66, 0x6C, 0x42, 0x5C, 0x4E, 0x50, 0x44, 0x48, 0x74};
// Which of the left six digits use the G patterns (bit 5 = first), by the
// leading digit.
const unsigned char kEanParity[10] = {0x00, 0x0B, 0x0D, 0x0E, 0x13, 0x19, 0x1C, 0x15, 0x16, 0x1A};

void pushPattern(std::vector<bool>& modules, unsigned bits, int count)
{
    for (int i = count - 1; i >= 0; --i)
    {
        modules.push_back(((bits >> i) & 1u) != 0);
    }
}

} // namespace

ZJCameraFrame cameraFrame(int width, int height, unsigned char grey)
{
    return ZJCameraFrame(width, height, grey);
}

int drawQRCode(ZJCameraFrame& frame, const std::string& text, const DPoint& centre, int modulePixels)
{
    QRcode* code = encodeQR(text);
    if (code == nullptr || modulePixels <= 0)
    {
        if (code)
        {
            QRcode_free(code);
        }
        return 0;
    }
    const int quiet = 4;
    const int modules = code->width + 2 * quiet;
    const int side = modules * modulePixels;
    const long left = std::lround(centre.x - side / 2.0);
    const long top = std::lround(centre.y - side / 2.0);
    fillBlock(frame, left, top, side, side, 255);
    for (int y = 0; y < code->width; ++y)
    {
        for (int x = 0; x < code->width; ++x)
        {
            if (code->data[y * code->width + x] & 1)
            {
                fillBlock(frame, left + (x + quiet) * modulePixels, top + (y + quiet) * modulePixels, modulePixels,
                          modulePixels, 0);
            }
        }
    }
    QRcode_free(code);
    return side;
}

int drawEAN13(ZJCameraFrame& frame, const std::string& digits, const DPoint& centre, int modulePixels)
{
    if ((digits.size() != 12 && digits.size() != 13) || modulePixels <= 0 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    {
        return 0;
    }
    std::vector<int> d;
    for (char c : digits)
    {
        d.push_back(c - '0');
    }
    if (d.size() == 12)
    {
        int sum = 0;
        for (int i = 0; i < 12; ++i)
        {
            sum += d[i] * (i % 2 == 0 ? 1 : 3);
        }
        d.push_back((10 - sum % 10) % 10);
    }

    std::vector<bool> modules;
    pushPattern(modules, 0x5, 3);
    for (int i = 1; i <= 6; ++i)
    {
        const bool g = ((kEanParity[d[0]] >> (6 - i)) & 1u) != 0;
        pushPattern(modules, g ? kEanG[d[i]] : kEanL[d[i]], 7);
    }
    pushPattern(modules, 0x0A, 5);
    for (int i = 7; i <= 12; ++i)
    {
        pushPattern(modules, kEanR[d[i]], 7);
    }
    pushPattern(modules, 0x5, 3);

    const int quiet = 11;
    const int widthModules = static_cast<int>(modules.size()) + 2 * quiet;
    const int heightModules = 70;
    const int width = widthModules * modulePixels;
    const int height = heightModules * modulePixels;
    const long left = std::lround(centre.x - width / 2.0);
    const long top = std::lround(centre.y - height / 2.0);
    fillBlock(frame, left, top, width, height, 255);
    for (std::size_t i = 0; i < modules.size(); ++i)
    {
        if (modules[i])
        {
            fillBlock(frame, left + (quiet + static_cast<long>(i)) * modulePixels, top + 5 * modulePixels,
                      modulePixels, (heightModules - 10) * modulePixels, 0);
        }
    }
    return width;
}

std::vector<ReadSymbol> readAllCodes(const ZJCameraFrame& frame)
{
    std::vector<ReadSymbol> symbols;
    if (frame.isEmpty())
    {
        return symbols;
    }
    zbar::ImageScanner scanner;
    scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::Image image(static_cast<unsigned>(frame.width), static_cast<unsigned>(frame.height), "Y800",
                      frame.pixels.data(), frame.pixels.size());
    scanner.scan(image);
    for (zbar::Image::SymbolIterator s = image.symbol_begin(); s != image.symbol_end(); ++s)
    {
        symbols.push_back(ReadSymbol{s->get_type_name(), s->get_data()});
    }
    image.set_data(nullptr, 0);
    return symbols;
}

DPoint framePointUnder(const ZJCameraFrame& frame, CAView* preview, const DPoint& windowPoint)
{
    if (preview == nullptr || frame.isEmpty())
    {
        return DPoint(0, 0);
    }
    const DRect shown = rectInWindow(preview);
    const double pw = shown.size.width;
    const double ph = shown.size.height;
    const double scale = std::max(pw / frame.width, ph / frame.height);
    const double offsetX = (pw - frame.width * scale) / 2.0;
    const double offsetY = (ph - frame.height * scale) / 2.0;
    return DPoint(static_cast<float>((windowPoint.x - shown.origin.x - offsetX) / scale),
                  static_cast<float>((windowPoint.y - shown.origin.y - offsetY) / scale));
}

bool feedCameraFrame(const ZJCameraFrame& frame)
{
    return ZJScanCamera::getInstance()->feedFrame(frame);
}

bool feedCodeAt(HeadlessApp& app, const std::string& text, const DPoint& windowPoint, int modulePixels)
{
    ZJBarCodeViewController* page = scannerPage(app);
    if (page == nullptr || page->getPreview() == nullptr)
    {
        return false;
    }
    ZJCameraFrame frame = cameraFrame();
    drawQRCode(frame, text, framePointUnder(frame, page->getPreview(), windowPoint), modulePixels);
    return feedCameraFrame(frame);
}

ZJBarCodeViewController* scannerPage(HeadlessApp& app)
{
    CAWindow* window = app.window();
    return window ? dynamic_cast<ZJBarCodeViewController*>(window->getModalViewController()) : nullptr;
}

ZJBarCodeViewController* openScanner(HeadlessApp& app)
{
    // The way the screens open it: through the bridge.
    ZJAppToolManager::getInstance()->openBarCodeScanner();
    const bool shown = app.runUntil(
        [&app] {
            ZJBarCodeViewController* page = scannerPage(app);
            return page != nullptr && page->getView()->getFrame().origin.x == 0.0f &&
                   app.app()->getTouchDispatcher()->isDispatchEnabled();
        },
        120);
    return shown ? scannerPage(app) : nullptr;
}

bool cancelScanner(HeadlessApp& app)
{
    ZJBarCodeViewController* page = scannerPage(app);
    if (page == nullptr || page->getCancelButton() == nullptr)
    {
        return false;
    }
    tap(app, page->getCancelButton());
    return true;
}

bool scanFromButton(HeadlessApp& app, CAView* scanButton, const std::string& text)
{
    tap(app, scanButton);
    const bool opened = app.runUntil(
        [&app] {
            ZJBarCodeViewController* page = scannerPage(app);
            return page != nullptr && page->getView()->getFrame().origin.x == 0.0f &&
                   page->getView()->getFrame().origin.y == 0.0f;
        },
        120);
    if (!opened || !feedCodeAt(app, text, DPoint(320, 568)))
    {
        return false;
    }
    return app.runUntil([&app] { return scannerPage(app) == nullptr; }, 180);
}

ScanResults::ScanResults()
{
    ZJAppToolManager::getInstance()->setBarCodeDelegate(this);
}

ScanResults::~ScanResults()
{
    if (ZJAppToolManager::getInstance()->getBarCodeDelegate() == this)
    {
        ZJAppToolManager::getInstance()->setBarCodeDelegate(nullptr);
    }
}

void ScanResults::onScanResult(std::string text)
{
    CAApplication* application = CAApplication::peekApplication();
    CAWindow* window = application ? application->getRootWindow() : nullptr;
    texts.push_back(text);
    pageShownAt.push_back(window != nullptr && window->getModalViewController() != nullptr);
}

} // namespace TestKit
} // namespace CAKit
