/*
 * Maps label names to numeric types, and types to colours, from fixed tables. Labels and
 * components are numbered separately: 3 is yellow as a label type but red as a component type.
 */
#include "ImageLabel.h"

#include <QHash>

namespace {

// Channels are given as 0 to 255 but set as fractions, so an alpha such as 0.25 is not rounded to
// 8 bits first.
QColor rgb(int red, int green, int blue, double alpha = 1.0)
{
    QColor color = QColor::fromRgbF(red / 255.0f, green / 255.0f, blue / 255.0f);
    color.setAlphaF(float(alpha));
    return color;
}

// Several names share a type, such as "Select" and "Red" with 2, so a type does not lead back to
// one name. Types 7, 11, 12 and 13 have a colour but no name here.
const QHash<QString, qint64> &labelTypes()
{
    static const QHash<QString, qint64> types = {
        {QStringLiteral("Winner"), 1},   {QStringLiteral("Winner alt"), 2},
        {QStringLiteral("Select"), 2},   {QStringLiteral("Red"), 2},
        {QStringLiteral("Superior"), 3}, {QStringLiteral("Superior alt"), 4},
        {QStringLiteral("Second"), 4},   {QStringLiteral("Yellow"), 4},
        {QStringLiteral("Typical"), 5},  {QStringLiteral("Approved"), 5},
        {QStringLiteral("Green"), 5},    {QStringLiteral("Typical alt"), 6},
        {QStringLiteral("Extras"), 8},   {QStringLiteral("Blue"), 8},
        {QStringLiteral("Review"), 8},   {QStringLiteral("To Do"), 9},
        {QStringLiteral("Purple"), 9},   {QStringLiteral("Trash"), 10},
    };
    return types;
}

} // namespace

namespace ImageLabel {

qint64 standardTypeFromLabelName(const QString &labelName)
{
    if (labelName.isEmpty())
        return 0;
    // The match is exact and case-sensitive: "Red" gives 2, while "red" gives 0, the same as an
    // empty name.
    return labelTypes().value(labelName, 0);
}

QColor colorForStandardType(qint64 type)
{
    switch (type) {
    case 0:
        return QColor(Qt::white);
    case 1:
        return rgb(245, 0, 135);
    case 2:
        return rgb(199, 50, 50);
    case 3:
        return rgb(255, 210, 3);
    case 4:
        return rgb(232, 220, 58);
    case 5:
        return rgb(124, 184, 46);
    case 6:
        return rgb(0, 255, 255);
    case 7:
        return rgb(0, 0, 255);
    case 8:
        return rgb(54, 134, 214);
    case 9:
        return rgb(126, 32, 128);
    case 10:
        return rgb(100, 100, 100);
    case 11:
        return rgb(253, 219, 73);
    case 12:
        return rgb(217, 217, 217);
    case 13:
        return rgb(154, 154, 154);
    default:
        // Negative types and those above 13 end here, distinct from the white of type 0.
        return QColor(Qt::black);
    }
}

// An unknown type gives no value rather than a fallback colour, so the caller has to check the
// result before using it.
std::optional<QColor> colorForComponentType(quint64 type)
{
    switch (type) {
    case 0:
        return rgb(236, 236, 236, 0.5);
    case 1:
        return rgb(164, 244, 168);
    case 2:
        return rgb(164, 244, 168, 0.25);
    case 3:
        return rgb(255, 0, 0);
    case 4:
        return rgb(255, 0, 0, 0.25);
    case 5:
        return rgb(56, 255, 255);
    case 6:
        return rgb(164, 244, 168);
    case 7:
        return rgb(164, 244, 168, 0.25);
    default:
        return std::nullopt;
    }
}

} // namespace ImageLabel
