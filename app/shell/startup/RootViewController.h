#pragma once

#include "CAKit/platform/linux/CAHostOptions.h"

// The host's controller of the app's one window: it brings up the
// framework's GL view, the surface everything is drawn into (an SDL window,
// or a headless surface), and answers the window's orientation questions:
// portrait only. Made by AppController at launch and kept until the app
// ends. Main thread only.
class RootViewController
{
public:
    // Interface orientations, as a phone numbers them.
    enum
    {
        kOrientationPortrait = 1,
        kOrientationPortraitUpsideDown = 2,
        kOrientationLandscapeLeft = 3,
        kOrientationLandscapeRight = 4,
    };
    // The mask of supportedInterfaceOrientations: portrait only.
    static constexpr int kOrientationMaskPortrait = 1 << kOrientationPortrait;

    RootViewController();
    // Closes the surface when this controller opened it.
    ~RootViewController();

    // Opens the GL view's surface as the options ask, unless one is already
    // attached (a test kit's). False when no surface could be made.
    bool loadView(const CAKit::CAHostOptions& options);
    bool isViewLoaded() const { return m_bViewLoaded; }
    // This controller opened the surface (and closes it again).
    bool ownsSurface() const { return m_bOwnsSurface; }
    // Lets go of a surface this controller opened.
    void unloadView();

    bool shouldAutorotateToInterfaceOrientation(int orientation) const;
    int supportedInterfaceOrientations() const { return kOrientationMaskPortrait; }
    int preferredInterfaceOrientationForPresentation() const { return kOrientationPortrait; }
    bool shouldAutorotate() const { return false; }
    bool prefersStatusBarHidden() const { return false; }

private:
    RootViewController(const RootViewController&) = delete;
    RootViewController& operator=(const RootViewController&) = delete;

    bool m_bViewLoaded;
    bool m_bOwnsSurface;
};
