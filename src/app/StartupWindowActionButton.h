#pragma once
#include <ui/controls/CustomButton.h>

#include <QPixmap>

/// A large button of the start window's button column: its title at the top and its picture
/// under it, scaled into the bounds less 20 points on every side.
class StartupWindowActionButton final : public CustomButton
{
    Q_OBJECT
public:
    static constexpr int kImageInset = 20;
    static constexpr int kTitleTopMargin = 2;

    explicit StartupWindowActionButton(QWidget *parent = nullptr);

    void setImage(const QPixmap &image);
    QPixmap image() const { return m_image; }
    /// Where the picture is drawn.
    QRectF imageRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void moveTitleToTop();

    QPixmap m_image;
};
