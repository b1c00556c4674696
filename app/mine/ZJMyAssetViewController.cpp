#include "app/mine/ZJMyAssetViewController.h"

ZJMyAssetViewController::ZJMyAssetViewController()
{
}

ZJMyAssetViewController::~ZJMyAssetViewController()
{
}
