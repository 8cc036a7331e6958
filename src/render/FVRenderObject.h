#pragma once
#include <QtGlobal>

/// One thing a page draws, in layer order (lower first). Made afresh for every page and
/// dropped when the page is drawn.
class FVRenderObject
{
public:
    explicit FVRenderObject(qint64 layoutOrder)
        : m_layoutOrder(layoutOrder)
    {
    }
    virtual ~FVRenderObject() = default;

    qint64 layoutOrder() const { return m_layoutOrder; }

private:
    qint64 m_layoutOrder = 0;
};
