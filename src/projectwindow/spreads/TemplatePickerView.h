#pragma once
#include "LayoutsView.h"
#include "TemplatePickerViewInterface.h"

#include <librarydb/TemplateSearchResults.h>

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>

class FVProjectDocument;
class QTimer;
class ShadowView;
class SpreadView;
class TemplatePickerView;

/// Hears the layout the user chose in the picker.
class TemplatePickerViewDelegate
{
public:
    virtual ~TemplatePickerViewDelegate() = default;
    virtual void pickerViewDidSelectLayout(TemplatePickerView *picker,
                                           const TemplateLayoutPtr &layout) = 0;
};

/// The panel in which the user picks another layout for one spread: exact matches above, near
/// matches below, a live preview on the spread while the pointer rests on a thumbnail (reverted
/// shortly after it leaves) and the choice applied by the spreads list. The project window
/// places, shows and hides it. Main thread.
class TemplatePickerView final : public QWidget,
                                 public TemplatePickerViewInterface,
                                 public LayoutsViewDelegate
{
    Q_OBJECT
public:
    explicit TemplatePickerView(QWidget *parent = nullptr);
    ~TemplatePickerView() override;
    /// The project window's factory for its template picker.
    static TemplatePickerViewInterface *makePicker(QWidget *parent)
    {
        return new TemplatePickerView(parent);
    }

    LayoutsView *exactMatchView() const { return m_exactMatchView; }
    LayoutsView *nonExactMatchView() const { return m_nonExactMatchView; }
    bool hasNonExactMatchesTemplate() const { return m_hasNonExactMatchesTemplate; }
    void setDelegate(TemplatePickerViewDelegate *delegate) { m_delegate = delegate; }
    TemplatePickerViewDelegate *delegate() const { return m_delegate; }
    void setSpreadView(SpreadView *cell);
    SpreadView *spreadView() const;
    bool isFitMode() const { return m_isFitMode; }
    ShadowView *shadowView() const { return m_shadowView; }

    void updateWithExactMatchLayouts(const OptionalLayoutList &exact,
                                     const OptionalLayoutList &nonExact,
                                     const OptionalRearrangementList &rearranges);
    void mouseEnteredOnTemplateLayout(const TemplateLayoutPtr &layout,
                                      const std::optional<RearrangementResult> &rearranges);
    void mouseExitetFromTemplateLayout();
    void launchTimerForTemplateUpdating();
    void stopTimerForTemplateUpdating();
    void updateTimerDidFinishExecution();
    void stopUpdateTimer();
    /// The pending revert of a preview; inactive when none is pending.
    QTimer *updateTimer() const { return m_updateTimer; }
    bool mouseDidEnter() const { return m_mouseDidEnter; }

    // TemplatePickerViewInterface
    QWidget *panelWidget() override { return this; }
    void customInit() override;
    qint64 spreadIndex() const override;
    void setIsFitMode(bool fitMode) override;
    void setIsPickerVisible(bool visible) override;
    bool isPickerVisible() const override { return m_isVisible; }

    // LayoutsViewDelegate
    void layoutsViewDidSelectLayout(LayoutsView *row, const TemplateLayoutPtr &layout) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutRows();
    void drawTitleText(QPainter &painter, const QString &text, const QPointF &centreLeft,
                       double maxWidth) const;
    void refreshActiveArea();

    LayoutsView *m_nonExactMatchView = nullptr; // child
    LayoutsView *m_exactMatchView = nullptr;    // child
    QPointer<FVProjectDocument> m_document;
    ShadowView *m_shadowView = nullptr; // child
    QTimer *m_updateTimer = nullptr;    // child
    bool m_mouseDidEnter = false;
    bool m_hasNonExactMatchesTemplate = false;
    QPixmap m_backgroundImage;
    QPixmap m_separatorImage;
    bool m_isVisible = false;
    bool m_isFitMode = false;
    TemplatePickerViewDelegate *m_delegate = nullptr; // not owned
    QPointer<SpreadView> m_spreadView;
};
