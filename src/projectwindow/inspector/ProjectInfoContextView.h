/*
 * Declares a widget that is both the summary seen through ProjectInfoContextViewInterface and the
 * delegate of its own sections, so their callbacks end in the same object that lays them out.
 */
#pragma once
#include "AlbumProofingContextView.h"
#include "ProjectInfoContextViewInterface.h"

#include <QPointer>
#include <QWidget>

class AlbumParametersView;
class QScrollArea;
class SpreadGridView;

/// The project summary the image inspector shows when nothing is selected: the album
/// parameters, the album's proofing status and the grid of all spreads, one under the other in
/// one scrolling column. Main thread.
class ProjectInfoContextView final : public QWidget,
                                     public ProjectInfoContextViewInterface,
                                     public AlbumProofingProtocol
{
    Q_OBJECT
public:
    // These bits share one word with the spread inspector's sections, and RightPanelSuperview
    // writes that word to the defaults. Changing a value would make saved states open the wrong
    // sections.
    static constexpr quint64 kAlbumParametersBit = 1;
    static constexpr quint64 kSpreadGridBit = 2;
    static constexpr quint64 kAlbumProofingBit = 4;

    explicit ProjectInfoContextView(QWidget *parent = nullptr);
    ~ProjectInfoContextView() override;
    /// The factory of InspectorPanelParts::projectInfoContextView.
    static ProjectInfoContextViewInterface *make(QWidget *parent);

    // ProjectInfoContextViewInterface
    QWidget *summaryWidget() override { return this; }
    void customInit() override;
    void updateWithProject(FVProjectDocument *document) override;
    void updateFrames() override;
    quint64 collapsibleViewsState() const override;
    void setCollapsibleViewsState(quint64 state) override;

    void updatePositionOfElementsOnScrollView();
    void spreadElementsCloudProofingTaskDidChange();

    // AlbumProofingProtocol
    void expandedViewChangedSize(CustomExpandedView *view) override;
    void startRevisingButtonPressed() override;
    void forceShowProofingLoginWindow() override;
    bool isValidUserToken() override;
    qint64 numberOfIncompleteTasks() override;

    AlbumParametersView *albumParametersView() const { return m_albumParameters; }
    SpreadGridView *spreadGridView() const { return m_spreadGrid; }
    AlbumProofingContextView *albumProofingView() const { return m_albumProofing; }
    QWidget *scrollContent() const { return m_content; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::optional<QVariantMap> proofingRecord() const;

    // Becomes null by itself when the document is destroyed, which m_document does not. Test this
    // one before using m_document.
    QPointer<QObject> m_documentObject;
    FVProjectDocument *m_document = nullptr; // not owned
    QScrollArea *m_scrollView = nullptr;
    QWidget *m_content = nullptr;
    // The three sections are null until customInit; the scroll area and its content exist from the
    // constructor on. As Qt children they are deleted with their parents.
    AlbumParametersView *m_albumParameters = nullptr;
    SpreadGridView *m_spreadGrid = nullptr;
    AlbumProofingContextView *m_albumProofing = nullptr;
    // True while the sections are being placed, to stop nested layouts.
    bool m_inLayout = false;
};
