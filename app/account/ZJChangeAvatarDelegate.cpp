#include "app/account/ZJChangeAvatarDelegate.h"

#include "app/account/ZJChangeAvatarViewController.h"

ZJChangeAvatarDelegate::~ZJChangeAvatarDelegate()
{
    ZJChangeAvatarViewController::removeDelegate(this);
}
