/*
 * Makes autoreleased photo-library pickers and opens them by handing the editing choice straight
 * to the shared picker presentation.
 */
#include "CAKit/platform/linux/CAAlbumController.h"

namespace CAKit {

CAAlbumController* CAAlbumController::create()
{
    CAAlbumController* controller = new CAAlbumController();
    controller->autorelease();
    return controller;
}

void CAAlbumController::openAlbumView(bool allowsEditing)
{
    presentPicker(allowsEditing);
}

} // namespace CAKit
