#pragma once
#include <QString>

namespace LayerOrdering {

class Template;

/// One frame of a template as the frame-order checker sees it: its rectangle in template
/// units (y growing downwards), its order numbers and the scratch flags of the ordering.
/// The derived values (centres, right and bottom edges, type, ratio) are computed once at
/// creation; centres, edges and ratio have no setters, so they cannot disagree with the
/// rectangle they came from. Each other setter changes only its own field.
class Frame
{
public:
    Frame(int id, int positionNumber, int orderNumber, double x, double y, double width,
          double height, int backgroundAlignment, Template *parent);

    int id() const { return m_id; }
    void setId(int id) { m_id = id; }
    int positionNumber() const { return m_positionNumber; }
    void setPositionNumber(int value) { m_positionNumber = value; }
    int orderNumber() const { return m_orderNumber; }
    int frameOrderNumber() const { return m_orderNumber; }
    void setOrderNumber(int value) { m_orderNumber = value; }
    /// The number read from the request; never changed.
    int oldOrderNumber() const { return m_oldOrderNumber; }
    bool orderFixed() const { return m_orderFixed; }
    void setOrderFixed(bool value) { m_orderFixed = value; }

    bool groupHasFramesAtLeft() const { return m_groupHasFramesAtLeft; }
    void setGroupHasFramesAtLeft(bool value) { m_groupHasFramesAtLeft = value; }
    bool groupHasFramesAtTop() const { return m_groupHasFramesAtTop; }
    void setGroupHasFramesAtTop(bool value) { m_groupHasFramesAtTop = value; }
    bool bottomGroupForColumn() const { return m_bottomGroupForColumn; }
    void setBottomGroupForColumn(bool value) { m_bottomGroupForColumn = value; }

    double x() const { return m_x; }
    void setX(double value) { m_x = value; }
    double y() const { return m_y; }
    void setY(double value) { m_y = value; }
    double width() const { return m_width; }
    void setWidth(double value) { m_width = value; }
    double height() const { return m_height; }
    void setHeight(double value) { m_height = value; }
    int backgroundAlignment() const { return m_backgroundAlignment; }
    void setBackgroundAlignment(int value) { m_backgroundAlignment = value; }
    double xCenter() const { return m_xCenter; }
    double yCenter() const { return m_yCenter; }
    /// Right edge, x + width.
    double frameWidthPos() const { return m_frameWidthPos; }
    /// Bottom edge, y + height.
    double frameHeightPos() const { return m_frameHeightPos; }
    /// "h" when height <= width, else "v"; "s" when the long/short ratio is 1.0 to 1.1.
    QString type() const { return m_type; }
    void setType(const QString &value) { m_type = value; }
    double ratio() const { return m_ratio; }
    Template *parent() const { return m_parent; }
    bool priority() const { return m_priority; }
    void setPriority(bool value) { m_priority = value; }

    /// The parent template has a background frame and this frame's order number is 0.
    bool isBackgroundFrame() const;

private:
    int m_id = 0;
    int m_positionNumber = 0;
    int m_orderNumber = 0;
    int m_oldOrderNumber = 0;
    bool m_orderFixed = false;
    bool m_groupHasFramesAtLeft = false;
    bool m_groupHasFramesAtTop = false;
    bool m_bottomGroupForColumn = false;
    double m_x = 0;
    double m_y = 0;
    double m_width = 0;
    double m_height = 0;
    int m_backgroundAlignment = 0;
    double m_xCenter = 0;
    double m_yCenter = 0;
    double m_frameWidthPos = 0;
    double m_frameHeightPos = 0;
    QString m_type;
    double m_ratio = 0;
    Template *m_parent = nullptr; // not owned
    bool m_priority = false;
};

} // namespace LayerOrdering
