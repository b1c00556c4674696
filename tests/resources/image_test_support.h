#ifndef ZJ_TESTS_RESOURCES_IMAGE_TEST_SUPPORT_H
#define ZJ_TESTS_RESOURCES_IMAGE_TEST_SUPPORT_H

// Shared by the bundle image tests: images decoded the way the widgets and
// screens read them, pixel and band checks, and the check that a bundle
// folder holds only the named images.

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAImage.h"

namespace CAKit {
namespace TestKit {

struct Pixel {
    int r, g, b, a; // straight (alpha taken out again)
};

// A decoded image owned by the test; decoding alone makes no GL call.
class Decoded
{
public:
    explicit Decoded(const std::string& path) : m_image(new CAImage()) { m_ok = m_image->initWithImageFileThreadSafe(path); }
    ~Decoded() { m_image->release(); }
    Decoded(const Decoded&) = delete;
    Decoded& operator=(const Decoded&) = delete;

    bool ok() const { return m_ok; }
    CAImage* image() const { return m_image; }
    int width() const { return static_cast<int>(m_image->getPixelsWide()); }
    int height() const { return static_cast<int>(m_image->getPixelsHigh()); }
    bool hasAlpha() const { return m_image->getPixelFormat() == CAImagePixelFormat_RGBA8888; }
    int bytesPerPixel() const { return hasAlpha() ? 4 : 3; }

    // The stored bytes of one pixel (premultiplied when there is alpha, as
    // uploaded).
    const unsigned char* raw(int x, int y) const
    {
        return m_image->getData() + (static_cast<size_t>(y) * width() + x) * bytesPerPixel();
    }

    Pixel at(int x, int y) const
    {
        const unsigned char* p = raw(x, y);
        if (!hasAlpha())
        {
            return Pixel{p[0], p[1], p[2], 255};
        }
        if (p[3] == 0)
        {
            return Pixel{0, 0, 0, 0};
        }
        auto straight = [&](int c) { return std::min(255, static_cast<int>(std::lround(c * 255.0 / p[3]))); };
        return Pixel{straight(p[0]), straight(p[1]), straight(p[2]), p[3]};
    }

private:
    CAImage* m_image;
    bool m_ok = false;
};

inline std::string bundleDir()
{
    const char* bundle = std::getenv("ZJ_BUNDLE_DIR");
    return bundle != nullptr ? bundle : "";
}

// The pixel at (x, y) has its alpha in [minAlpha, maxAlpha] and, with
// hasColor, its colour within tolerance of (r, g, b).
inline void expectPixel(const Decoded& d, int x, int y, int minAlpha, int maxAlpha, bool hasColor, int r, int g,
                        int b, int tolerance)
{
    const Pixel px = d.at(x, y);
    EXPECT_GE(px.a, minAlpha) << "alpha at (" << x << ", " << y << ")";
    EXPECT_LE(px.a, maxAlpha) << "alpha at (" << x << ", " << y << ")";
    if (hasColor)
    {
        EXPECT_NEAR(px.r, r, tolerance) << "red at (" << x << ", " << y << ")";
        EXPECT_NEAR(px.g, g, tolerance) << "green at (" << x << ", " << y << ")";
        EXPECT_NEAR(px.b, b, tolerance) << "blue at (" << x << ", " << y << ")";
    }
}

// Every pixel of the band [first, last] along one axis equals the band's
// first pixel, on every line across the other axis. Reports the first
// difference.
inline ::testing::AssertionResult uniformBand(const Decoded& d, bool columns, int first, int last)
{
    const int lines = columns ? d.height() : d.width();
    const int size = d.bytesPerPixel();
    for (int line = 0; line < lines; ++line)
    {
        const unsigned char* ref = columns ? d.raw(first, line) : d.raw(line, first);
        for (int i = first + 1; i <= last; ++i)
        {
            const unsigned char* p = columns ? d.raw(i, line) : d.raw(line, i);
            if (!std::equal(p, p + size, ref))
            {
                return ::testing::AssertionFailure() << (columns ? "column " : "row ") << i << " differs from "
                                                     << first << " at " << (columns ? "row " : "column ") << line;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Nothing in the bundle's folder that is not expected (paths from the
// bundle, "folder/name"): a misspelt name in the generator would leave the
// reader's own name missing.
inline void expectOnlyNamedFiles(const std::string& folder, const std::set<std::string>& expected)
{
    DIR* dir = ::opendir((bundleDir() + "/" + folder).c_str());
    ASSERT_NE(dir, nullptr);
    while (dirent* entry = ::readdir(dir))
    {
        const std::string name = entry->d_name;
        if (!name.empty() && name[0] != '.')
        {
            EXPECT_EQ(expected.count(folder + "/" + name), 1u) << "unexpected file " << folder << "/" << name;
        }
    }
    ::closedir(dir);
}

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_RESOURCES_IMAGE_TEST_SUPPORT_H
