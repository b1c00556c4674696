#ifndef ZJ_IMAGEGEN_APPIMAGEGROUPS_H
#define ZJ_IMAGEGEN_APPIMAGEGROUPS_H

#include <vector>

#include "scripts/imagegen/ImageTable.h"

// The app's images by screen area, each in a file of its own; appImages()
// (AppImages.cpp) joins them.

namespace imagegen {

std::vector<ImageSpec> appShellImages();     // tab bar, top bar, hub, toasts, dialogs, shared marks
std::vector<ImageSpec> appHomeImages();      // home, category and search
std::vector<ImageSpec> appGoodsImages();     // goods page and specification chooser
std::vector<ImageSpec> appAccountImages();   // login, registration, passwords
std::vector<ImageSpec> appCartOrderImages(); // cart, checkout, payment, orders
std::vector<ImageSpec> appMineSalesImages(); // member centre and sales

} // namespace imagegen

#endif // ZJ_IMAGEGEN_APPIMAGEGROUPS_H
