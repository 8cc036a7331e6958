#include "ImageBrowserScrollView.h"

#include <QPalette>

ImageBrowserScrollView::ImageBrowserScrollView(QWidget *parent)
    : AnimatedTableScrollView(parent)
{
    setObjectName(QStringLiteral("imagesScrollView"));
    setFrameShape(QFrame::NoFrame);
    // The panel's background shows through.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

void ImageBrowserScrollView::customInit()
{
    AnimatedTableScrollView::customInit();
    setAllowHorizontalScroll(false);
    setAllowVerticalScroll(true);
}
