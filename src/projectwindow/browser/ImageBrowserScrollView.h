#pragma once
#include <ui/collection/AnimatedTableScrollView.h>

class ImageBrowserView;

/// The image grid's scroll view: vertical scrolling only, no background of its own.
class ImageBrowserScrollView final : public AnimatedTableScrollView
{
    Q_OBJECT
public:
    explicit ImageBrowserScrollView(QWidget *parent = nullptr);

    void customInit() override;
    ImageBrowserView *imageBrowserView() const { return m_imageBrowserView; }
    void setImageBrowserView(ImageBrowserView *view) { m_imageBrowserView = view; } // not owned

private:
    ImageBrowserView *m_imageBrowserView = nullptr; // not owned
};
