#pragma once
#include <QWidget>

class SpreadsView;

/// The empty slot after the last spread: it invites drops, counts the images of the album's
/// ghost spread and opens the designer for a new spread on a double click or Return.
class GhostSpreadView final : public QWidget
{
    Q_OBJECT
public:
    explicit GhostSpreadView(QWidget *parent = nullptr);

    void setBossView(SpreadsView *panel) { m_bossView = panel; } // not owned
    /// The slot's text for `unusedImages` images of the ghost spread.
    static QString textForUnusedImageCount(quint64 unusedImages);
    QString currentText() const;
    /// The slot's rectangle from its top-left corner, in `view`'s coordinates.
    QRectF getConvertedContentFrameForView(QWidget *view) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool allowsCustomSpreadDesign() const;
    SpreadsView *m_bossView = nullptr;
};
