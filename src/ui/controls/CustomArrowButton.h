#pragma once
#include <QPixmap>
#include <QSizeF>
#include <QWidget>

class CustomArrowButton;

class CustomArrowButtonDelegate
{
public:
    virtual ~CustomArrowButtonDelegate() = default;
    virtual void arrowDidBecameActive(CustomArrowButton *arrow) = 0;
    virtual void arrowDidBecameInactive(CustomArrowButton *arrow) = 0;
};

/// An image-only arrow that tells its delegate when it is pressed and released and shows its
/// hover image while held. Space holds it from the keyboard.
class CustomArrowButton : public QWidget
{
    Q_OBJECT
public:
    explicit CustomArrowButton(QWidget *parent = nullptr);

    CustomArrowButtonDelegate *delegate() const { return m_delegate; }
    void setDelegate(CustomArrowButtonDelegate *delegate) { m_delegate = delegate; } // not owned
    QPixmap arrowImage() const { return m_arrowImage; }
    void setArrowImage(const QPixmap &image)
    {
        m_arrowImage = image;
        update();
    }
    QPixmap hoverStateImage() const { return m_hoverStateImage; }
    void setHoverStateImage(const QPixmap &image)
    {
        m_hoverStateImage = image;
        update();
    }
    QSizeF imageSize() const { return m_imageSize; }
    void setImageSize(const QSizeF &size)
    {
        m_imageSize = size;
        update();
    }
    bool isHovered() const { return m_isHovered; }

    /// Where the image is drawn: `imageSize` centred in the bounds.
    QRectF imageRect() const;
    /// The image drawn now (null when none).
    QPixmap shownImage() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void press();
    void release();

    CustomArrowButtonDelegate *m_delegate = nullptr;
    QPixmap m_arrowImage;
    QPixmap m_hoverStateImage;
    QSizeF m_imageSize;
    bool m_isHovered = false;
};
