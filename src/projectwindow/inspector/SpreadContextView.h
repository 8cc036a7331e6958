/*
 * Declares the widget behind the spread inspector, which is its own delegate for the child views
 * it holds. The panel drives it through SpreadContextViewInterface, handing over a document, an
 * actions object and a proofing web view that it borrows and does not own. Edits and clicks in the
 * colour assigner, the gap view, the expandable sections and the proofing view come back through
 * the delegate overrides. The optional selection is shared state and can be read from outside
 * through currentSpreadElementsIndexes().
 */
#pragma once
#include "ClientProofingView.h"
#include "SpreadContextViewInterface.h"
#include "SpreadParametresView.h"

#include <ui/controls/BackgroundColorAssigner.h>

#include <QList>
#include <QWidget>

#include <optional>

class AlbumManager;
// A forward declaration is enough for specification() below, although it returns by value; code
// that calls or defines it needs the full type.
class AlbumSpecification;
class CustomExpandedView;
class QLabel;
class QScrollArea;
class QToolButton;
class SpreadElement;

/// The spread inspector, page 1 of the inspector panel: the selected spreads' number or count,
/// their images by frame shape, page colours, gap and template usage, and the spread's
/// cloud-proofing section. Colour and gap edits go to the album with undo, or to the designer
/// while it is open. Main thread.
class SpreadContextView final : public QWidget,
                                public SpreadContextViewInterface,
                                public BackgroundColorAssignerDelegate,
                                public SpreadParamatersViewDelegate,
                                public ClientProofingViewProtocol
{
    Q_OBJECT
public:
    static constexpr const char *kSelectedSpreadElementKey = "selectedSpreadElement";
    // 8 | 16 is 24. It shares no bit with kProofingBit, so the two can be combined and tested
    // independently: 24 | 32 is 56.
    static constexpr quint64 kAlwaysReportedBits = 8 | 16;
    static constexpr quint64 kProofingBit = 32;
    // The same width as kSpreadGridWidth in SpreadGridView.cpp; keep the two equal if the sections
    // are to line up.
    static constexpr int kContentWidth = 305;
    static constexpr int kProofingTop = 61;
    static constexpr int kGapRowHeight = 47;

    explicit SpreadContextView(QWidget *parent = nullptr);
    ~SpreadContextView() override;
    /// The factory of InspectorPanelParts::spreadContextView.
    static SpreadContextViewInterface *make(QWidget *parent);

    // SpreadContextViewInterface
    QWidget *contextWidget() override { return this; }
    // Stores the pointer and nothing else. What is on screen stays as it was until one of the
    // update methods runs.
    void setDocument(FVProjectDocument *document) override { m_document = document; }
    void customInit() override;
    void setClientProofingWebView(ClientProofingWebViewInterface *webView) override;
    quint64 collapsibleViewsState() const override;
    void setCollapsibleViewsState(quint64 state) override;
    void updateContentWithInfoObject(const std::optional<QVariantMap> &info) override;
    void updateProofingView() override;
    void updateSubviews() override;
    // Stored without any refresh. Null is a valid value, and it means that nothing is asked of the
    // window.
    void setActions(InspectorWindowActions *actions) override { m_actions = actions; }

    void adjustViewToCurrentViewSize();
    void updateSectionsAppearence();
    void hideCloudProofingWebView();
    void updateColorAssignerSize();
    void updateWarningIconForSpread(const SpreadElement &spread);
    void updateSpreadInfo();
    void updateImagesInfo();
    void updateSpreadParameters();
    void adjustViewComponents();

    // Delegates
    void expandedViewChangedSize(CustomExpandedView *view) override;
    bool isProofingViewEnable() override;
    bool isValidUserToken() override;
    void forceShowProofingLoginWindow() override;
    void spreadParametersViewDidChangedGapDistance(SpreadParametresView *view, double gap) override;
    void spreadParametersViewDidUpdateGapDistance(SpreadParametresView *view, double gap) override;
    void spreadParametersViewTapOnDisableView(SpreadParametresView *view, QWidget *control) override;
    void backgroundColorAssignerDidUpdateLeftAreaColorRightAreaColor(
        BackgroundColorAssigner *assigner, const QColor &left, const QColor &right) override;
    void backgroundColorAssignerDidChangeLeftAreaColorRightAreaColor(
        BackgroundColorAssigner *assigner, const QColor &left, const QColor &right) override;
    void tapOnDisableBackgroundColorAssigner(BackgroundColorAssigner *assigner) override;

    // What the view shows
    std::optional<QList<qint64>> currentSpreadElementsIndexes() const { return m_selection; }
    // The accessors from here on hand out the view's own children. Callers must not delete them.
    QLabel *spreadNumberTextField() const { return m_spreadNumber; }
    QLabel *imagesInfoTextField() const { return m_imagesInfo; }
    QLabel *templateUsedInfoTextField() const { return m_templateUsed; }
    QToolButton *warningSpreadIcon() const { return m_warningIcon; }
    QToolButton *mattedAlbumMarkButton() const { return m_mattedMark; }
    BackgroundColorAssigner *backgroundColorAssigner() const { return m_colorAssigner; }
    SpreadParametresView *spreadParametersView() const { return m_gapView; }
    CustomExpandedView *designExpandedView() const { return m_designSection; }
    CustomExpandedView *usageExpandedView() const { return m_usageSection; }
    ClientProofingView *clientProofingView() const { return m_proofingView; }
    QWidget *scrollContent() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    AlbumManager *album() const;
    AlbumSpecification specification() const;
    bool isDesignerMode() const;
    bool proofingShown() const;
    // Folds "no selection known" and "nothing selected" into one empty list. Code that must tell
    // them apart has to read m_selection itself.
    QList<qint64> selectionList() const { return m_selection.value_or(QList<qint64>()); }

    // A plain pointer that is not cleared when the document is destroyed. Whoever set it must
    // replace it or pass null before the document goes away.
    FVProjectDocument *m_document = nullptr;         // not owned
    InspectorWindowActions *m_actions = nullptr;     // not owned
    ClientProofingWebViewInterface *m_webView = nullptr; // not owned
    // Disengaged and empty are different states: the first has no list at all, the second has a
    // list with no indexes in it.
    std::optional<QList<qint64>> m_selection;
    QScrollArea *m_scrollView = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_spreadNumber = nullptr;
    QToolButton *m_warningIcon = nullptr;
    QToolButton *m_mattedMark = nullptr;
    QLabel *m_imagesInfo = nullptr;
    CustomExpandedView *m_designSection = nullptr;
    QLabel *m_colorCaption = nullptr;
    BackgroundColorAssigner *m_colorAssigner = nullptr;
    SpreadParametresView *m_gapView = nullptr;
    CustomExpandedView *m_usageSection = nullptr;
    QLabel *m_templateUsed = nullptr;
    ClientProofingView *m_proofingView = nullptr;
    // Starts true, so the proofing section counts as hidden until something sets it otherwise.
    bool m_proofingHidden = true;
    // Starting height in pixels, held as state and not as a constant because it can change along
    // with the colour assigner's size.
    int m_colorAssignerHeight = 120;
};
