#include "app/shell/ZJScanBridge.h"

#if !__has_include("app/shell/ZJAppToolManager.h")

ZJAppToolManager* ZJAppToolManager::getInstance()
{
    static ZJAppToolManager* instance = new ZJAppToolManager();
    return instance;
}

#endif
