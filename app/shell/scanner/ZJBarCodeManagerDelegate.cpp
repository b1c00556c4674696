#include "app/shell/scanner/ZJBarCodeManagerDelegate.h"

#include "app/shell/platform/ZJAppToolManager.h"

ZJBarCodeManagerDelegate::~ZJBarCodeManagerDelegate()
{
    ZJAppToolManager* manager = ZJAppToolManager::peekInstance();
    if (manager != nullptr && manager->getBarCodeDelegate() == this)
    {
        manager->setBarCodeDelegate(nullptr);
    }
}
