// Story texts: the mat identifiers of spreads and the frame identifiers of graphic frames.
#include "IDMLDocument.h"

#include "IDMLXml_p.h"

#include <platform/Log.h>

// Looks up story texts in the package and uses them as identifiers. parseStoryWithId is the common
// step: it vets the identifier with isAcceptableStoryId, builds the part name from it and reads
// that part through parsePart. searchMatIdAtElement calls it in search mode, where one range
// containing a prefix or suffix is wanted, while setCorrectFrameIDFromTextFrames calls it in
// forced mode, where the whole text becomes a rectangle's "frameID". A malformed story part
// refuses the whole package through parsePart, so the outcome also rests on m_refusalReason, not
// just on the returned value.
bool IDMLDocument::isAcceptableStoryId(const QString &storyId)
{
    if (storyId.isEmpty() || storyId.contains(QLatin1Char('/'))
        || storyId.contains(QLatin1Char('\\')) || storyId.contains(QLatin1String("..")))
        return false;
    // Control characters are turned away too, so the identifier can go into a part name and a log
    // line as plain text.
    for (const QChar c : storyId) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

std::optional<QString> IDMLDocument::parseStoryWithId(const QString &storyId,
                                                      const QString &prefix,
                                                      const QString &suffix,
                                                      bool addContentForsed)
{
    if (!isAcceptableStoryId(storyId)) {
        // An empty identifier is passed over silently; only a non-empty one that fails the check
        // is logged.
        if (!storyId.isEmpty())
            FV_LOG(QStringLiteral("%1: the story identifier \"%2\" names no story of the package")
                       .arg(m_filePath, storyId));
        return std::nullopt;
    }
    const QString partName = QStringLiteral("Stories/Story_%1.xml").arg(storyId);
    if (!m_package.contains(partName))
        return std::nullopt;
    const std::unique_ptr<IDMLXml::Document> xml = parsePart(partName);
    xmlNode *story = xml ? IDMLXml::firstChild(xml->root(), "Story") : nullptr;
    // A story part that yields no Story element gives an empty text in forced mode but no result
    // in search mode.
    if (!story)
        return addContentForsed ? std::optional<QString>(QString()) : std::nullopt;

    QString collected;
    for (xmlNode *paragraph : IDMLXml::children(story, "ParagraphStyleRange")) {
        for (xmlNode *range : IDMLXml::children(paragraph, "CharacterStyleRange")) {
            const std::vector<xmlNode *> contents = IDMLXml::children(range, "Content");
            // Search mode looks only at the first Content of each range and returns that text
            // whole, not just the matching piece. With prefix and suffix both empty nothing can
            // match, so the result is std::nullopt.
            if (!addContentForsed) {
                const QString text = contents.empty() ? QString() : IDMLXml::text(contents.front());
                if ((!prefix.isEmpty() && text.contains(prefix, Qt::CaseInsensitive))
                    || (!suffix.isEmpty() && text.contains(suffix, Qt::CaseInsensitive)))
                    return text;
                continue;
            }
            QStringList texts;
            for (xmlNode *content : contents)
                texts.append(IDMLXml::text(content));
            const QString text = texts.join(QLatin1Char(' '));
            // Contents, ranges and paragraphs are all joined by one space: a range holding "a" and
            // "b" followed by one holding "c" gives "a b c". Empty ranges at the start add no
            // leading space.
            if (collected.isEmpty())
                collected = text;
            else
                collected += QLatin1Char(' ') + text;
        }
    }
    if (addContentForsed)
        return collected;
    return std::nullopt;
}

std::optional<QString> IDMLDocument::searchMatIdAtElement(xmlNode *element, const QString &prefix,
                                                          const QString &suffix)
{
    for (xmlNode *textFrame : IDMLXml::children(element, "TextFrame")) {
        const std::optional<QString> found = parseStoryWithId(
            IDMLXml::attributeText(textFrame, "ParentStory"), prefix, suffix, false);
        if (found)
            return found;
    }
    return std::nullopt;
}

void IDMLDocument::setCorrectFrameIDFromTextFrames(const QList<QVariantMap> &textFrames,
                                                   QList<QVariantMap> &rects)
{
    const QString bounds = QStringLiteral("bounds");
    for (QVariantMap &rect : rects) {
        const QRectF r = rect.value(bounds).toRectF();
        for (const QVariantMap &textFrame : textFrames) {
            const QRectF t = textFrame.value(bounds).toRectF();
            // Half the text frame's height is the tolerance on both axes, so a text frame 20 high
            // may be off by 10 points in x and in y. With height 0 only exact coincidence matches.
            const double tolerance = t.height() / 2;
            const double rx = r.x() + r.width() / 2;
            const double ry = r.y() + r.height() / 2;
            const double tx = t.x() + t.width() / 2;
            const double ty = t.y() + t.height() / 2;
            const bool centred = tx >= rx - tolerance && tx <= rx + tolerance
                                 && ty >= ry - tolerance && ty <= ry + tolerance;
            const bool cornered = t.x() >= r.x() - tolerance && t.x() <= r.x() + tolerance
                                  && t.y() >= r.y() - tolerance && t.y() <= r.y() + tolerance;
            // Either the centres or the origins must agree, which also accepts a small text frame
            // placed at the corner of a large rectangle.
            if (!centred && !cornered)
                continue;
            const std::optional<QString> text = parseStoryWithId(
                textFrame.value(QStringLiteral("ParentID")).toString(), QString(), QString(), true);
            // The loop goes on after a match, so the last matching text frame decides: its text
            // replaces an earlier one, and if its story can't be read the "frameID" is removed.
            if (text)
                rect.insert(QStringLiteral("frameID"), *text);
            else
                rect.remove(QStringLiteral("frameID"));
        }
    }
}
