// Decoding a 1024 x 1024 PNG and a 1024 x 1024 JPEG through CAImage, beside
// libpng and libjpeg called directly on the same bytes (decoding makes no GL
// call, so no context is needed); and one frame of 200 image views of one
// picture on the headless surface, drawn through one batch view (one atlas,
// one draw call) beside the same views drawn one by one.

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>

#include <sys/time.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CABatchView.h"
#include "CAKit/drawing/CAGL.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/platform/linux/CAHeadlessSurface.h"
#include "bench/bench_support.h"

namespace {

const unsigned kSide = 1024;

// A picture with gradients and some texture, so neither codec has it easy.
std::vector<unsigned char> picture(int channels)
{
    std::vector<unsigned char> p(static_cast<size_t>(kSide) * kSide * channels);
    unsigned seed = 12345;
    for (unsigned y = 0; y < kSide; ++y)
    {
        for (unsigned x = 0; x < kSide; ++x)
        {
            seed = seed * 1103515245u + 12345u;
            unsigned char* px = &p[(static_cast<size_t>(y) * kSide + x) * channels];
            px[0] = static_cast<unsigned char>(x / 4 + ((seed >> 16) & 7));
            px[1] = static_cast<unsigned char>(y / 4);
            px[2] = static_cast<unsigned char>((x + y) / 8);
            if (channels == 4)
            {
                px[3] = static_cast<unsigned char>(128 + (x & 127));
            }
        }
    }
    return p;
}

void pngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

const std::vector<unsigned char>& pngFile()
{
    static std::vector<unsigned char> file = [] {
        std::vector<unsigned char> out;
        std::vector<unsigned char> pixels = picture(4);
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &out, pngWrite, nullptr);
        png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (unsigned y = 0; y < kSide; ++y)
        {
            png_write_row(png, pixels.data() + static_cast<size_t>(y) * kSide * 4);
        }
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        return out;
    }();
    return file;
}

const std::vector<unsigned char>& jpegFile()
{
    static std::vector<unsigned char> file = [] {
        std::vector<unsigned char> pixels = picture(3);
        jpeg_compress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_compress(&cinfo);
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&cinfo, &buffer, &size);
        cinfo.image_width = kSide;
        cinfo.image_height = kSide;
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 90, TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < kSide)
        {
            JSAMPROW row = pixels.data() + static_cast<size_t>(cinfo.next_scanline) * kSide * 3;
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        std::vector<unsigned char> out(buffer, buffer + size);
        std::free(buffer);
        return out;
    }();
    return file;
}

void BM_CAImage_DecodePNG(benchmark::State& state)
{
    const auto& file = pngFile();
    for (auto _ : state)
    {
        CAKit::CAImage* image = new CAKit::CAImage();
        bool ok = image->decodeImageData(file.data(), file.size());
        benchmark::DoNotOptimize(ok);
        image->release();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSide * kSide * 4);
}
BENCHMARK(BM_CAImage_DecodePNG)->Unit(benchmark::kMillisecond);

struct PngMem {
    const unsigned char* data;
    size_t length;
    size_t offset;
};

void pngRead(png_structp png, png_bytep out, png_size_t length)
{
    PngMem* m = static_cast<PngMem*>(png_get_io_ptr(png));
    if (length > m->length - m->offset)
    {
        png_error(png, "short");
    }
    std::memcpy(out, m->data + m->offset, length);
    m->offset += length;
}

// libpng alone: the same bytes into RGBA rows (no premultiplication).
void BM_libpng_Direct(benchmark::State& state)
{
    const auto& file = pngFile();
    for (auto _ : state)
    {
        PngMem mem{file.data(), file.size(), 0};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        std::vector<unsigned char> pixels(static_cast<size_t>(kSide) * kSide * 4);
        std::vector<png_bytep> rows(kSide);
        if (setjmp(png_jmpbuf(png)) == 0)
        {
            png_set_read_fn(png, &mem, pngRead);
            png_read_info(png, info);
            png_read_update_info(png, info);
            const size_t rowBytes = png_get_rowbytes(png, info);
            for (unsigned y = 0; y < kSide; ++y)
            {
                rows[y] = pixels.data() + rowBytes * y;
            }
            png_read_image(png, rows.data());
            png_read_end(png, nullptr);
        }
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSide * kSide * 4);
}
BENCHMARK(BM_libpng_Direct)->Unit(benchmark::kMillisecond);

void BM_CAImage_DecodeJPEG(benchmark::State& state)
{
    const auto& file = jpegFile();
    for (auto _ : state)
    {
        CAKit::CAImage* image = new CAKit::CAImage();
        bool ok = image->decodeImageData(file.data(), file.size());
        benchmark::DoNotOptimize(ok);
        image->release();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSide * kSide * 3);
}
BENCHMARK(BM_CAImage_DecodeJPEG)->Unit(benchmark::kMillisecond);

// libjpeg alone: the same bytes into RGB rows.
void BM_libjpeg_Direct(benchmark::State& state)
{
    const auto& file = jpegFile();
    for (auto _ : state)
    {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, const_cast<unsigned char*>(file.data()), file.size());
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        std::vector<unsigned char> pixels(static_cast<size_t>(cinfo.output_width) * cinfo.output_height * 3);
        while (cinfo.output_scanline < cinfo.output_height)
        {
            JSAMPROW row = pixels.data() + static_cast<size_t>(cinfo.output_scanline) * cinfo.output_width * 3;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSide * kSide * 3);
}
BENCHMARK(BM_libjpeg_Direct)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// A frame of 200 image views

const int kViews = 200;
const int kWinW = 640;
const int kWinH = 1136;
struct FrameScene : BenchKit::Scene {
    CAKit::CAView* plain = nullptr;      // 200 image views drawn one by one
    CAKit::CABatchView* batch = nullptr; // the same 200 in one atlas
};

bool setUpFrameScene(FrameScene& scene)
{
    if (!BenchKit::startScene(scene, kWinW, kWinH))
    {
        return false;
    }

    std::vector<unsigned char> pixels(64 * 64 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = static_cast<unsigned char>(i % 251);
        pixels[i + 1] = 120;
        pixels[i + 2] = 200;
        pixels[i + 3] = 255;
    }
    CAKit::CAImage* image = CAKit::CAImage::createWithRawData(pixels.data(), CAKit::CAImagePixelFormat_RGBA8888, 64, 64);
    scene.plain = CAKit::CAView::createWithFrame(CAKit::DRect(0, 0, kWinW, kWinH));
    scene.plain->setImage(nullptr);
    scene.batch = CAKit::CABatchView::create(image, kViews);
    scene.batch->setFrame(CAKit::DRect(0, 0, kWinW, kWinH));
    for (int i = 0; i < kViews; ++i)
    {
        const CAKit::DRect frame(static_cast<float>((i % 10) * 64), static_cast<float>((i / 10) * 56), 60, 52);
        CAKit::CAImageView* a = CAKit::CAImageView::createWithImage(image);
        a->setFrame(frame);
        scene.plain->addSubview(a);
        CAKit::CAImageView* b = CAKit::CAImageView::createWithImage(image);
        b->setFrame(frame);
        scene.batch->addSubview(b);
    }
    scene.window->addSubview(scene.plain);
    scene.window->addSubview(scene.batch);
    scene.ready = true;
    return true;
}

FrameScene& frameScene()
{
    return BenchKit::sceneOnce<FrameScene, setUpFrameScene>();
}

void drawOneFrame(benchmark::State& state, bool batched)
{
    FrameScene& scene = frameScene();
    if (!scene.ready)
    {
        state.SkipWithError(scene.error);
        return;
    }
    scene.plain->setVisible(!batched);
    scene.batch->setVisible(batched);
    for (auto _ : state)
    {
        scene.app->requestRedraw();
        scene.app->drawFrame();
        glFinish();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kViews);
}

void BM_Frame200ImageViews_OneAtlas(benchmark::State& state)
{
    drawOneFrame(state, true);
}
BENCHMARK(BM_Frame200ImageViews_OneAtlas)->Unit(benchmark::kMicrosecond);

void BM_Frame200ImageViews_Separate(benchmark::State& state)
{
    drawOneFrame(state, false);
}
BENCHMARK(BM_Frame200ImageViews_Separate)->Unit(benchmark::kMicrosecond);

} // namespace
