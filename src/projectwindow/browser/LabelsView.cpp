/*
 * Builds a row of colour swatches and keeps the set of selected label types behind them.
 * customInit creates the swatches; a click then arrives in onBtnLabel, which edits the set,
 * updates the swatches from it and tells the delegate. The set is the truth, and the buttons'
 * states are derived from it.
 */
#include "LabelsView.h"

#include <images/ImageLabel.h>

LabelsView::LabelsView(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void LabelsView::customInit()
{
    m_maxLabels = 5;
    m_selectedIndexes.clear();
    createLabelButtonsForMaxLabels(m_maxLabels);
}

// The count is ignored: one swatch is made for each entry of kLabelButtonTypes. The selection
// survives a rebuild.
void LabelsView::createLabelButtonsForMaxLabels(qint64)
{
    qDeleteAll(m_arrayLabelButtons);
    m_arrayLabelButtons.clear();
    int x = 0;
    for (qint64 type : ImageLabel::kLabelButtonTypes) {
        auto *button = new LabelButton(this);
        button->setGeometry(x, 0, kSwatchSide, kSwatchSide);
        button->customInit();
        button->setTag(type);
        button->setTarget(this);
        button->setIsResetButton(false);
        button->setState(0);
        button->setDrawsGradient(false);
        button->setColor(ImageLabel::colorForStandardType(type));
        button->setSelectionColor(Qt::white);
        button->setObjectName(QStringLiteral("labelSwatch%1").arg(type));
        button->show();
        m_arrayLabelButtons.append(button);
        x += kSwatchPitch;
    }
    adjustLabelButtonsAndUpdateFrame(false);
}

void LabelsView::adjustLabelButtonsAndUpdateFrame(bool)
{
    for (LabelButton *button : m_arrayLabelButtons)
        button->setState(m_selectedIndexes.contains(button->tag()) ? 1 : 0);
    update();
}

void LabelsView::resetLabels()
{
    m_selectedIndexes.clear();
    adjustLabelButtonsAndUpdateFrame(false);
}

void LabelsView::onBtnLabel(LabelButton *button)
{
    if (!button)
        return;
    // Tag 0 empties the whole set; other tags toggle, so with {2, 4} chosen a click on 4 leaves
    // {2}.
    if (button->tag() == 0)
        m_selectedIndexes.clear();
    else if (button->state() != 0)
        m_selectedIndexes.remove(button->tag());
    else
        m_selectedIndexes.insert(button->tag());
    adjustLabelButtonsAndUpdateFrame(false);
    if (m_delegate)
        m_delegate->labelsViewDidChangeLabelColorType(m_selectedIndexes);
    update();
}

QSize LabelsView::sizeHint() const
{
    // Room for five swatches: 24 * 4 + 21 = 117 pixels wide, 21 high.
    return QSize(kSwatchPitch * 4 + kSwatchSide, kSwatchSide);
}
