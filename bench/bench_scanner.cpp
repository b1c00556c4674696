// One 1280 x 720 grey camera frame through the scanner's path, beside zbar
// on the same part of the frame directly.
//
//   BM_ScannerPath     the camera hands the frame to a running capture
//                      session, which works out the part under the scanner
//                      page's centred 360-point square (preview 640 x 1136
//                      units, aspect fill), copies it out, reads it with the
//                      QR reader and queues the codes; the frame loop's
//                      scheduler tick then reports them to a delegate
//   BM_ZbarOnCrop      the baseline: that part, cut out beforehand, read by
//                      zbar set up the same way (QR only, binary), a new
//                      zbar image per read
//
// Argument 1: a QR code (a shop link, 6-pixel modules) in the middle of the
// frame; 0: no code (what the camera sees most of the time). The counter
// "codes" is the number of codes read per frame (1 and 0).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <qrencode.h>
#include <zbar.h>

#include "CAKit/basics/CAScheduler.h"
#include "app/shell/scanner/ZJCaptureSession.h"
#include "app/shell/scanner/ZJScanCamera.h"

using namespace CAKit;

namespace {

const int kFrameWidth = 1280;
const int kFrameHeight = 720;
const char* const kLink = "http://shop.example.com/goods.html?id=1234567&from=scan";

ZJCameraFrame makeFrame(bool withCode)
{
    // A soft gradient, like a dim room, rather than a flat grey.
    ZJCameraFrame frame(kFrameWidth, kFrameHeight);
    for (int y = 0; y < kFrameHeight; ++y)
    {
        unsigned char* row = frame.row(y);
        for (int x = 0; x < kFrameWidth; ++x)
        {
            row[x] = static_cast<unsigned char>(90 + (x + y) % 97);
        }
    }
    if (!withCode)
    {
        return frame;
    }
    QRcode* code = QRcode_encodeString(kLink, 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    const int module = 6;
    const int side = (code->width + 8) * module;
    const int left = (kFrameWidth - side) / 2;
    const int top = (kFrameHeight - side) / 2;
    for (int y = 0; y < side; ++y)
    {
        for (int x = 0; x < side; ++x)
        {
            const int mx = x / module - 4;
            const int my = y / module - 4;
            const bool dark = mx >= 0 && my >= 0 && mx < code->width && my < code->width &&
                              (code->data[my * code->width + mx] & 1);
            frame.row(top + y)[left + x] = dark ? 20 : 235;
        }
    }
    QRcode_free(code);
    return frame;
}

// The scanner page's square on a 320 x 568 point page.
ZJRectOfInterest pageSquare()
{
    ZJRectOfInterest square;
    square.top = (284.0 - 180.0) / 568.0;
    square.left = (160.0 - 180.0) / 320.0;
    square.height = 360.0f / 568.0f;
    square.width = 360.0f / 320.0f;
    return square;
}

const DExtent kPreview(640, 1136);

class CountingDelegate : public ZJCaptureMetadataDelegate
{
public:
    void captureOutputDidOutputMetadataObjects(ZJCaptureSession*, const std::vector<std::string>& codes) override
    {
        count += codes.size();
    }
    unsigned long count = 0;
};

void BM_ScannerPath(benchmark::State& state)
{
    const ZJCameraFrame frame = makeFrame(state.range(0) != 0);
    CountingDelegate delegate;
    ZJCaptureSession* session = new ZJCaptureSession();
    session->setMetadataDelegate(&delegate);
    session->setRectOfInterest(pageSquare());
    session->setPreviewSize(kPreview);
    session->startRunning();
    ZJScanCamera* camera = ZJScanCamera::getInstance();
    CAScheduler* scheduler = CAScheduler::getScheduler();
    for (auto _ : state)
    {
        camera->feedFrame(frame);
        scheduler->update(1.0f / 60.0f);
    }
    // Codes still queued count as read.
    scheduler->update(1.0f / 60.0f);
    scheduler->update(1.0f / 60.0f);
    state.counters["codes"] = static_cast<double>(delegate.count) / static_cast<double>(state.iterations());
    session->stopRunning();
    session->setMetadataDelegate(nullptr);
    session->release();
}
BENCHMARK(BM_ScannerPath)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ZbarOnCrop(benchmark::State& state)
{
    const ZJCameraFrame frame = makeFrame(state.range(0) != 0);
    const ZJPixelRect area = ZJCaptureSession::frameAreaUnder(kFrameWidth, kFrameHeight, kPreview, pageSquare());
    std::vector<unsigned char> crop(static_cast<std::size_t>(area.width) * area.height);
    for (int y = 0; y < area.height; ++y)
    {
        const unsigned char* source = frame.row(area.y + y) + area.x;
        std::copy(source, source + area.width, crop.begin() + static_cast<std::ptrdiff_t>(y) * area.width);
    }

    zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_BINARY, 1);
    unsigned long count = 0;
    for (auto _ : state)
    {
        zbar::zbar_image_t* image = zbar::zbar_image_create();
        zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
        zbar::zbar_image_set_size(image, static_cast<unsigned>(area.width), static_cast<unsigned>(area.height));
        zbar::zbar_image_set_data(image, crop.data(), crop.size(), nullptr);
        const int found = zbar::zbar_scan_image(scanner, image);
        if (found > 0)
        {
            count += static_cast<unsigned long>(found);
        }
        zbar::zbar_image_destroy(image);
    }
    zbar::zbar_image_scanner_destroy(scanner);
    state.counters["codes"] = static_cast<double>(count) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ZbarOnCrop)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
