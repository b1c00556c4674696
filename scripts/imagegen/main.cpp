// zj_imagegen: draws the built-in images of the bundle.
//
//   zj_imagegen <resources-folder>   writes every image (unchanged files are left alone)
//   zj_imagegen --list               prints "path width height" for every image
//
// The build runs it before anything that reads the bundle (see
// scripts/imagegen/CMakeLists.txt).

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "scripts/imagegen/ImageTable.h"
#include "scripts/imagegen/JpegFile.h"
#include "scripts/imagegen/PngFile.h"

namespace {

// Builds the single image table that both modes use. It calls each group function in turn,
// frameworkImages first and then appImages, and appends its specs. The order of the groups array
// is therefore the order in which images are listed, checked and written.
std::vector<imagegen::ImageSpec> allImages()
{
    using Group = std::vector<imagegen::ImageSpec> (*)();
    const Group groups[] = {
        imagegen::frameworkImages,
        imagegen::appImages,
    };
    std::vector<imagegen::ImageSpec> images;
    for (Group group : groups)
    {
        const std::vector<imagegen::ImageSpec> some = group();
        images.insert(images.end(), some.begin(), some.end());
    }
    return images;
}

// A path counts as JPEG only if it is longer than ".jpg" and ends with exactly those four bytes.
// For example, "a.jpg" has size 5, which is greater than 4, so the compare starts at index 1. A
// bare ".jpg", ".JPG" or ".jpeg" fails the test and is encoded as PNG.
bool isJpeg(const std::string& path)
{
    const std::string suffix = ".jpg";
    return path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 marks a usage error and stays apart from the 1 used for table, encoding and
    // write failures.
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <resources-folder> | --list\n", argv[0]);
        return 2;
    }
    const std::vector<imagegen::ImageSpec> images = allImages();
    std::set<std::string> seen;
    for (const imagegen::ImageSpec& image : images)
    {
        // The table check runs before either mode, so --list also fails on a repeated path (the
        // set insert reports no insertion) or on a width or height of zero or less.
        if (!seen.insert(image.path).second || image.width <= 0 || image.height <= 0)
        {
            std::fprintf(stderr, "zj_imagegen: bad table entry %s\n", image.path.c_str());
            return 1;
        }
    }
    if (std::strcmp(argv[1], "--list") == 0)
    {
        for (const imagegen::ImageSpec& image : images)
        {
            std::printf("%s %d %d\n", image.path.c_str(), image.width, image.height);
        }
        return 0;
    }

    std::string root = argv[1];
    // Trailing slashes are dropped so that the join below does not double them; for example,
    // "out//" becomes "out". The size check keeps a lone "/" as it is.
    while (root.size() > 1 && root.back() == '/')
    {
        root.pop_back();
    }
    int changed = 0;
    for (const imagegen::ImageSpec& image : images)
    {
        imagegen::Canvas canvas(image.width, image.height);
        image.draw(canvas);
        // JPEG files are encoded at quality 92. An empty result from either encoder is treated as
        // failure.
        const std::vector<unsigned char> bytes = isJpeg(image.path)
                                                     ? imagegen::encodeJpeg(image.width, image.height, canvas.pixels(), 92)
                                                     : imagegen::encodePng(image.width, image.height, canvas.pixels());
        if (bytes.empty())
        {
            std::fprintf(stderr, "zj_imagegen: cannot encode %s\n", image.path.c_str());
            return 1;
        }
        bool wrote = false;
        std::string error;
        // Any failure stops the run at once, and images already written stay on disk. The wrote
        // flag tells apart a file that was written from one that was left as it was.
        if (!imagegen::writeFileIfChanged(root + "/" + image.path, bytes, &wrote, &error))
        {
            std::fprintf(stderr, "zj_imagegen: %s\n", error.c_str());
            return 1;
        }
        changed += wrote ? 1 : 0;
    }
    std::printf("zj_imagegen: %zu images, %d written\n", images.size(), changed);
    return 0;
}
