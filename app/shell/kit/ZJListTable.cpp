#include "app/shell/kit/ZJListTable.h"

#include "CAKit/widgets/CATableView.h"
#include "app/shell/widgets/ZJNavigationBar.h"

using namespace CAKit;

CATableView* ZJListTable::makeBelowBar(const DExtent& size, CATableViewDelegate* delegate,
                                       CATableViewDataSource* dataSource)
{
    const float top = ZJNavigationBar::kHeight;
    CATableView* table = CATableView::createWithFrame(DRect(0, top, size.width, size.height - top));
    table->setTableViewDelegate(delegate);
    table->setTableViewDataSource(dataSource);
    return table;
}
