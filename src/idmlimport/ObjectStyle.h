#pragma once
#include <QString>

struct _xmlNode;

/// One object style of an IDML package: its identifier and, for solid strokes, the stroke's
/// colour name and weight.
class ObjectStyle
{
public:
    ObjectStyle() = default;

    /// Reads an "ObjectStyle" element of the package's styles part.
    void fromXML(const _xmlNode *element);

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    /// The stroke colour's name without the "Color/" prefix.
    const QString &strokeColorName() const { return m_strokeColorName; }
    void setStrokeColorName(const QString &name) { m_strokeColorName = name; }
    /// Points, in single precision as the package's reader keeps it.
    float strokeWeight() const { return m_strokeWeight; }
    void setStrokeWeight(float weight) { m_strokeWeight = weight; }

private:
    QString m_name;
    QString m_strokeColorName;
    float m_strokeWeight = 0.0f;
};
