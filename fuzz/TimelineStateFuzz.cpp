// The timeline's saved state (its visible rectangle and selection, kept in the project's window
// state): read, written and read again. What the reader accepts must be finite and in range,
// and what the program writes must read back to the same text.
#include "FuzzSupport.h"

#include <images/XMLElement.h>
#include <projectwindow/FVProjectWindow.h> // the panel header holds the window by pointer
#include <projectwindow/timeline/TimelineView.h>

#include <cmath>

namespace {

std::optional<TimelineXMLState> readTimelineState(const QString &xml)
{
    const std::optional<XMLElement> element = XMLElement::parse(xml);
    if (!element)
        return std::nullopt;
    return TimelineView::stateFromXMLElement(*element);
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    IndexSet selection;
    for (qint64 index : {0, 1, 2, 7, 40})
        selection.addIndex(index);
    seeds.add(QStringLiteral("written.xml"),
              TimelineView::xmlStringFromState({QRectF(12.5, 0, 900, 120), selection}).toUtf8());
    seeds.add(QStringLiteral("empty-selection.xml"),
              QByteArrayLiteral("<timeline><frame>{{0, 0}, {0, 0}}</frame><selection/></timeline>"));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<TimelineXMLState> state
        = readTimelineState(QString::fromUtf8(Fuzz::bytes(data, size)));
    if (!state)
        return 0;
    const QRectF &frame = state->frame;
    if (!std::isfinite(frame.x()) || !std::isfinite(frame.y()) || !std::isfinite(frame.width())
        || !std::isfinite(frame.height()) || frame.width() < 0 || frame.height() < 0)
        Fuzz::fail("a frame the reader should have refused",
                   GeometryText::fromRect(frame));
    if (!state->selection.isEmpty() && state->selection.firstIndex() < 0)
        Fuzz::fail("a negative selected index");

    const QString written = TimelineView::xmlStringFromState(*state);
    const std::optional<TimelineXMLState> reread = readTimelineState(written);
    if (!reread)
        Fuzz::fail("a state the program wrote does not read back", written);
    if (reread->selection != state->selection)
        Fuzz::fail("the selection changed through writing", written);
    const QString rewritten = TimelineView::xmlStringFromState(*reread);
    if (rewritten != written)
        Fuzz::fail("writing the state again changed it", written + QStringLiteral(" -> ") + rewritten);
    return 0;
}
