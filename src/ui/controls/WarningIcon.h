#pragma once
#include <QLabel>

/// A small stand-alone warning icon with a tool tip, placed in the corner of a cell.
class WarningIcon : public QLabel
{
    Q_OBJECT
public:
    static constexpr const char *kImageName = "like_off";

    WarningIcon(const QString &toolTipText, bool isOnRightEdge, QWidget *parent = nullptr);

    bool isOnRightEdge() const { return m_isOnRightEdge; }
    /// Places the icon for a cell rectangle given in y-up coordinates; the zero rectangle
    /// changes nothing. Returns the y-up frame it took.
    QRectF updateFrameWithFrame(const QRectF &rect);

private:
    bool m_isOnRightEdge = false;
};
