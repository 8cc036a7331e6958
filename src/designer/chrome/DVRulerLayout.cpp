#include "DVRulerLayout.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Halves away from zero.
double roundedLength(double value)
{
    return std::round(value);
}

// One character per line, as the vertical ruler stacks its labels.
QString stacked(const QString &text)
{
    QStringList lines;
    for (QChar c : text)
        lines.append(QString(c));
    return lines.join(u'\n');
}

class TickWriter
{
public:
    TickWriter(double length, QList<DVRulerLayout::Tick> &ticks)
        : m_length(length)
        , m_ticks(ticks)
    {
    }
    bool within(double offset) const { return offset <= m_length; }
    void tick(double offset, int length)
    {
        if (within(offset))
            m_ticks.append({offset, length});
    }
    // Ticks of length 2 from `start` over `span`: at least three, their step rounded; a
    // position past the end stays where it is. The run ends where its last step left it.
    double minorRun(double start, double span, bool secondaryTick)
    {
        const int count = std::max(3, int(std::ceil(span / 10.0)));
        const double step = roundedLength(span / count);
        double position = start;
        for (int i = 0; i < count; ++i) {
            if (within(position)) {
                m_ticks.append({position, 2});
                position += step;
            }
        }
        if (secondaryTick)
            tick(position, 4);
        return position;
    }

private:
    double m_length;
    QList<DVRulerLayout::Tick> &m_ticks;
};

} // namespace

DVRulerLayout DVRulerLayout::make(double length, double noBleedLength, bool horizontal)
{
    DVRulerLayout layout;
    layout.length = length;
    layout.mainTicksCount = std::max<qint64>(2, qint64(std::ceil(length / 100.0)));
    layout.mainStepSize = roundedLength(length / double(layout.mainTicksCount));
    layout.spreadStepSize = noBleedLength / double(layout.mainTicksCount);

    TickWriter writer(length, layout.ticks);
    const double quarter = roundedLength(layout.mainStepSize / 4.0);
    for (qint64 i = 0; i < layout.mainTicksCount; ++i) {
        const double start = double(i) * layout.mainStepSize;
        writer.tick(start, kMainTickLength);
        double position = writer.minorRun(start, quarter, true);
        position = writer.minorRun(position, quarter, true);
        writer.tick(position, 6);
        position = writer.minorRun(position, quarter, true);
        writer.minorRun(position, start + layout.mainStepSize - position, false);

        if (!writer.within(start))
            continue;
        const double value = double(i) * layout.spreadStepSize;
        QString text;
        if (horizontal) {
            text = QString::number(qint64(value));
        } else {
            // The vertical ruler names the last pixel row of the segment before.
            text = stacked(QString::number(value > 0 ? qint64(value - 1.0) : qint64(0)));
        }
        layout.labels.append({start, text});
    }
    const QString end = QString::number(qint64(roundedLength(noBleedLength)));
    layout.endLabel = {length, horizontal ? end : stacked(end)};
    return layout;
}
