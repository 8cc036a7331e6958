#pragma once
#include "../FakePanels.h"

#include <RecordingAlertService.h>
#include <TestEnvironment.h>

#include <document/FVProjectDocument.h>
#include <projectwindow/FVProjectWindow.h>

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ImageBrowserView;
class ImageResource;

/// One image of a test project: what the browser filters and sorts by.
struct BrowserTestImage
{
    QString uuid;
    QString name;
    qint64 rating = 0;
    qint64 label = 0;
    QString category = {};
    QDateTime created = {};
    QDateTime modified = {};
    /// Placed in the album (on the first spread).
    bool placed = false;
    /// The original file is written (else the image counts as missing).
    bool original = true;
};

/// A project of the given images, in a private settings folder; originals and their small
/// cached versions are pictures made here.
class BrowserProject
{
public:
    BrowserProject();
    void add(const BrowserTestImage &image);
    /// Places the images marked placed on one spread and clears the undo stack.
    void finish();
    ImageResource *image(const QString &uuid) const;
    QString photoFolder() const;
    /// A picture of `size` with a hue of its own for `index`.
    static QImage photo(int index, const QSize &size);

    ScopedFolvaraHome home;
    FVProjectDocument document;
    QStringList placed;
    int count = 0;
};

/// The project in a real project window whose image browser is the real panel (the other
/// panels are the recording fakes), with alerts recorded instead of shown.
class BrowserWindow
{
public:
    explicit BrowserWindow(BrowserProject &project);
    ~BrowserWindow();
    void open(const QSize &size = QSize(1280, 900));
    ImageBrowserView *browser() const;

    BrowserProject &project;
    RecordingAlertService alerts;
    FakePanels panels;
    std::unique_ptr<FVProjectWindow> window;
};

/// The localised texts of the alerts recorded so far, by their message.
QStringList alertMessages(const RecordingAlertService &alerts);
