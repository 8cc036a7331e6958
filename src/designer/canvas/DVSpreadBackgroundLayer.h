#pragma once
#include "DVPlainLayer.h"

#include <QPixmap>

struct DVParameters;

/// The placeholder over the missing page of a single-page spread ("bg_single_page_left" over
/// the right half for a spread of only its left page, "bg_single_page_right" over the left half
/// for one of only its right page), stacked above everything else on the spread. Draws nothing
/// for a spread of both pages or without inputs. Main thread only.
class DVSpreadBackgroundLayer final : public DVPlainLayer
{
public:
    explicit DVSpreadBackgroundLayer(QGraphicsItem *parent = nullptr);

    /// Not owned; loads the placeholder for the page side.
    const DVParameters *parameters() const { return m_parameters; }
    void setParameters(const DVParameters *parameters);
    /// The picture drawn over the missing page; null for none.
    const QPixmap &pagePlaceholder() const { return m_pagePlaceholder; }
    /// Where it is drawn, in the item's coordinates; empty when nothing is drawn.
    QRectF placeholderRect() const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;

private:
    QPixmap m_pagePlaceholder;
    const DVParameters *m_parameters = nullptr; // not owned
};
