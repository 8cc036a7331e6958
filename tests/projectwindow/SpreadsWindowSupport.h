#pragma once
// The project window with the real spreads panel, as the spreads tests open it.
#include "SpreadsTestProject.h"

#include <document/FVProjectDocument.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/ProjectWindowPanels.h>
#include <projectwindow/spreads/SpreadsView.h>

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

/// Opens the document's window with the real spreads panel at `size`, exposed and laid out;
/// `panel` gets the panel (null when the window did not come up).
inline std::unique_ptr<FVProjectWindow> openWindowWithSpreadsPanel(FVProjectDocument &document,
                                                                   const QSize &size,
                                                                   SpreadsView *&panel)
{
    std::unique_ptr<FVProjectWindow> window = openSpreadsProjectWindow(document, size, false);
    panel = qobject_cast<SpreadsView *>(window->spreadsView()->panelWidget());
    return window;
}
