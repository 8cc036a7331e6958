#pragma once
#include "AlbumSpecificationsView.h"
#include "CustomAlbumSpecificationView.h"
#include "NewProjectApperanceBoxView.h"
#include "ShellWindowController.h"

#include <ui/controls/CustomWindow.h>
#include <ui/controls/HintPopupViewControllerDelegate.h>

#include <templates/TemplateLibrary.h>
#include <ui/collection/TICollectionViewDataSource.h>
#include <ui/collection/TICollectionViewDelegate.h>

#include <QList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class AlbumSpecifications;
class FVProjectDocument;
class HintPopupViewController;
class NewProjectWindowDelegate;
class QButtonGroup;
class QLabel;
class NewProjectWindowLibrariesCollectionView;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class TemplatesManager;

/// The wizard's window: Escape closes it, closing it asks for the start window, and for a
/// moment after a hint opened it takes no input so that the opening click cannot close it.
class NewProjectWindow final : public CustomWindow, public HintPopupViewControllerDelegate
{
    Q_OBJECT
public:
    explicit NewProjectWindow(QWidget *parent = nullptr);
    ~NewProjectWindow() override;
    /// The first click into the gap field while editing it explains the gap once per run
    /// while hints are on.
    void logSelectingGapWidthTextFieldRelativeToView(QWidget *view);
    void showTemplateGapWidthHintRelativeToView(QWidget *view);
    void hintPopupViewControllerWillShowPopup(HintPopupViewController *controller) override;
    void setCloseHandler(std::function<void()> handler) { m_closeHandler = std::move(handler); }
    void blockUIActionsForDelay(double seconds);
    void enableAllEvents() { m_shouldBlockUIActions = false; }
    bool shouldBlockUIActions() const { return m_shouldBlockUIActions; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_closeHandler;
    std::unique_ptr<HintPopupViewController> m_currentHintPopover;
    bool m_shouldBlockUIActions = false;
    bool m_gapHintShown = false;
};

/// The new-project wizard: printed or tablet album, the album product (a catalogue product or
/// a custom size), the template library, the layout preference and the appearance defaults.
/// Finish asks where to save, writes the new project there and hands its path to the
/// delegate. Main thread.
class NewProjectWindowController final : public ShellWindowController,
                                         public AlbumSpecificationsProtocol,
                                         public CustomAlbumSpecificationsDelegate,
                                         public NewProjectApperanceBoxViewDelegate,
                                         public TICollectionViewDataSource,
                                         public TICollectionViewDelegate
{
public:
    struct Services
    {
        /// The catalogue (not owned); the shared one when null.
        AlbumSpecifications *albumSpecifications = nullptr;
        /// The installed libraries (not owned); the global manager when null.
        TemplatesManager *templatesManager = nullptr;
        /// Where to save the new project; none when the user cancelled. The standard one is
        /// the save panel, which refuses a project that is open.
        std::function<std::optional<QString>(QWidget *window)> chooseProjectPath;
        /// Brings back the start window (when no project is open).
        std::function<void()> showStartupWindow;
        std::function<bool()> isReleaseBuild;
        /// Whether the build offers custom album sizes.
        std::function<bool()> isCustomAlbumSupported;
    };

    NewProjectWindowController(Services services, NewProjectWindowDelegate *delegate);
    ~NewProjectWindowController() override;

    QWidget *window() override;
    /// Resets the wizard to the album step and shows it modally.
    void updateWindow() override;

    void customInit();
    void initializeViews();
    void showWindow();
    void updateStepLabel();
    void updateAppearanceBox();
    void updatePublishingDestination();
    void filtrateLibraries();
    qint32 customAlbumOrientatio() const;
    bool isCustomTabSelected() const;

    // Actions
    void onNextButton();
    void onBackButton();
    void okButtonPressed();
    void backButtonPressed();
    void onBtnIPadAlbum();
    void onBtnPrintAlbum();
    void segmentControlDidSelect(int segment);
    void onFinishButton();
    /// Builds and writes the project for a path the user chose; true when it was written and
    /// handed on. On a failure the wizard stays with its choices and says why.
    bool createProjectAtPath(const QString &path);
    /// Gives a fresh document the wizard's choices: the album specification, the libraries,
    /// their page orientation, the appearance defaults and the layout preference.
    void fillNewProjectDocument(FVProjectDocument &document);
    void libraryNotFoundShowAlertWithSpecifications(const QVariantMap &specification);

    // AlbumSpecificationsProtocol
    void selectedAlbumSpecification(bool selected) override;
    void backAlbumSpecification() override;
    void albumFormatUpdated() override;
    // CustomAlbumSpecificationsDelegate
    void customAlbumSpecificationsUpdated(bool valid) override;
    void notValidParameterWarningMessageWasShown() override;
    // NewProjectApperanceBoxViewDelegate
    void showAdjustmentAlertWithType(qint32 type) override;

    /// The text a library is listed with.
    static QString libraryTitle(const TemplateLibrary &library, bool releaseBuild);
    /// The ratio the custom size is checked with: width / height to four places (0 for no width).
    static double customRatio(const QSizeF &outputSize);
    static bool isCustomRatioAccepted(double ratio);

    NewProjectWindow *projectWindow() const { return m_window.get(); }
    int currentStep() const;
    void selectStep(int step);
    QString currentStepTitle() const { return m_currentStepTitle; }
    qint32 libPageOrientations() const { return m_libPageOrientations; }
    const QList<TemplateLibraryPtr> &arrayLibraries() const { return m_arrayLibraries; }
    const QList<TemplateLibraryPtr> &arrayChosenLibraries() const { return m_arrayChosenLibraries; }
    AlbumSpecificationsView *albumSpecificationsView() const { return m_albumSpecificationsView; }
    CustomAlbumSpecificationView *customAlbumSpecificationsView() const
    {
        return m_customAlbumSpecificationsView;
    }
    NewProjectApperanceBoxView *newProjectApperanceBoxView() const
    {
        return m_newProjectApperanceBoxView;
    }
    QTabWidget *albumSpecificationsTabView() const { return m_albumSpecificationsTabView; }
    QPushButton *printAlbumButton() const { return m_printAlbumButton; }
    QPushButton *iPadAlbumButton() const { return m_iPadAlbumButton; }
    QPushButton *btnStartProject() const { return m_btnStartProject; }
    QPushButton *albumSpecificationsOkButton() const { return m_albumSpecificationsOkButton; }
    QPushButton *albumSpecificationsBackButton() const { return m_albumSpecificationsBackButton; }
    QPushButton *finishButton() const { return m_finishButton; }
    QPushButton *stepBackButton() const { return m_stepBackButton; }
    QButtonGroup *templatesPickingParamsSegmentControl() const
    {
        return m_templatesPickingParamsSegmentControl;
    }
    /// The library cards; a card chosen by click is the new project's library.
    NewProjectWindowLibrariesCollectionView *librariesList() const { return m_librariesList; }

    // The library cards' source and delegate.
    quint64 numberOfCellsInCollectionView(TICollectionView *collectionView) override;
    QSizeF sizeForCellsInCollectionView(TICollectionView *collectionView) override;
    TICollectionViewCell *collectionViewCellForIndex(TICollectionView *collectionView,
                                                     quint64 index) override;
    void collectionViewDidSelectCellAtIndexes(TICollectionView *collectionView,
                                              const IndexSet &indexes) override;

private:
    void buildWindow();
    bool hasLibraries(qint32 orientation) const;
    void fillLibrariesList();
    void onChosenLibraryChanged();
    TemplatesManager &templates() const;
    AlbumSpecifications &catalogue() const;
    std::optional<QString> chooseProjectPath();

    Services m_services;
    NewProjectWindowDelegate *m_delegate = nullptr; // not owned
    std::unique_ptr<NewProjectWindow> m_window;
    QStackedWidget *m_stepsTabView = nullptr;
    QTabWidget *m_albumSpecificationsTabView = nullptr;
    QWidget *m_customTab = nullptr;
    QLabel *m_stepTitleLabel = nullptr;
    QPushButton *m_iPadAlbumButton = nullptr;
    QPushButton *m_printAlbumButton = nullptr;
    QPushButton *m_btnStartProject = nullptr;
    QPushButton *m_albumSpecificationsBackButton = nullptr;
    QPushButton *m_albumSpecificationsOkButton = nullptr;
    QPushButton *m_stepBackButton = nullptr;
    QPushButton *m_finishButton = nullptr;
    QButtonGroup *m_templatesPickingParamsSegmentControl = nullptr;
    QLabel *m_templatePickingParamsImage = nullptr;
    NewProjectWindowLibrariesCollectionView *m_librariesList = nullptr;
    AlbumSpecificationsView *m_albumSpecificationsView = nullptr;
    CustomAlbumSpecificationView *m_customAlbumSpecificationsView = nullptr;
    NewProjectApperanceBoxView *m_newProjectApperanceBoxView = nullptr;
    qint32 m_libPageOrientations = 0;
    QList<TemplateLibraryPtr> m_arrayLibraries;
    QList<TemplateLibraryPtr> m_arrayChosenLibraries;
    QString m_currentStepTitle;
    bool m_isNotValidParameterWarningDealogWasShown = false;
    bool m_fillingLibraries = false;
};
