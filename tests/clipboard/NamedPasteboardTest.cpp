/*
 * Checks the boards that are looked up by name, and how one of them exchanges its content with the
 * system clipboard. A name leads to one lasting board, so content and change counts carry over
 * between tests; the tests therefore compare counts with a starting value and clear a board when
 * done. A board with a mirror MIME type copies what is written to it to the clipboard and takes
 * over foreign data of that type, while a board without one leaves the clipboard alone.
 */
#include <clipboard/NamedPasteboard.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(NamedPasteboardTest, BoardsByName)
{
    NamedPasteboard *copyBoard =
        NamedPasteboard::pasteboardWithName(QStringLiteral("copyCutPastePasteboard"));
    NamedPasteboard *indexes =
        NamedPasteboard::pasteboardWithName(QStringLiteral("indexes_pasteboard"));
    ASSERT_NE(copyBoard, nullptr);
    // Pointers are compared, so a second lookup must return the same board and not an equal copy.
    EXPECT_EQ(NamedPasteboard::pasteboardWithName(QStringLiteral("copyCutPastePasteboard")),
              copyBoard);
    EXPECT_NE(indexes, copyBoard);
    EXPECT_EQ(copyBoard->mirrorMimeType(), QStringLiteral("application/x-folvara-copycutpaste"));
    EXPECT_TRUE(indexes->mirrorMimeType().isEmpty());
}

TEST(NamedPasteboardTest, WriteClearAndChangeCount)
{
    NamedPasteboard *board = NamedPasteboard::pasteboardWithName(QStringLiteral("test_board"));
    QSignalSpy changes(board, &NamedPasteboard::changed);
    // The count is not assumed to start at zero, as the board may have been used before.
    const qint64 start = board->changeCount();
    board->clearContents();
    EXPECT_TRUE(board->pasteboardItems().isEmpty());
    EXPECT_FALSE(board->writeObjects({}));

    PasteboardItem first;
    first.setData(QStringLiteral("public.data"), QByteArray("one"));
    PasteboardItem second;
    second.setData(QStringLiteral("public.utf8-plain-text"), QByteArray("two"));
    EXPECT_TRUE(board->writeObjects({first, second}));
    ASSERT_EQ(board->pasteboardItems().size(), 2);
    EXPECT_EQ(board->pasteboardItems().at(0).data(QStringLiteral("public.data")),
              QByteArray("one"));
    // Each item keeps its own types; writing two items together does not merge them.
    EXPECT_FALSE(board->pasteboardItems().at(1).hasType(QStringLiteral("public.data")));
    // The two steps are the clear and the successful write. The refused write of an empty list
    // counts for nothing, and the signal below is sent once for each counted change.
    EXPECT_EQ(board->changeCount(), start + 2);
    EXPECT_EQ(changes.size(), 2);
    board->clearContents();
}

TEST(NamedPasteboardTest, DragBoardsStayOffTheSystemClipboard)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Put there first, so that any write to the clipboard by the board would replace it and be
    // noticed.
    clipboard->setText(QStringLiteral("the user's text"));
    NamedPasteboard *indexes =
        NamedPasteboard::pasteboardWithName(QStringLiteral("indexes_pasteboard"));
    PasteboardItem item;
    item.setData(QStringLiteral("public.data"), QByteArray("indexes"));
    indexes->clearContents();
    indexes->writeObjects({item});
    EXPECT_EQ(clipboard->text(), QStringLiteral("the user's text"));
    indexes->clearContents();
}

TEST(NamedPasteboardTest, MirrorToAndFromTheSystemClipboard)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    NamedPasteboard *board =
        NamedPasteboard::pasteboardWithName(QStringLiteral("copyCutPastePasteboard"));
    const QString mime = board->mirrorMimeType();

    PasteboardItem item;
    item.setData(QStringLiteral("public.data"), QByteArray("payload"));
    board->clearContents();
    board->writeObjects({item});
    ASSERT_NE(clipboard->mimeData(), nullptr);
    // The mirror holds the plain bytes of the "public.data" entry, with nothing wrapped around
    // them.
    EXPECT_EQ(clipboard->mimeData()->data(mime), QByteArray("payload"));
    // Its own mirror is not taken over as a foreign copy.
    ASSERT_EQ(board->pasteboardItems().size(), 1);
    EXPECT_FALSE(board->pasteboardItems().first().fromOtherProcess);

    // Plain text goes over as text.
    PasteboardItem names;
    names.setData(QStringLiteral("public.utf8-plain-text"), QByteArray("a.jpg b.jpg"));
    board->clearContents();
    board->writeObjects({names});
    EXPECT_EQ(clipboard->text(), QStringLiteral("a.jpg b.jpg"));

    // A payload of another instance replaces the board's items.
    auto *foreign = new QMimeData;
    foreign->setData(mime, QByteArray("foreign payload"));
    // The clipboard takes ownership of the mime data, so the test does not delete it.
    clipboard->setMimeData(foreign);
    ASSERT_EQ(board->pasteboardItems().size(), 1);
    EXPECT_TRUE(board->pasteboardItems().first().fromOtherProcess);
    EXPECT_EQ(board->pasteboardItems().first().data(QStringLiteral("public.data")),
              QByteArray("foreign payload"));

    // One too large to be a payload is not taken, and the older copy does not stand in for it:
    // the board is empty and remembers the size, which a paste tells the user.
    auto *huge = new QMimeData;
    // One byte over the limit is the smallest size that must be refused.
    huge->setData(mime, QByteArray(NamedPasteboard::kMaxMirroredBytes + 1, 'x'));
    const qint64 before = board->changeCount();
    clipboard->setMimeData(huge);
    EXPECT_TRUE(board->pasteboardItems().isEmpty());
    EXPECT_EQ(board->refusedPayloadBytes(), NamedPasteboard::kMaxMirroredBytes + 1);
    // A refusal counts as a change too, since the board went from one item to none. How many steps
    // it takes is left open.
    EXPECT_GT(board->changeCount(), before);
    // The next copy of this instance puts the board right again.
    board->clearContents();
    board->writeObjects({item});
    EXPECT_EQ(board->refusedPayloadBytes(), 0);
    EXPECT_EQ(board->pasteboardItems().size(), 1);
    board->clearContents();
}
