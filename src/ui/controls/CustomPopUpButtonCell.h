#pragma once
#include "BackgroundImagesCollection.h"

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;
class QFont;

/// The look of the skinned pop-up: the three-part skin of its visual state (0 normal,
/// 1 hovered, 2 active) and a shadowed title in the state's colour. An invalid QColor is "no
/// colour set" and draws white. Main thread only.
class CustomPopUpButtonCell
{
public:
    void setImageName(const QString &imageName);
    QString imageName() const { return m_imageName; }
    void updateImagesWithName(const QString &nameWithState);
    void setButtonState(qint32 state);
    qint32 buttonState() const { return m_buttonState; }
    const BackgroundImagesCollection &images() const { return m_images; }

    void mouseEntered();
    void mouseExited();

    void drawBezel(QPainter *painter, const QRectF &frame) const;
    QRectF drawTitle(QPainter *painter, const QString &title, const QFont &font,
                     const QRectF &frame) const;
    /// The frame moved 6 right and 2 up, narrowed by 2 and the right cap's width.
    QRectF titleFrameForFrame(const QRectF &frame) const;

    QColor normalTextColor() const { return m_normalTextColor; }
    void setNormalTextColor(const QColor &color) { m_normalTextColor = color; }
    QColor hoveredTextColor() const { return m_hoveredTextColor; }
    void setHoveredTextColor(const QColor &color) { m_hoveredTextColor = color; }
    QColor highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(const QColor &color) { m_highlightedTextColor = color; }

private:
    BackgroundImagesCollection m_images;
    QString m_imageName;
    qint32 m_buttonState = 0;
    QColor m_normalTextColor;
    QColor m_hoveredTextColor;
    QColor m_highlightedTextColor;
};
