#pragma once
#include <QWidget>

/// The row of the start window's recent-projects list: it holds the row's cell view and draws
/// the selected row as a pale yellow block.
class ProjectTableRowView final : public QWidget
{
    Q_OBJECT
public:
    /// The list's selection highlight styles: none, or the regular one.
    enum SelectionHighlightStyle : int { NoHighlight = -1, RegularHighlight = 0 };

    explicit ProjectTableRowView(QWidget *parent = nullptr);

    /// The cell view shown in the row (owned from now on); a previous one is deleted.
    void setCellView(QWidget *cellView);
    QWidget *cellView() const { return m_cellView; }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    int selectionHighlightStyle() const { return m_selectionHighlightStyle; }
    void setSelectionHighlightStyle(int style);

    /// Fills the rectangle with the selection colour, unless the list shows no selection.
    void drawSelectionInRect(QPainter *painter, const QRectF &rect) const;
    static QColor selectionColor();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_cellView = nullptr; // child
    bool m_selected = false;
    int m_selectionHighlightStyle = RegularHighlight;
};
