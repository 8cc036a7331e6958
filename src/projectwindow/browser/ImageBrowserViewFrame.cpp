/*
 * Gives the empty frame its two working parts: its grip drives the split view it is handed, and
 * dropped paths go on to the window's image import.
 */
#include "ImageBrowserViewFrame.h"

#include <projectwindow/FVProjectWindow.h>

#include <ui/controls/CustomSplitView.h>

ImageBrowserViewFrame::ImageBrowserViewFrame(QWidget *parent)
    : PanelFrame("PanelImageBrowserTitle", QColor(60, 60, 60), TopEdge, parent)
{
    setObjectName(QStringLiteral("imageBrowserView"));
    setFocusPolicy(Qt::StrongFocus);
}

void ImageBrowserViewFrame::setDelegateForSplitters(CustomSplitView *splitView)
{
    setGripsDelegate(splitView);
}

void ImageBrowserViewFrame::didReceiveDropOnImageTableWithPaths(const QStringList &paths)
{
    // Without a window the drop is ignored.
    if (m_window)
        m_window->imageImport().didReceiveDropOnImageTableWithPaths(paths);
}
