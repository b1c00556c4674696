#ifndef ZJ_TESTS_CAKIT_WIDGETS_PICKER_TEST_SUPPORT_H
#define ZJ_TESTS_CAKIT_WIDGETS_PICKER_TEST_SUPPORT_H

// The picker tests' data source and delegate: it answers from its fields
// and logs every selection together with whether the wheel was really at
// rest. Turning, settling and reading wheels: tests/support/TestKitPickers.h.

#include <functional>
#include <string>
#include <vector>

#include "CAKit/widgets/CAPickerView.h"
#include "tests/support/TestKitPickers.h"
#include "tests/support/TestKitRecorder.h"

namespace CAKit {
namespace TestKit {

class RecordingPickerSource : public CAPickerViewDataSource, public CAPickerViewDelegate
{
public:
    explicit RecordingPickerSource(Recorder* recorder) : m_pRecorder(recorder) {}

    // Per component (the component count is the size of rows).
    std::vector<unsigned int> rows = {10};
    std::vector<float> widths;      // 100 when missing
    std::vector<float> rowHeights;  // 80 when missing
    // "c<component>r<row>" when unset; an empty answer shows nothing.
    std::function<std::string(unsigned int, unsigned int)> title;
    std::function<CAView*(unsigned int, unsigned int)> rowView;
    std::function<CAView*(unsigned int, const DExtent&)> selectView;
    std::function<void(unsigned int, unsigned int)> onSelect;

    // Selections reported while the wheel was not at rest.
    int restlessSelections = 0;

    unsigned int numberOfComponents(CAPickerView*) override { return static_cast<unsigned int>(rows.size()); }
    unsigned int numberOfRowsInComponent(CAPickerView*, unsigned int component) override
    {
        return component < rows.size() ? rows[component] : 0;
    }
    float widthForComponent(CAPickerView*, unsigned int component) override
    {
        return component < widths.size() ? widths[component] : 100.0f;
    }
    float rowHeightForComponent(CAPickerView*, unsigned int component) override
    {
        return component < rowHeights.size() ? rowHeights[component] : 80.0f;
    }
    const char* titleForRow(CAPickerView*, unsigned int row, unsigned int component) override
    {
        m_sTitle = title ? title(row, component) : "c" + std::to_string(component) + "r" + std::to_string(row);
        return m_sTitle.c_str();
    }
    CAView* viewForRow(CAPickerView*, unsigned int row, unsigned int component) override
    {
        return rowView ? rowView(row, component) : nullptr;
    }
    CAView* viewForSelect(CAPickerView*, unsigned int component, const DExtent& size) override
    {
        return selectView ? selectView(component, size) : nullptr;
    }
    void didSelectRow(CAPickerView* picker, unsigned int row, unsigned int component) override
    {
        m_pRecorder->log("didSelectRow(" + std::to_string(row) + "," + std::to_string(component) + ")");
        if (!isWheelAtRest(picker->getTableForComponent(component), rowHeightForComponent(picker, component)))
        {
            ++restlessSelections;
        }
        if (onSelect)
        {
            onSelect(row, component);
        }
    }

private:
    Recorder* m_pRecorder;
    std::string m_sTitle;
};

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_CAKIT_WIDGETS_PICKER_TEST_SUPPORT_H
