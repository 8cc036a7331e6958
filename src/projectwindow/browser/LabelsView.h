#pragma once
#include "LabelButton.h"

#include <QList>
#include <QSet>
#include <QWidget>

class LabelsView;

class LabelsViewDelegate
{
public:
    virtual ~LabelsViewDelegate() = default;
    /// The view's own set of selected label types.
    virtual void labelsViewDidChangeLabelColorType(const QSet<qint64> &selectedIndexes) = 0;
};

/// The row of colour-label swatches of the image browser (red, yellow, green, blue, purple),
/// any number of them on at once. Main thread.
class LabelsView final : public QWidget, public LabelButtonDelegate
{
    Q_OBJECT
public:
    static constexpr int kSwatchSide = 21;
    static constexpr int kSwatchPitch = 24;

    explicit LabelsView(QWidget *parent = nullptr);

    void customInit();
    void createLabelButtonsForMaxLabels(qint64 maxLabels);
    void adjustLabelButtonsAndUpdateFrame(bool updateFrame);
    /// Clears the set without telling the delegate.
    void resetLabels();
    void onBtnLabel(LabelButton *button) override;

    const QSet<qint64> &selectedIndexes() const { return m_selectedIndexes; }
    const QList<LabelButton *> &labelButtons() const { return m_arrayLabelButtons; }
    LabelsViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(LabelsViewDelegate *delegate) { m_delegate = delegate; } // not owned
    QSize sizeHint() const override;

private:
    qint64 m_maxLabels = 0;
    QList<LabelButton *> m_arrayLabelButtons; // children
    QSet<qint64> m_selectedIndexes;
    LabelsViewDelegate *m_delegate = nullptr; // not owned
};
