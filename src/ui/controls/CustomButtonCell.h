#pragma once
#include "BackgroundImagesCollection.h"
#include "EdgeInsets.h"

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

/// The look of a skinned button: the three-part skin of its visual state, its icon and its
/// title with per-state text and shadow colours (of the insets only left and bottom move a title
/// or an image). A plain class, not a widget: the owning
/// AbstractCustomButton drives its state and asks it to draw. An invalid QColor stands for "no
/// colour set". Main thread only.
class CustomButtonCell
{
public:
    /// Visual states; stored as the 32-bit values 0, 1 and 2.
    enum State : qint32 { StateNormal = 0, StateHovered = 1, StateActive = 2 };

    CustomButtonCell();
    virtual ~CustomButtonCell();

    void setImageName(const QString &imageName);
    QString imageName() const { return m_imageName; }
    /// Loads the skin of `nameWithState` (the base name with a state suffix).
    virtual void updateImagesWithName(const QString &nameWithState);
    virtual void setButtonState(qint32 state);
    qint32 buttonState() const { return m_buttonState; }
    const BackgroundImagesCollection &backgroundImages() const { return m_backgroundImages; }

    virtual QColor currentTextColor() const;
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void mouseEntered();
    void mouseExited();

    /// The cell's own enabled flag, kept equal to its button's.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    /// The button's icon in `frame`, moved left by the left and up by the bottom image inset.
    virtual void drawImage(QPainter *painter, const QPixmap &image, const QRectF &frame) const;
    /// The skin over `frame`; dark grey when a part is missing.
    virtual void drawBezel(QPainter *painter, const QRectF &frame) const;
    /// The title centred in `frame` moved right by the left and up by the bottom text inset;
    /// returns the rectangle the text took.
    virtual QRectF drawTitle(QPainter *painter, const QString &title, const QFont &font,
                             const QRectF &frame) const;
    /// The rectangle `drawImage` draws into.
    QRectF imageRectForFrame(const QRectF &frame) const;
    /// The frame `drawTitle` centres the title in.
    QRectF titleFrameForFrame(const QRectF &frame) const;

    QColor shadowColor() const;
    /// Shadow offset in the platform convention: a negative height puts the shadow below.
    QPointF shadowSize() const;

    bool shadowHidded() const { return m_shadowHidded; }
    void setShadowHidded(bool hidden) { m_shadowHidded = hidden; }
    QColor normalTextColor() const { return m_normalTextColor; }
    void setNormalTextColor(const QColor &color) { m_normalTextColor = color; }
    QColor hoveredTextColor() const { return m_hoveredTextColor; }
    void setHoveredTextColor(const QColor &color) { m_hoveredTextColor = color; }
    QColor highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(const QColor &color) { m_highlightedTextColor = color; }
    QColor normalShadowColor() const { return m_normalShadowColor; }
    void setNormalShadowColor(const QColor &color) { m_normalShadowColor = color; }
    QColor hoveredShadowColor() const { return m_hoveredShadowColor; }
    void setHoveredShadowColor(const QColor &color) { m_hoveredShadowColor = color; }
    QColor highlightedShadowColor() const { return m_highlightedShadowColor; }
    void setHighlightedShadowColor(const QColor &color) { m_highlightedShadowColor = color; }
    std::optional<QFont> customFont() const { return m_customFont; }
    void setCustomFont(const std::optional<QFont> &font) { m_customFont = font; }
    EdgeInsets textInsets() const { return m_textInsets; }
    void setTextInsets(const EdgeInsets &insets) { m_textInsets = insets; }
    EdgeInsets imageInsets() const { return m_imageInsets; }
    void setImageInsets(const EdgeInsets &insets) { m_imageInsets = insets; }

    static QString stateSuffix(qint32 state);

protected:
    void storeButtonState(qint32 state) { m_buttonState = state; }
    void fillMissingSkin(QPainter *painter, const QRectF &frame) const;

private:
    QString m_imageName;
    qint32 m_buttonState = StateNormal;
    BackgroundImagesCollection m_backgroundImages;
    bool m_selected = false;
    bool m_shadowHidded = false;
    bool m_enabled = true;
    QColor m_normalTextColor;
    QColor m_hoveredTextColor;
    QColor m_highlightedTextColor;
    QColor m_normalShadowColor;
    QColor m_hoveredShadowColor;
    QColor m_highlightedShadowColor;
    std::optional<QFont> m_customFont;
    EdgeInsets m_textInsets;
    EdgeInsets m_imageInsets;
};
