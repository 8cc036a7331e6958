#pragma once
#include <document/FVProjectDocument.h>
#include <document/ProjectDocumentApplication.h>
#include <document/ProjectDocumentWindow.h>

#include <images/ImageResource.h>

#include <TestFiles.h>

#include <QByteArray>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>

// GoogleTest finds this overload through the namespace of QString and uses it to print failed
// comparisons as readable text. It is inline because several test files include this header.
inline void PrintTo(const QString &text, std::ostream *stream)
{
    *stream << '"' << text.toStdString() << '"';
}

/// The project window: answers what the document asks and records what it is told.
class RecordingProjectWindow final : public QObject, public ProjectDocumentWindow
{
public:
    // The address under which the window posts its notifications, see postWillClose().
    QObject *windowObject() override { return this; }
    void setDocument(FVProjectDocument *document) override;
    void customInit() override { calls.append(QStringLiteral("customInit")); }
    void becomeKeyWindow() override { calls.append(QStringLiteral("becomeKeyWindow")); }
    void makeKeyAndOrderFront() override { calls.append(QStringLiteral("makeKeyAndOrderFront")); }
    void restoreProjectSettings() override
    {
        calls.append(QStringLiteral("restoreProjectSettings"));
    }
    void fromXMLElement(const XMLElement &windowParams) override;
    void adjustContextViewFrame() override
    {
        calls.append(QStringLiteral("adjustContextViewFrame"));
    }
    void updateSubviews() override { calls.append(QStringLiteral("updateSubviews")); }
    void updateImageForUUID(const QString &uuid) override
    {
        // The identifier is part of the entry, so a test can check which image was updated and not
        // only that one was.
        calls.append(QStringLiteral("updateImageForUUID ") + uuid);
    }
    void updateProjectInfo() override { calls.append(QStringLiteral("updateProjectInfo")); }
    void updateProofingContextViews() override
    {
        calls.append(QStringLiteral("updateProofingContextViews"));
    }
    void cashProjectSettings() override { calls.append(QStringLiteral("cashProjectSettings")); }
    bool saveDesignerChanges(FVError *) override
    {
        calls.append(QStringLiteral("saveDesignerChanges"));
        // Reports success and leaves the error argument untouched. The entry in `calls` shows
        // whether the document asked for the save at all.
        return true;
    }
    bool isExportToCloudProofingActive() const override { return exportingToProofing; }
    bool isPickingTemplateMode() const override { return pickingTemplate; }
    bool needDisableUndoRedoCommand() const override { return designerDisablesUndo; }
    qint64 projectEditingTime() const override { return editingSeconds; }
    // The document can write this field as well as read it, which lets a test see when the
    // document resets the window's count.
    void setProjectEditingTime(qint64 seconds) override { editingSeconds = seconds; }

    // This and the next few overrides leave no entry in `calls`, so a test that compares the whole
    // list will not notice them.
    void updateStatusArea() override {}
    void updateTimelineView() override {}
    qint64 activeSpreadIndex() const override { return 0; }
    void scrollSpreadsViewToSpreadIndex(qint64, bool) override {}
    bool isDesignerViewMode() const override { return designerOpen; }
    bool isUserCustomiseGhostSpread() const override { return false; }
    void updateSpreadsView() override { calls.append(QStringLiteral("updateSpreadsView")); }
    bool deselectAllTimelineElements() override
    {
        calls.append(QStringLiteral("deselectAllTimelineElements"));
        // Tells the document that nothing was deselected.
        return false;
    }
    QSizeF sizeForPasteboardTextFrame(const DVTextFrame &) const override { return QSizeF(); }

    /// Posts the will-close notification as the window.
    void postWillClose();

    // Holds the calls in the order they came. Tests often compare the complete list, so a new
    // entry in any override can break them. Clear it between two steps of one test.
    QStringList calls;
    bool pickingTemplate = false;
    bool designerOpen = false;
    bool designerDisablesUndo = false;
    bool exportingToProofing = false;
    qint64 editingSeconds = 0;
};

/// The application: counts the start windows asked for. Installed for its lifetime.
class RecordingApplication final : public ProjectDocumentApplication
{
public:
    // Only one instance should exist at a time: the destructor sets the shared application to null
    // and does not bring back an earlier one. Declare it before the documents of a test, so that
    // it outlives them.
    RecordingApplication() { setShared(this); }
    ~RecordingApplication() override { setShared(nullptr); }
    void showStartupWindow() override { ++startupWindows; }
    void closeStartupWindow() override { ++closedStartupWindows; }
    bool useBinaryDocumentFormat() const override { return binaryFormat; }
    bool saveDocumentAsThroughPanel(FVProjectDocument &) override
    {
        ++saveAsPanels;
        // Answers as if the panel did not save, so the document stays without a new file; the
        // counter shows that the panel was requested.
        return false;
    }
    int saveAsPanels = 0;
    int startupWindows = 0;
    int closedStartupWindows = 0;
    bool binaryFormat = false;
};

namespace DocumentTest {

/// Decrypted with the project password; std::nullopt when it does not open.
std::optional<QByteArray> plaintextOf(const QByteArray &file);
/// The tree parsed from a project file's bytes.
nlohmann::json treeOf(const QByteArray &file);
/// A project file holding `text`, encrypted with `password` (the project password by default).
QByteArray containerOf(const QByteArray &text, const QString &password = QString());
// Dumps the tree to text and encrypts it with the project password; this form takes no other
// password.
QByteArray containerOf(const nlohmann::json &tree);
using ::readFile;
using ::writeFile;
/// An image record as an import makes it, with a size, a category and EXIF data.
ImageResourcePtr makeImage(const QString &uuid, const QString &path, const QSizeF &size);

} // namespace DocumentTest
