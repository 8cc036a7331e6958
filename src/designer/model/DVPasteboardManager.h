#pragma once
#include <clipboard/PasteboardContainer.h>
#include <designer/objects/DVObject.h>

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class DVManager;

/// Cut, copy, copy of file names and paste of the designer's objects. Two pasteboards: the
/// program's named board "copyCutPastePasteboard" (a payload after copy and cut, text after copy
/// of file names) and the system clipboard (the copied images' files and their names, for other
/// programs). A paste reads only a payload that passes the checked decoder; the window then
/// verifies it (missing files, images of another project) before anything is made. Each paste
/// is one undo step. Main thread only.
class DVPasteboardManager
{
public:
    /// Most text frames one paste makes; a payload of more makes nothing. The image frames are
    /// held to the layout's own limit.
    static constexpr qsizetype kMaxPastedTextFrames = 100;

    /// `designerManager` (not owned) owns this manager.
    explicit DVPasteboardManager(DVManager *designerManager);

    DVManager *designerManager() const { return m_designerManager; }
    void setDesignerManager(DVManager *designerManager) { m_designerManager = designerManager; }

    /// Copy, then the selection tool removes the selection (its own undo step).
    void processCutSelection();
    /// The selected images' file names (no extension, in file-browser order, joined by ",") to
    /// both pasteboards.
    void processCopyFilenamesSelection();
    /// The selection as a payload (rectangles relative to its bounding box, without bleed) to
    /// the named board, the image files to the system clipboard. Records no undo.
    void processCopySelection();
    /// Verifies the named board's payload through the window and pastes it around the visible
    /// centre; nothing when the board holds no payload.
    void processPaste();

    void writeToLocalPasteboardFromattedData(const QByteArray &data);
    /// The files and, once they are written, their names (joined by "\n") as plain text, tab
    /// separated text and HTML; an empty list leaves the clipboard as it was.
    void writeToGeneralPasteboardFormattedURLs(const QList<QUrl> &urls);
    void writeFilenamesToGeneralPasteboard(const QString &filenames);
    void writeFilenamesToLocalPasteboard(const QString &filenames);

    /// The pasted objects for the container around `point` (template units): the new image
    /// frames; empty for a container copied outside the designer (the drop manager makes those);
    /// none when the frame limit refuses or the payload holds more than kMaxPastedTextFrames
    /// text frames. A frame larger than the editable area is scaled down to fit it, keeping its
    /// proportions, before it is moved inside.
    std::optional<QList<DVObjectPtr>> createFramesWithPasteboardContainer(
        const PasteboardContainer &container, const QPointF &point);

    /// Undo and redo of a paste: each registers the other with the same objects.
    void addFrames(const QList<DVObjectPtr> &objects);
    void removeFrames(const QList<DVObjectPtr> &objects);

private:
    void pasteVerifiedContainer(const PasteboardContainer &container);

    DVManager *m_designerManager = nullptr; // not owned
    // Lets a verification that finishes after the designer closed find this manager gone.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};
