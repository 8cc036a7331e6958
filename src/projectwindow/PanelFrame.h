#pragma once
#include <QColor>
#include <QFlags>
#include <QList>
#include <QString>
#include <QWidget>

class CustomSplitView;
class SpliterResizer;

/// The empty frame that stands in for a panel not built yet: the panel's background and name,
/// and the grips along the edges where the panel has them, which drive the split view given.
class PanelFrame : public QWidget
{
    Q_OBJECT
public:
    enum Edge : int { TopEdge = 0x1, BottomEdge = 0x2, LeftEdge = 0x4 };
    Q_DECLARE_FLAGS(Edges, Edge)

    static constexpr int kGripThickness = 4;

    /// `titleKey` names the panel in the string table.
    PanelFrame(const char *titleKey, const QColor &background, Edges grips,
               QWidget *parent = nullptr);

    /// Every grip hands its mouse events to the split view (not owned).
    void setGripsDelegate(CustomSplitView *splitView);
    /// The grips, in the order top, bottom, left (those the frame has).
    QList<SpliterResizer *> grips() const { return m_grips; }
    SpliterResizer *grip(Edge edge) const;
    QString title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeGrips();

    QString m_title;
    QColor m_background;
    QList<SpliterResizer *> m_grips; // children
    QList<Edge> m_gripEdges;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PanelFrame::Edges)
