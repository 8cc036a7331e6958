#pragma once
#include <ui/controls/LocalizableButton.h>

#include <QPixmap>

/// The fit and real-size buttons over the canvas: a flat picture button that shows its pressed
/// picture while the mouse button is down and its default picture otherwise, at full opacity
/// while the pointer is over it and `INACTIVE_ALPHA_VALUE` otherwise. Main thread only.
class DVViewModeButton final : public LocalizableButton
{
    Q_OBJECT
public:
    static constexpr double INACTIVE_ALPHA_VALUE = 1.0;

    explicit DVViewModeButton(QWidget *parent = nullptr);

    /// The localised title and tool tip, then the resting opacity.
    void awakeFromNib();

    QPixmap defaultImage() const { return m_defaultImage; }
    void setDefaultImage(const QPixmap &image) { m_defaultImage = image; }
    QPixmap pressedImage() const { return m_pressedImage; }
    void setPressedImage(const QPixmap &image) { m_pressedImage = image; }
    void showDefaultImage();
    /// The picture shown now.
    QPixmap shownImage() const { return m_shownImage; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showImage(const QPixmap &image);

    QPixmap m_defaultImage;
    QPixmap m_pressedImage;
    QPixmap m_shownImage;
};
