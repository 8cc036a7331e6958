#pragma once
#include <QColor>
#include <QCursor>
#include <QLinearGradient>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>

class CustomBadgeDelegate;

/// The small red count badge of the spread grid's items: a rounded red rectangle with a
/// centred white number (three or more characters show "99+"), sized to its text. It shows the
/// link cursor while the pointer is over it (the previous cursor comes back when it leaves) and
/// reports clicks to its delegate after the grid below has handled them. Main thread only.
class CustomBadge : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kFontSize = 10;
    static constexpr qreal kHorizontalPadding = 12;
    static constexpr qreal kVerticalPadding = 6;
    static constexpr qreal kCornerRadius = 8;

    explicit CustomBadge(QWidget *parent = nullptr);

    QString badgeText() const { return m_badgeText; }
    /// Stores "99+" for a text of three or more characters, makes the text white, and sizes the
    /// badge to the text keeping its origin.
    void setBadgeText(const QString &text);
    QColor badgeTextColor() const { return m_badgeTextColor; }
    void setBadgeTextColor(const QColor &color);
    /// The fill; the flat red default until one is set.
    QLinearGradient badgeInsetGradient() const;
    void setBadgeInsetGradient(const QLinearGradient &gradient);
    static QLinearGradient defaultInsetGradient();
    QFont badgeFont() const;
    /// The text's size with the badge's font (kept as `textSize`), grown by the padding.
    QSizeF badgeSizeForString(const QString &text);
    QSizeF textSize() const { return m_textSize; }

    CustomBadgeDelegate *delegate() const { return m_delegate; }
    void setDelegate(CustomBadgeDelegate *delegate) { m_delegate = delegate; } // not owned

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QSizeF m_textSize;
    QString m_badgeText;
    QColor m_badgeTextColor = Qt::white;
    std::optional<QLinearGradient> m_badgeInsetGradient;
    CustomBadgeDelegate *m_delegate = nullptr; // not owned
};
