#pragma once
#include "InspectorTestSupport.h"

#include "../ProjectWindowTestSupport.h"

#include <projectwindow/inspector/RightPanelSuperview.h>

#include <QTemporaryDir>
#include <QVariantMap>

class PreviewSuperview;

namespace InspectorTest {

/// A filled project (three spreads of three images, two images not placed) whose first
/// `realImages` images and the first image not placed are photographs written by the test (with their versions and metadata
/// read by ExifTool); the others have no original file. The window has fake panels except the
/// real inspector, which acts through recording window actions.
class InspectorWindowFixture
{
public:
    explicit InspectorWindowFixture(int realImages = 4, bool openWindow = true);
    ~InspectorWindowFixture();

    void open(const QSize &size = QSize(1280, 900));
    AlbumManager *album() const;
    PreviewSuperview *preview() const;
    TimelineElementPtr element(qint64 index) const;
    ImageResourcePtr image(const QString &uuid) const;

    /// The user information a timeline posts for one element (its frames in its spread's
    /// fitted, bleed and original layouts).
    QVariantMap timelineSelection(qint64 index) const;
    /// What the image browser posts for one image.
    QVariantMap browserSelection(const QString &imageUUID) const;
    void post(const QVariantMap &info) const;
    /// Turns the event loop until the inspector's preview has its picture.
    bool waitForPreviewPicture() const;

    QTemporaryDir photos;
    WindowFixture window;
    RecordingInspectorActions actions;
    /// The panel's parts; set before open() (the constructor opens with the stand-ins).
    InspectorPanelParts parts;
    RightPanelSuperview *inspector = nullptr;
};

} // namespace InspectorTest
