#ifndef ZJ_IMAGEGEN_IMAGETABLE_H
#define ZJ_IMAGEGEN_IMAGETABLE_H

#include <string>
#include <vector>

#include "scripts/imagegen/Canvas.h"

namespace imagegen {

// One image of the bundle: its path under resources/, its size in pixels
// and the function that draws it onto a transparent canvas of that size.
struct ImageSpec {
    std::string path;
    int width;
    int height;
    void (*draw)(Canvas& canvas);
};

// The images of one group, each group in a source file of its own and a
// folder of its own under resources/. A new group (say the app's images
// under resources/zj/) is a function declared here and defined in its own
// file (AppImages.cpp), one line in main.cpp's list of groups, its folder in
// ZJ_IMAGE_GROUPS (CMakeLists.txt here) and in .gitignore. A path ending in
// ".jpg" is written as a JPEG file, any other as a PNG file.
std::vector<ImageSpec> frameworkImages(); // source_material/, drawn by the framework's widgets
std::vector<ImageSpec> appImages();       // zj/ (and the few the screens name beside it), drawn by the app

} // namespace imagegen

#endif // ZJ_IMAGEGEN_IMAGETABLE_H
