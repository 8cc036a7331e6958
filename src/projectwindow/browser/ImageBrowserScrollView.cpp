/*
 * Sets up the image grid's scroll view with the panel colour and vertical scrolling only.
 */
#include "ImageBrowserScrollView.h"

#include "ImageBrowserCollectionView.h"

#include <QPalette>

ImageBrowserScrollView::ImageBrowserScrollView(QWidget *parent)
    : AnimatedTableScrollView(parent)
{
    setObjectName(QStringLiteral("imagesScrollView"));
    setFrameShape(QFrame::NoFrame);
    // The panel's background shows through.
    // The panel's colour where no cell lies.
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, ImageBrowserCollectionView::kPanelColor);
    palette.setColor(QPalette::Base, ImageBrowserCollectionView::kPanelColor);
    // The palette colours show only because auto-fill is switched on for the viewport.
    viewport()->setPalette(palette);
    viewport()->setAutoFillBackground(true);
}

void ImageBrowserScrollView::customInit()
{
    // The base setup runs first, so the scroll directions set below have the last word.
    AnimatedTableScrollView::customInit();
    setAllowHorizontalScroll(false);
    setAllowVerticalScroll(true);
}
