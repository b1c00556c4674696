#include "app/shell/ZJBarCodeManagerDelegate.h"

#include "app/shell/ZJAppToolManager.h"

ZJBarCodeManagerDelegate::~ZJBarCodeManagerDelegate()
{
    ZJAppToolManager* manager = ZJAppToolManager::peekInstance();
    if (manager != nullptr && manager->getBarCodeDelegate() == this)
    {
        manager->setBarCodeDelegate(nullptr);
    }
}
