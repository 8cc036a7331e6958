#pragma once
#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QRectF>

class CustomButton;

/// Hears the clicks of a CustomButton (and its check box and radio subclasses).
class CustomButtonDelegate
{
public:
    virtual ~CustomButtonDelegate() = default;
    virtual void customButtonDidClick(CustomButton *button) = 0;
};

/// A button drawn in code: a filled rounded rectangle with a centred title. Clicks go to its
/// delegate (the only click report: no `clicked` signal for the mouse), on mouse-up by default,
/// also when released outside. A QAbstractButton for its text, Space key and accessibility;
/// it takes focus only by Tab, never by click. The owner calls `customInit()` once.
class CustomButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CustomButton(QWidget *parent = nullptr);

    /// One-time set-up: hover tracking, default colours, title measuring. Later calls do
    /// nothing.
    void customInit();
    bool isInitialized() const { return m_initialized; }

    void setTitle(const QString &title);
    /// Measures the title and centres it in the bounds (not redone on resize).
    virtual void checkTitleBounds();
    QRectF titleDrawRect() const { return m_titleDrawRect; }
    /// The background colour of the current flags.
    virtual QColor backgroundColor() const;

    bool isDisabled() const { return m_disabled; }
    bool isHover() const { return m_hover; }
    bool isPushed() const { return m_pushed; }
    void setSelected(bool selected);
    bool selected() const { return m_selected; }
    bool reactsOnMouseDown() const { return m_reactsOnMouseDown; }
    virtual void setReactsOnMouseDown(bool reacts) { m_reactsOnMouseDown = reacts; }

    CustomButtonDelegate *delegate() const { return m_delegate; }
    void setDelegate(CustomButtonDelegate *delegate) { m_delegate = delegate; } // not owned

    float radiusX() const { return m_radiusX; }
    void setRadiusX(float radius)
    {
        m_radiusX = radius;
        update();
    }
    float radiusY() const { return m_radiusY; }
    void setRadiusY(float radius)
    {
        m_radiusY = radius;
        update();
    }
    float fontSize() const { return m_fontSize; }
    void setFontSize(float size) { m_fontSize = size; }
    QString fontName() const { return m_fontName; }
    void setFontName(const QString &name) { m_fontName = name; }
    QColor colorFont() const { return m_colorFont; }
    void setColorFont(const QColor &color) { m_colorFont = color; }
    /// The font of the title: `fontName` (system font when empty) at `fontSize` (the standard
    /// size when 0).
    QFont titleFont() const;

    QColor colorNormalUp, colorNormalDown, colorSelectedUp, colorSelectedDown, colorSelectedHoverUp,
        colorSelectedHoverDown, colorHoverUp, colorHoverDown, colorDisabledUp, colorDisabledDown;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

    /// The mouse-down and mouse-up of the button (also driven by the Space key).
    virtual void pressDown();
    virtual void pressUp();
    void reportClick();
    void drawTitle(QPainter *painter) const;
    void drawFocusRing(QPainter *painter, const QRectF &rect) const;

    QString m_titleText;
    QRectF m_titleDrawRect;

private:
    bool m_initialized = false;
    bool m_hover = false;
    bool m_pushed = false;
    bool m_disabled = false;
    bool m_tracking = false;
    bool m_selected = false;
    bool m_reactsOnMouseDown = false;
    float m_radiusX = 0;
    float m_radiusY = 0;
    float m_fontSize = 0;
    QString m_fontName;
    QColor m_colorFont;
    CustomButtonDelegate *m_delegate = nullptr;
};
