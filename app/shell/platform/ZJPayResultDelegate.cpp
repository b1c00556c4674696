#include "app/shell/platform/ZJPayResultDelegate.h"

#include "app/shell/platform/ZJAppToolManager.h"

ZJPayResultDelegate::~ZJPayResultDelegate()
{
    ZJAppToolManager* manager = ZJAppToolManager::peekInstance();
    if (manager != nullptr && manager->getPayResultDelegate() == this)
    {
        manager->setPayResultDelegate(nullptr);
    }
}
