#pragma once
#include <QtGlobal>

class DVInstrumentsView;

/// What the tool palette tells the designer's canvas (the scroll view). Main thread.
class DVInstrumentsViewDelegate
{
public:
    virtual ~DVInstrumentsViewDelegate() = default;
    /// The user chose another tool: 0 selection, 1 hand, 2 image frame, 3 text, 4 zoom.
    virtual void instrumentsViewDidChangeInstrument(DVInstrumentsView *palette, quint64 tool) = 0;
    /// A press on the palette's background ended (moved or not): the place is to be stored.
    virtual void instrumentsViewDidFinishMove(DVInstrumentsView *palette) = 0;
};
