#pragma once
#include <QPixmap>
#include <QWidget>

class QMouseEvent;
class SpliterResizer;

/// Receives a grip's mouse events (the split view it belongs to). Every operation is optional.
class SplitterResizerDelegate
{
public:
    virtual ~SplitterResizerDelegate() = default;
    virtual void splitterResizerDidCatchMouseDown(SpliterResizer *, QMouseEvent *) {}
    virtual void splitterResizerDidCatchMouseDragging(SpliterResizer *, QMouseEvent *) {}
    virtual void splitterResizerDidCatchMouseUp(SpliterResizer *, QMouseEvent *) {}
    virtual void splitterResizerShouldDisplayResizeCursor(SpliterResizer *, bool) {}
};

/// An invisible grip that panels lay along an edge; it shows the resize cursor while the
/// pointer is over it and hands its presses, drags and releases to its delegate (they go no
/// further).
class SpliterResizer : public QWidget
{
    Q_OBJECT
public:
    explicit SpliterResizer(QWidget *parent = nullptr);

    void customInit();

    bool isShowVerticalResizeCursor() const { return m_isShowVerticalResizeCursor; }
    /// true: the left-right cursor of a vertical divider; false: the up-down cursor.
    void setShowVerticalResizeCursor(bool vertical) { m_isShowVerticalResizeCursor = vertical; }
    QPixmap backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(const QPixmap &image) { m_backgroundImage = image; }
    SplitterResizerDelegate *delegate() const { return m_delegate; }
    void setDelegate(SplitterResizerDelegate *delegate) { m_delegate = delegate; } // not owned
    /// 1 while the pointer is over the grip, 0 otherwise (the grip draws nothing either way).
    qreal alphaValue() const { return m_alphaValue; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void showResizeCursor();

    bool m_isShowVerticalResizeCursor = false;
    QPixmap m_backgroundImage;
    SplitterResizerDelegate *m_delegate = nullptr;
    qreal m_alphaValue = 0;
};
