#pragma once
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

/// The strip under the crop preview: how often the image is used in the album, its stars and its
/// colour label. Main thread only.
class ImageInfoView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kStarWidth = 14;
    static constexpr double kStarHeight = 13;
    static constexpr double kStarStep = 18;
    static constexpr double kSwatchSide = 16;

    explicit ImageInfoView(QWidget *parent = nullptr);

    void customInit();
    void updateInfoWithRating(qint64 rating, const QColor &color, qint64 timesUsed);
    qint64 rating() const { return m_rating; }
    qint64 timesUsed() const { return m_timesUsed; }
    QColor labelColor() const { return m_labelColor; }
    QString text() const { return m_text; }
    double leftOffset() const { return m_leftOffset; }
    void setLeftOffset(double offset) { m_leftOffset = offset; }
    double rightOffset() const { return m_rightOffset; }
    void setRightOffset(double offset) { m_rightOffset = offset; }

    /// Where the stars and the swatch go in a strip of `size` (Qt's y-down).
    QList<QRectF> starRects(const QSizeF &size) const;
    QRectF swatchRect(const QSizeF &size) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 m_rating = 0;
    qint64 m_timesUsed = 0;
    QColor m_labelColor;
    QString m_text;
    QFont m_font;
    QColor m_textColor;
    QPixmap m_star;
    double m_leftOffset = 0;
    double m_rightOffset = 0;
};
