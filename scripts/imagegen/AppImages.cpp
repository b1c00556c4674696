// The app's own images (resources/zj/, plus the scanner's two pictures and
// the request manager's loading banner, which the screens name outside zj/).
//
// Sizes are in pixels at the app's scale, one unit one pixel, and match the
// frames the screens give the views that show them, so nothing is stretched
// out of shape. Images shown by a nine-slice view at sizes other than their
// own keep everything that is not uniform inside their outer thirds. JPEG
// files (named .jpg) have no alpha and paint the background they sit on.

#include "scripts/imagegen/AppImageGroups.h"

namespace imagegen {

std::vector<ImageSpec> appImages()
{
    using Group = std::vector<ImageSpec> (*)();
    const Group groups[] = {
        appShellImages, appHomeImages, appGoodsImages, appAccountImages, appCartOrderImages, appMineSalesImages,
    };
    std::vector<ImageSpec> images;
    for (Group group : groups)
    {
        const std::vector<ImageSpec> some = group();
        images.insert(images.end(), some.begin(), some.end());
    }
    return images;
}

} // namespace imagegen
