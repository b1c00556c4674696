#include "app/shell/ZJPayResultDelegate.h"

#include "app/shell/ZJAppToolManager.h"

ZJPayResultDelegate::~ZJPayResultDelegate()
{
    ZJAppToolManager* manager = ZJAppToolManager::peekInstance();
    if (manager != nullptr && manager->getPayResultDelegate() == this)
    {
        manager->setPayResultDelegate(nullptr);
    }
}
