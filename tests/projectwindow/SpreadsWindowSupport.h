#pragma once
// The project window with the real spreads panel, as the spreads tests open it.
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
    ProjectWindowPanels panels;
    panels.spreadsView = &SpreadsView::makePanel;
    auto window = std::make_unique<FVProjectWindow>(std::move(panels));
    document.setDocwindow(window.get());
    window->setDocument(&document);
    window->customInit();
    window->resize(size);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->windowDidEndLiveResize();
    window->updateSubviews();
    QCoreApplication::processEvents();
    panel = qobject_cast<SpreadsView *>(window->spreadsView()->panelWidget());
    return window;
}
