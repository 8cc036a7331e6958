#pragma once
// A project made from the shipped "Landscape" library with spreads of a few images each, in a
// real project window with the real spreads panel and template picker.
#include <document/FVProjectDocument.h>
#include <projectwindow/ProjectWindowPanels.h>

#include <TestEnvironment.h>

#include <QImage>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>

class FVProjectWindow;
class SpreadView;
class SpreadsCollectionView;
class SpreadsView;
class TemplatePickerView;

class SpreadsTestProject
{
public:
    /// Spreads by image count; every fourth image is portrait.
    explicit SpreadsTestProject(const QList<int> &spreadImageCounts = {2, 3, 2, 4, 3},
                                const QString &photoPrefix = QStringLiteral("IMG_"));
    /// The same over another album specification and shipped library.
    SpreadsTestProject(const QVariantMap &specification, const QString &library,
                       const QList<int> &spreadImageCounts, const QString &photoPrefix);
    ~SpreadsTestProject();

    void openWindow(const QSize &size = QSize(1500, 760));
    /// With other real or recording panels beside the real spreads panel and picker.
    void openWindow(const QSize &size, ProjectWindowPanels panels);
    SpreadView *cell(qint64 index) const;
    SpreadsCollectionView *list() const;
    /// The centre of a spread's bar, in the list's coordinates (the bar is shown first).
    QPoint barCentre(qint64 index) const;
    /// The centre of image frame `frame` of a spread, in the list's coordinates.
    QPoint frameCentre(qint64 index, qint64 frame) const;
    QStringList spreadUUIDs(qint64 index) const;
    QString photoPath(int number) const;

    ScopedFolvaraHome home;
    FVProjectDocument document;
    std::unique_ptr<FVProjectWindow> window;
    SpreadsView *panel = nullptr;
    TemplatePickerView *picker = nullptr;

private:
    void addPhotosAndSpreads(const QList<int> &spreadImageCounts);

    QString m_photoPrefix;
};

/// A shown, laid-out project window for the document with the real spreads panel (and, when
/// asked, the real template picker).
std::unique_ptr<FVProjectWindow> openSpreadsProjectWindow(FVProjectDocument &document,
                                                          const QSize &size, bool withPicker);
/// The same with the other panels given (the spreads panel and the picker are the real ones).
std::unique_ptr<FVProjectWindow> openSpreadsProjectWindow(FVProjectDocument &document,
                                                          const QSize &size,
                                                          ProjectWindowPanels panels);

/// Saves a screenshot under test-output/<folder>/ with the density in its name.
void keepSpreadsScreenshot(const QImage &image, const QString &folder, const QString &name);
/// Paints the window and waits until the photos its cells asked for have arrived.
void settleSpreadsPictures(FVProjectDocument &document, QWidget *window);
