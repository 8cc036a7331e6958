/*
 * Holds the archive code shared by the designer objects and the table that maps archived class
 * names to the factories that rebuild them. Subclasses call the base encoder before writing their
 * own keys, and their decoding constructors start with the matching base decoder. The key names in
 * those two functions must stay in step, or archived objects lose the field concerned.
 */
#include "DVObject.h"

#include "DVFrame.h"
#include "DVImageFrame.h"
#include "DVStaticGuide.h"
#include "DVTextFrame.h"

#include <foundation/ArchivedColor.h>
#include <foundation/ArchivedFont.h>
#include <templates/LayoutFrame.h>

DVObject::DVObject(KeyedUnarchiver &coder)
{
    decodeBaseKeys(coder);
}

QString DVObject::description() const
{
    return GeometryText::fromRect(frame());
}

QStringList DVObject::archiveClassHierarchy() const
{
    return {QString::fromLatin1(kArchiveClassName), QStringLiteral("NSObject")};
}

// Lists the class names from the most derived to the root. It puts exactly one name above the
// base, so a class deeper in the tree needs its own list.
QStringList DVObject::subclassHierarchy(const char *className)
{
    return {QString::fromLatin1(className), QString::fromLatin1(kArchiveClassName),
            QStringLiteral("NSObject")};
}

void DVObject::encodeWithCoder(KeyedArchiver &coder) const
{
    // The virtual getter is used instead of the field, so an image frame archives the rectangle of
    // its layout frame.
    const QRectF rect = frame();
    if (!m_uuid.isNull())
        coder.encodeString(QStringLiteral("uuid"), m_uuid);
    coder.encodeFloat(QStringLiteral("frame_x"), static_cast<float>(rect.x()));
    coder.encodeFloat(QStringLiteral("frame_y"), static_cast<float>(rect.y()));
    coder.encodeFloat(QStringLiteral("frame_width"), static_cast<float>(rect.width()));
    coder.encodeFloat(QStringLiteral("frame_height"), static_cast<float>(rect.height()));
    coder.encodeFloat(QStringLiteral("rotateAngle"), static_cast<float>(m_rotateAngle));
    coder.encodeInt64(QStringLiteral("index"), index());
}

void DVObject::decodeBaseKeys(KeyedUnarchiver &coder)
{
    if (coder.containsValue(QStringLiteral("uuid")))
        m_uuid = coder.decodeString(QStringLiteral("uuid"));
    // Reals return from single precision widened to double, so 0.1 comes back as about
    // 0.1000000015; exact comparison with the value before archiving can fail.
    const auto component = [&coder](const char *key) {
        return static_cast<double>(coder.decodeFloat(QString::fromLatin1(key)));
    };
    m_frame = QRectF(component("frame_x"), component("frame_y"), component("frame_width"),
                     component("frame_height"));
    m_rotateAngle = component("rotateAngle");
    m_index = coder.decodeInt64(QStringLiteral("index"));
}

ArchiveFactory DVObject::archiveFactory()
{
    return
        [](KeyedUnarchiver &coder) -> ArchivablePtr { return std::make_shared<DVObject>(coder); };
}

ArchiveClassList DVObject::archiveClassList()
{
    // Each entry pairs the name a class writes into the archive with its own factory; a new
    // archivable designer class needs an entry here too.
    return {
        {QString::fromLatin1(kArchiveClassName), archiveFactory()},
        {QString::fromLatin1(DVFrame::kArchiveClassName), DVFrame::archiveFactory()},
        {QString::fromLatin1(DVImageFrame::kArchiveClassName), DVImageFrame::archiveFactory()},
        {QString::fromLatin1(DVStaticGuide::kArchiveClassName), DVStaticGuide::archiveFactory()},
        {QString::fromLatin1(DVTextFrame::kArchiveClassName), DVTextFrame::archiveFactory()},
        {QString::fromLatin1(LayoutFrame::kArchiveClassName), LayoutFrame::archiveFactory()},
        {QString::fromLatin1(ArchivedColor::kArchiveClassName), ArchivedColor::archiveFactory()},
        {QString::fromLatin1(ArchivedFont::kArchiveClassName), ArchivedFont::archiveFactory()},
    };
}
