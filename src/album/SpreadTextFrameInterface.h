#pragma once
#include <QString>

/// What a spread reads and writes of one of its text boxes: the identifier and the layer
/// index among the spread's objects. The designer's text frame implements it besides being
/// archivable; a spread holds its text boxes as archivable objects and reaches this face of
/// each by a cast (objects without it are kept and archived, but not reordered).
class SpreadTextFrameInterface
{
public:
    virtual ~SpreadTextFrameInterface() = default;
    virtual QString uuid() const = 0;
    virtual qint64 index() const = 0;
    virtual void setIndex(qint64 index) = 0;
};
