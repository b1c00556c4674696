#ifndef ZJ_TESTS_CAKIT_WIDGETS_CELL_VIEW_TEST_SUPPORT_H
#define ZJ_TESTS_CAKIT_WIDGETS_CELL_VIEW_TEST_SUPPORT_H

// Shared pieces of the table, list and collection tests: one harness that
// builds any of the three over the kit's recording data sources, so that
// what they share (selection, reuse, the deferred reload) is tested once
// over all three; and helpers to read the content view.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/widgets/CACollectionView.h"
#include "CAKit/widgets/CAListView.h"
#include "CAKit/widgets/CATableView.h"
#include "tests/support/TestKitRecorder.h"
#include "tests/support/TestKitTables.h"

namespace CAKit {
namespace TestKit {

enum class CellViewKind { Table, List, Collection };

inline const char* kindName(CellViewKind kind)
{
    switch (kind)
    {
    case CellViewKind::Table:
        return "table";
    case CellViewKind::List:
        return "list";
    default:
        return "collection";
    }
}

// One view of the given kind over a recording source, with its "slots"
// numbered in index order: a table's rows of its one section, a list's
// cells, a collection's items (three to a row). Every slot is 100 units
// tall; the sources log to rec.
class CellViewHarness
{
public:
    static constexpr unsigned int kItemsPerRow = 3;

    CellViewHarness(CellViewKind kind, const DRect& frame, unsigned int slots) : kind(kind)
    {
        switch (kind)
        {
        case CellViewKind::Table:
            tableSource.rows = {slots};
            tableView = CATableView::createWithFrame(frame);
            tableView->setTableViewDataSource(&tableSource);
            tableView->setTableViewDelegate(&tableSource);
            view = tableView;
            break;
        case CellViewKind::List:
            listSource.cells = slots;
            listView = CAListView::createWithFrame(frame);
            listView->setListViewDataSource(&listSource);
            listView->setListViewDelegate(&listSource);
            view = listView;
            break;
        case CellViewKind::Collection:
            collectionSource.rows = {(slots + kItemsPerRow - 1) / kItemsPerRow};
            collectionView = CACollectionView::createWithFrame(frame);
            collectionView->setCollectionViewDataSource(&collectionSource);
            collectionView->setCollectionViewDelegate(&collectionSource);
            view = collectionView;
            break;
        }
        view->retain();
    }

    ~CellViewHarness()
    {
        detachSources();
        view->removeFromSuperview();
        view->release();
    }

    CellViewHarness(const CellViewHarness&) = delete;
    CellViewHarness& operator=(const CellViewHarness&) = delete;

    // The view forgets its data source and delegate (a screen that goes).
    void detachSources()
    {
        if (tableView)
        {
            tableView->setTableViewDataSource(nullptr);
            tableView->setTableViewDelegate(nullptr);
        }
        if (listView)
        {
            listView->setListViewDataSource(nullptr);
            listView->setListViewDelegate(nullptr);
        }
        if (collectionView)
        {
            collectionView->setCollectionViewDataSource(nullptr);
            collectionView->setCollectionViewDelegate(nullptr);
        }
    }

    void reload()
    {
        if (tableView)
        {
            tableView->reloadData();
        }
        else if (listView)
        {
            listView->reloadData();
        }
        else
        {
            collectionView->reloadData();
        }
    }

    // The cell the view shows for a slot, found among its subviews.
    CAReusableCell* cell(unsigned int slot)
    {
        for (CAView* v : view->getSubviews())
        {
            if (tableView)
            {
                CATableViewCell* c = dynamic_cast<CATableViewCell*>(v);
                if (c && c->getSection() == 0 && c->getRow() == static_cast<int>(slot))
                {
                    return c;
                }
            }
            else if (listView)
            {
                CAListViewCell* c = dynamic_cast<CAListViewCell*>(v);
                if (c && c->getIndex() == static_cast<int>(slot))
                {
                    return c;
                }
            }
            else
            {
                CACollectionViewCell* c = dynamic_cast<CACollectionViewCell*>(v);
                if (c && c->getSection() == 0 && c->getRow() == static_cast<int>(slot / kItemsPerRow) &&
                    c->getItem() == static_cast<int>(slot % kItemsPerRow))
                {
                    return c;
                }
            }
        }
        return nullptr;
    }

    // How many cells the data source asked for so far.
    int cellRequests() const
    {
        int n = 0;
        for (const std::string& c : rec.calls())
        {
            if (c.rfind("cellForRow(", 0) == 0 || c.rfind("cellAtIndex(", 0) == 0 || c.rfind("cellForItem(", 0) == 0)
            {
                ++n;
            }
        }
        return n;
    }

    // The selection calls so far, by slot: "S1" selected, "D1" deselected.
    std::string selections() const
    {
        std::string out;
        for (const std::string& c : rec.calls())
        {
            const bool select = c.rfind("didSelect", 0) == 0;
            const bool deselect = c.rfind("didDeselect", 0) == 0;
            if (!select && !deselect)
            {
                continue;
            }
            std::vector<unsigned int> args;
            unsigned int value = 0;
            bool inNumber = false;
            for (char ch : c)
            {
                if (ch >= '0' && ch <= '9')
                {
                    value = value * 10 + static_cast<unsigned int>(ch - '0');
                    inNumber = true;
                }
                else if (inNumber)
                {
                    args.push_back(value);
                    value = 0;
                    inNumber = false;
                }
            }
            unsigned int slot = args.empty() ? 0 : args.back();
            if (kind == CellViewKind::Collection && args.size() == 3)
            {
                slot = args[1] * kItemsPerRow + args[2];
            }
            if (!out.empty())
            {
                out += ",";
            }
            out += (select ? "S" : "D") + std::to_string(slot);
        }
        return out;
    }

    CellViewKind kind;
    Recorder rec;
    RecordingTableSource tableSource{&rec};
    RecordingListSource listSource{&rec};
    RecordingCollectionSource collectionSource{&rec};
    CATableView* tableView = nullptr;
    CAListView* listView = nullptr;
    CACollectionView* collectionView = nullptr;
    CACellScrollView* view = nullptr;
};

// The views in a cell view's content that are neither cells nor the given
// ones, with the colour given: its separator lines.
inline std::vector<CAView*> separatorLines(CAScrollView* view, const CAColorRGBA8& color)
{
    std::vector<CAView*> lines;
    for (CAView* v : view->getSubviews())
    {
        if (dynamic_cast<CAReusableCell*>(v) == nullptr && v->getColor() == color)
        {
            lines.push_back(v);
        }
    }
    return lines;
}

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_CAKIT_WIDGETS_CELL_VIEW_TEST_SUPPORT_H
