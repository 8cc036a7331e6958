/*
 * Checks the archived form of a text frame from both ends: which keys and kinds are written, and
 * which values decodedDesignerObject gives back. One test sets nearly everything a frame can hold,
 * another leaves font and colour out. The last writes an archive by hand through RawArchiveObject,
 * so that decoding meets an object of the wrong class. Stored data depends on these keys, so a
 * mismatch with kTextFrameKeys means that the format has changed.
 */
#include "DesignerObjectsTestSupport.h"

#include <designer/objects/DVStaticGuide.h>
#include <designer/objects/DVTextFrame.h>

#include <foundation/ArchivedColor.h>
#include <foundation/ArchivedFont.h>

#include <ArchiveInspection.h>

#include <gtest/gtest.h>

namespace {

// These keys reach stored data (spreads, undo snapshots, album versions, older projects).
const ArchivedKinds kTextFrameKeys = withBaseKeys({
    {"textFont", "reference"},
    {"colorOfText", "reference"},
    {"textFontSize", "real"},
    {"textFontKerling", "integer"},
    {"text", "reference"},
    {"additionalFontScale", "real"},
    {"isItalic", "bool"},
    {"isBold", "bool"},
    {"isUnderlined", "bool"},
});

} // namespace

TEST(DVTextFrameArchiveTest, ArchiveHoldsTheStoredKeysAndReadsBackInSinglePrecision)
{
    DVTextFrame frame;
    frame.setUuid(QStringLiteral("TEXT-7"));
    // None of these four numbers has an exact float form, so a round trip that kept doubles would
    // fail the comparison with single() further down.
    frame.setFrame(QRectF(0.1, 20.2, 300.3, 40.4));
    frame.setRotateAngle(0.3);
    frame.setIndex(6);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSizeF(27.3);
    frame.setTextFont(font);
    // Differs from the family of the font set just before, so the read shows which of the two
    // names came back.
    frame.setFontName(QStringLiteral("Given Family"));
    frame.setColorOfText(QColor(255, 0, 128));
    frame.setTextFontSize(12.3);
    frame.setTextFontKerling(-150);
    frame.setText(QStringLiteral("Linha um\nLinha dois"));
    frame.setAdditionalFontScale(0.421875 * 1.1);
    frame.setIsItalic(true);
    frame.setIsUnderlined(true);
    // Has no key in kTextFrameKeys; the decoded frame must come back unselected.
    frame.setSelected(true);

    const QByteArray archive = KeyedArchiver::archivedData(frame);
    const auto objects = archivedObjectsByClass(archive).value(QStringLiteral("DVTextFrame"));
    ASSERT_EQ(objects.size(), 1);
    // Compares the whole map, so a key that is added, dropped or stored as another kind fails.
    // isBold is part of it although this frame never sets it: a false flag is written too.
    EXPECT_EQ(objects.first(), kTextFrameKeys);
    EXPECT_EQ(archivedObjectsByClass(archive).value(QStringLiteral("NSFont")).size(), 1);
    EXPECT_EQ(archivedObjectsByClass(archive).value(QStringLiteral("NSColor")).size(), 1);

    const auto read = decodedDesignerObject<DVTextFrame>(archive);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->uuid(), QStringLiteral("TEXT-7"));
    EXPECT_EQ(read->frame(), QRectF(single(0.1), single(20.2), single(300.3), single(40.4)));
    EXPECT_EQ(read->rotateAngle(), single(0.3));
    EXPECT_EQ(read->index(), 6);
    // The family name is not archived: it is the archived font's family.
    EXPECT_EQ(read->fontName(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(read->textFont().family(), QStringLiteral("DejaVu Serif"));
    // Compared without single(): the archived font keeps its size in double precision, unlike the
    // frame's own textFontSize.
    EXPECT_EQ(read->textFont().pointSizeF(), 27.3);
    EXPECT_EQ(read->colorOfText(), QColor(255, 0, 128));
    EXPECT_EQ(read->textFontSize(), single(12.3));
    // Proves that 12.3 really changes when narrowed to float, so the check before it cannot pass
    // on an unrounded value.
    EXPECT_NE(read->textFontSize(), 12.3);
    EXPECT_EQ(read->textFontKerling(), -150);
    EXPECT_EQ(read->text(), QStringLiteral("Linha um\nLinha dois"));
    EXPECT_EQ(read->additionalFontScale(), single(0.421875 * 1.1));
    EXPECT_TRUE(read->isItalic());
    EXPECT_FALSE(read->isBold());
    EXPECT_TRUE(read->isUnderlined());
    EXPECT_FALSE(read->selected());
}

TEST(DVTextFrameArchiveTest, FrameWithoutFontOrColourLeavesThemOutAndReadsThemAbsent)
{
    DVTextFrame frame;
    frame.setText(QStringLiteral("Sem fonte"));
    const QByteArray archive = KeyedArchiver::archivedData(frame);
    const ArchivedKinds keys =
        archivedObjectsByClass(archive).value(QStringLiteral("DVTextFrame")).value(0);
    EXPECT_FALSE(keys.contains(QStringLiteral("textFont")));
    EXPECT_FALSE(keys.contains(QStringLiteral("colorOfText")));

    const auto read = decodedDesignerObject<DVTextFrame>(archive);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->hasTextFont());
    EXPECT_TRUE(read->fontName().isEmpty());
    EXPECT_FALSE(read->colorOfText().isValid());
    EXPECT_EQ(read->text(), QStringLiteral("Sem fonte"));
}

TEST(DVTextFrameArchiveTest, ArchiveWithAnotherObjectUnderFontOrColourIsRefused)
{
    // An object that can be archived but is neither a font nor a colour.
    DVStaticGuide guide;
    for (const char *key : {"textFont", "colorOfText"}) {
        SCOPED_TRACE(key);
        const RawArchiveObject damaged(QStringLiteral("DVTextFrame"), [&](KeyedArchiver &coder) {
            coder.encodeString(QStringLiteral("text"), QStringLiteral("x"));
            coder.encodeObject(QString::fromLatin1(key), &guide);
        });
        // Created anew for each key, so a message from the first round cannot satisfy the second.
        FVError error;
        EXPECT_FALSE(
            decodedDesignerObject<DVTextFrame>(KeyedArchiver::archivedData(damaged), &error));
        EXPECT_FALSE(error.message.isEmpty());
    }
}
