#pragma once
#include <QList>
#include <QString>

/// The marks of one ruler for a span of `length` points that stands for `noBleedLength` output
/// pixels: labelled segments of about 100 points, each with minor ticks of length 2, secondary
/// ticks of length 4 at its quarters, a half mark of length 6, a main tick across the ruler at
/// its start, and a mark at the span's end. Offsets are points from the span's start along the
/// ruler (rightwards on the horizontal ruler, downwards on the vertical one); nothing lies past
/// the end, except the end label beside the end mark. Pure computation.
struct DVRulerLayout
{
    /// Length of a tick that crosses the whole ruler.
    static constexpr int kMainTickLength = 0;

    struct Tick
    {
        double offset = 0.0;
        /// Points from the canvas-side edge; kMainTickLength for a main tick.
        int length = 0;
        friend bool operator==(const Tick &, const Tick &) = default;
    };
    struct Label
    {
        double offset = 0.0;
        QString text;
        friend bool operator==(const Label &, const Label &) = default;
    };

    double length = 0.0;
    qint64 mainTicksCount = 0;
    double mainStepSize = 0.0;
    double spreadStepSize = 0.0;
    /// In drawing order.
    QList<Tick> ticks;
    /// Segment labels whose start lies within the span; the vertical ruler's texts have one
    /// character per line.
    QList<Label> labels;
    Label endLabel;

    friend bool operator==(const DVRulerLayout &, const DVRulerLayout &) = default;

    static DVRulerLayout make(double length, double noBleedLength, bool horizontal);
};
