#pragma once
#include <QFont>
#include <QWidget>

/// The small dark label that follows the pointer during a drag and tells how to force the drop.
/// It lives in the window's content view and starts hidden.
class ForceDropHintView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 17;
    /// Type 2: the pointer is over a spread's background drop area.
    static constexpr quint64 kBackgroundDropHintType = 2;

    explicit ForceDropHintView(QWidget *parent = nullptr);
    QString hintText() const { return m_hintText; }
    /// Picks the text for the type, resizes when it changed and centres the label on `pointer`
    /// (the window content's coordinates), its lower edge 66 points below it.
    void updatePositionWithType(quint64 type, const QPoint &pointer);
    static QFont hintFont();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QString defaultText();
    static int widthForText(const QString &text);
    QString m_hintText;
};
