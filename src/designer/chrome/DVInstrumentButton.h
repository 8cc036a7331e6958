#pragma once
#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

/// A tool button of the designer: on or off, switched by a click. When on it draws the
/// "instrument_selected" backdrop at (1, 1) under its icon or title. The text-attribute panel
/// uses it for its bold, italic and underline toggles, with a title. Main thread only.
class DVInstrumentButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit DVInstrumentButton(int tag, QWidget *parent = nullptr);

    /// The tool number (palette) or attribute (text panel) of the button.
    int tag() const { return m_tag; }
    /// The backdrop of the on state, at the widget's density.
    QPixmap selectedImage() const;
    /// The title's colour and whether it is underlined (the text panel's toggles).
    void setTitleColor(const QColor &color);
    void setTitleUnderlined(bool underlined);
    QColor titleColor() const { return m_titleColor; }
    bool isTitleUnderlined() const { return m_titleUnderlined; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_tag = 0;
    QColor m_titleColor = Qt::white;
    bool m_titleUnderlined = false;
    mutable QPixmap m_selectedImage;
    mutable qreal m_selectedImageRatio = 0.0;
};
