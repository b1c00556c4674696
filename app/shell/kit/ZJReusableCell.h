#pragma once

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/widgets/CATableView.h"
#include "app/shell/kit/ZJPalette.h"

// The cell a table row is filled in: one the table gives back for reuse,
// or a new one made and set up once. Main thread only.
//
//   ZJOrderCell* cell = ZJReusableCell::dequeue(table, kIdentifier, cellSize, &ZJOrderCell::initCell);
//   if (cell == nullptr) return nullptr;
//   cell->fill(...);
class ZJReusableCell
{
public:
    // A cell the table gives back for reuse under identifier, or a new Cell
    // made under it (Cell::create(identifier)), framed to cellSize, on a
    // white background view when whiteBackground, and set up by init. Null
    // when no new cell could be made.
    template <class Cell>
    static Cell* dequeue(CAKit::CATableView* table, const char* identifier, const CAKit::DExtent& cellSize,
                         void (Cell::*init)(), bool whiteBackground = false)
    {
        Cell* cell = dynamic_cast<Cell*>(table->dequeueReusableCellWithIdentifier(identifier));
        if (cell == nullptr)
        {
            cell = Cell::create(identifier);
            if (cell == nullptr)
            {
                return nullptr;
            }
            cell->setFrame(CAKit::DRect(0, 0, cellSize.width, cellSize.height));
            if (whiteBackground)
            {
                cell->setBackgroundView(CAKit::CAView::createWithColor(ZJPalette::kWhite));
            }
            (cell->*init)();
        }
        return cell;
    }

private:
    ZJReusableCell() = delete;
};
