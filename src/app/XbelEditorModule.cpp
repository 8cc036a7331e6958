// The XBEL module: the desktop's recently-used list as an XML document (Qt XML), behind
// XbelEditor.h. It links no library of the program's.
#include "XbelEditor.h"

#include <QDomDocument>

#include <algorithm>
#include <limits>

namespace {

constexpr const char *kBookmarkNamespace = "http://www.freedesktop.org/standards/desktop-bookmarks";
constexpr const char *kMimeNamespace = "http://www.freedesktop.org/standards/shared-mime-info";
constexpr const char *kMetadataOwner = "http://freedesktop.org";

QDomElement childOrNew(QDomDocument &document, QDomElement &parent, const QString &tagName)
{
    QDomElement child = parent.firstChildElement(tagName);
    if (child.isNull()) {
        child = document.createElement(tagName);
        parent.appendChild(child);
    }
    return child;
}

/// The first child `tagName` of `parent` whose `attribute` is `value`; a null element when none.
QDomElement childWith(const QDomElement &parent, const QString &tagName, const QString &attribute,
                      const QString &value)
{
    for (QDomElement child = parent.firstChildElement(tagName); !child.isNull();
         child = child.nextSiblingElement(tagName)) {
        if (child.attribute(attribute) == value)
            return child;
    }
    return {};
}

/// The freedesktop metadata of a bookmark; a null element when it has none.
QDomElement findMetadata(const QDomElement &bookmark)
{
    return childWith(bookmark.firstChildElement(QStringLiteral("info")), QStringLiteral("metadata"),
                     QStringLiteral("owner"), QString::fromLatin1(kMetadataOwner));
}

/// The freedesktop metadata of a bookmark, made when missing.
QDomElement metadataOf(QDomDocument &document, QDomElement &bookmark)
{
    const QDomElement found = findMetadata(bookmark);
    if (!found.isNull())
        return found;
    QDomElement info = childOrNew(document, bookmark, QStringLiteral("info"));
    QDomElement metadata = document.createElement(QStringLiteral("metadata"));
    metadata.setAttribute(QStringLiteral("owner"), QString::fromLatin1(kMetadataOwner));
    info.appendChild(metadata);
    return metadata;
}

/// The list in `bytes`; a new one when there are none, false when they are not a list we can
/// change safely.
bool readDocument(const QByteArray &bytes, QDomDocument *document)
{
    if (bytes.isEmpty()) {
        QDomElement root = document->createElement(QStringLiteral("xbel"));
        root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        root.setAttribute(QStringLiteral("xmlns:bookmark"),
                          QString::fromLatin1(kBookmarkNamespace));
        root.setAttribute(QStringLiteral("xmlns:mime"), QString::fromLatin1(kMimeNamespace));
        document->appendChild(document->createProcessingInstruction(
            QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
        document->appendChild(root);
        return true;
    }
    return document->setContent(bytes)
           && document->documentElement().tagName() == QLatin1String("xbel");
}

class DomXbelEditor final : public XbelEditor
{
public:
    Result addFile(QByteArray &bytes, const QString &href, const QString &mimeType,
                   const QString &applicationName, const QString &exec,
                   const QString &stamp) override
    {
        QDomDocument document;
        if (!readDocument(bytes, &document))
            return Result::Unreadable;
        QDomElement root = document.documentElement();
        QDomElement bookmark =
            childWith(root, QStringLiteral("bookmark"), QStringLiteral("href"), href);
        if (bookmark.isNull()) {
            bookmark = document.createElement(QStringLiteral("bookmark"));
            bookmark.setAttribute(QStringLiteral("href"), href);
            bookmark.setAttribute(QStringLiteral("added"), stamp);
            root.appendChild(bookmark);
        }
        bookmark.setAttribute(QStringLiteral("modified"), stamp);
        bookmark.setAttribute(QStringLiteral("visited"), stamp);

        QDomElement metadata = metadataOf(document, bookmark);
        QDomElement mime = childOrNew(document, metadata, QStringLiteral("mime:mime-type"));
        mime.setAttribute(QStringLiteral("type"), mimeType);
        QDomElement applications =
            childOrNew(document, metadata, QStringLiteral("bookmark:applications"));
        QDomElement application = childWith(applications, QStringLiteral("bookmark:application"),
                                            QStringLiteral("name"), applicationName);
        if (application.isNull()) {
            application = document.createElement(QStringLiteral("bookmark:application"));
            application.setAttribute(QStringLiteral("name"), applicationName);
            applications.appendChild(application);
        }
        // Another program may have written any number: the count saturates where the
        // desktop's readers (a C int) end.
        const qint64 count = application.attribute(QStringLiteral("count")).toLongLong();
        const qint64 next = std::clamp<qint64>(count, 0, std::numeric_limits<int>::max() - 1) + 1;
        application.setAttribute(QStringLiteral("exec"), exec);
        application.setAttribute(QStringLiteral("modified"), stamp);
        application.setAttribute(QStringLiteral("count"), QString::number(next));
        bytes = document.toByteArray(2);
        return Result::Changed;
    }

    Result removeApplicationEntries(QByteArray &bytes, const QString &applicationName) override
    {
        QDomDocument document;
        if (bytes.isEmpty() || !readDocument(bytes, &document))
            return bytes.isEmpty() ? Result::Unchanged : Result::Unreadable;
        QDomElement root = document.documentElement();
        bool changed = false;
        QDomElement bookmark = root.firstChildElement(QStringLiteral("bookmark"));
        while (!bookmark.isNull()) {
            const QDomElement next = bookmark.nextSiblingElement(QStringLiteral("bookmark"));
            QDomElement applications =
                findMetadata(bookmark).firstChildElement(QStringLiteral("bookmark:applications"));
            bool removedHere = false;
            bool others = false;
            QDomElement application =
                applications.firstChildElement(QStringLiteral("bookmark:application"));
            while (!application.isNull()) {
                const QDomElement nextApplication =
                    application.nextSiblingElement(QStringLiteral("bookmark:application"));
                if (application.attribute(QStringLiteral("name")) == applicationName) {
                    applications.removeChild(application);
                    removedHere = true;
                } else {
                    others = true;
                }
                application = nextApplication;
            }
            if (removedHere && !others)
                root.removeChild(bookmark);
            changed = changed || removedHere;
            bookmark = next;
        }
        if (!changed)
            return Result::Unchanged;
        bytes = document.toByteArray(2);
        return Result::Changed;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) XbelEditor *folvaraXbelEditor()
{
    static DomXbelEditor editor;
    return &editor;
}
