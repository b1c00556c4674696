#pragma once

#include <string>
#include <vector>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/shell/scanner/ZJCaptureSession.h"

namespace CAKit {
class CAButton;
class CAControl;
class CAImageView;
class CALabel;
}

class ZJBarCodeScanViewController;

// The scanner page, shown as the window's modal view controller by its host
// (ZJBarCodeScanViewController). Over the camera picture, which fills the
// page with its aspect kept, it shows the title bar "扫一扫", the frame
// picture over the middle third, a scan line sweeping down and up inside
// the frame picture, the hint and the cancel button. Its figures are
// points, two framework units each; W and H are the page's size in points.
//
// The camera session starts when the page appears and reads QR codes under
// the centred 360 x 360 point square. The first code stops the camera and
// closes the page; once it has gone, its text goes to the bar-code delegate
// of ZJAppToolManager, when one is set. A code that holds no text closes
// the page and delivers nothing, as does the cancel button.
class ZJBarCodeViewController : public CAKit::CAViewController, public ZJCaptureMetadataDelegate
{
public:
    static constexpr float kUnitsPerPoint = 2.0f;
    // The scan line moves one step this often (seconds), 2 points a step.
    static constexpr float kLineStepSeconds = 0.02f;
    // Side of the square whose codes are read, in points.
    static constexpr float kScanSquarePoints = 360.0f;

    ZJBarCodeViewController();
    virtual ~ZJBarCodeViewController();

    // Builds the page.
    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    // Starts the camera (the page is about to show).
    virtual void viewDidAppear() override;
    // The page has gone: the camera and the scan line stop; after a code,
    // its text is delivered.
    virtual void viewDidDisappear() override;

    // Builds (first time) and starts the capture session.
    void setupCamera();
    // One step of the scan line.
    void animation1();
    // Cancel: stops the camera and closes the page; nothing is delivered.
    void backAction();

    // ZJCaptureMetadataDelegate
    virtual void captureOutputDidOutputMetadataObjects(ZJCaptureSession* session,
                                                       const std::vector<std::string>& codes) override;

    // The host, retained until the page goes.
    void setHost(ZJBarCodeScanViewController* host);
    ZJBarCodeScanViewController* getHost() const { return m_pHost; }

    // What the page shows (null before it is built and after it has gone).
    CAKit::CAView* getTitleBar() const { return m_pTitleBar; }
    CAKit::CALabel* getTitleLabel() const { return m_pTitleLabel; }
    CAKit::CAImageView* getFramePicture() const { return m_pFramePicture; }
    CAKit::CAImageView* getScanLine() const { return m_pLine; }
    CAKit::CALabel* getHintLabel() const { return m_pHintLabel; }
    CAKit::CAButton* getCancelButton() const { return m_pCancelButton; }
    CAKit::CAImageView* getPreview() const { return m_pPreview; }
    ZJCaptureSession* getSession() const { return m_pSession; }

    // The scan line's step count (its offset below its start is twice as
    // many points) and direction (true while it moves up).
    int getNum() const { return m_nNum; }
    // The step count at which the line turns up on a page H points high:
    // there its lower edge is as far inside the frame picture's bottom edge
    // as its start lies inside the top one, or up to a step further.
    static int lineTurnNum(float H);
    bool isUpOrDown() const { return m_bUpOrDown; }
    // A code was read or cancel pressed: the page is closing or has closed.
    bool isClosing() const { return m_bClosing; }

private:
    // The page size in points.
    CAKit::DExtent pageSizeInPoints();
    // A rectangle in points as a frame in units.
    static CAKit::DRect pointsRect(float x, float y, float width, float height);
    // The scan line's frame at the current step count on a W x H page.
    CAKit::DRect lineFrame(float W, float H) const;
    // The line's timer: one step for every kLineStepSeconds that passed.
    void moveLine(float dt);
    void stopLine();
    void cancelPressed(CAKit::CAControl* control, CAKit::DPoint point);
    // Closes the page; the rest follows when it has gone.
    void closePage();
    void dismissDidFinish();

    ZJBarCodeScanViewController* m_pHost;
    ZJCaptureSession* m_pSession;
    CAKit::CAView* m_pTitleBar;
    CAKit::CALabel* m_pTitleLabel;
    CAKit::CAImageView* m_pFramePicture;
    CAKit::CAImageView* m_pLine;
    CAKit::CALabel* m_pHintLabel;
    CAKit::CAButton* m_pCancelButton;
    CAKit::CAImageView* m_pPreview;

    int m_nNum;
    bool m_bUpOrDown;
    bool m_bLineRunning;
    double m_dLineTime;

    bool m_bClosing;
    bool m_bFinished;
    bool m_bHasText;
    std::string m_sText;
};
