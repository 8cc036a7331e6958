#pragma once
// Photos of a shoot written to disk and dropped from a project window's image browser onto its
// album, as a user drags them.
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/browser/ImageBrowserViewInterface.h>
#include <projectwindow/spreads/GhostSpreadView.h>
#include <projectwindow/spreads/SpreadDropRules.h>
#include <projectwindow/spreads/SpreadsCollectionView.h>
#include <projectwindow/spreads/SpreadsViewInterface.h>
#include <ui/collection/DragPasteboard.h>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

/// Photos of a shoot as a camera leaves them: large enough for the album's print size, each
/// of its own colours with a bright band, so that a photo in the wrong frame shows. The folder,
/// or empty when a photo could not be written.
inline QString writeShoot(const QString &folder, int count)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        QImage photo(QSize(3000, 2000), QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient gradient(0, 0, 3000, 2000);
        gradient.setColorAt(0, QColor::fromHsv((i * 67) % 360, 200, 230));
        gradient.setColorAt(1, QColor::fromHsv((i * 67 + 140) % 360, 220, 90));
        painter.fillRect(photo.rect(), gradient);
        painter.fillRect(QRect(300 + i * 300, 0, 220, 2000), QColor(250, 250, 240));
        painter.end();
        if (!photo.save(QDir(folder).filePath(QStringLiteral("DSC_%1.jpg").arg(1001 + i)), "JPEG",
                        90))
            return {};
    }
    return folder;
}

/// The photos dragged from the image browser onto the album's empty spread slot.
inline void dropOntoTheGhostSpread(FVProjectWindow *window, const QStringList &photos)
{
    auto *list = qobject_cast<SpreadsCollectionView *>(window->spreadsView()->collectionView());
    ASSERT_NE(list, nullptr);
    QWidget *browser = window->imageBrowserView()->collectionView();
    SpreadDropRules::SimulatedDragSource source(browser);
    std::unique_ptr<QMimeData> mime(
        DragPasteboard::mimeDataWithText(photos.join(QLatin1Char('/'))));
    list->scrollRectToVisible(list->ghostSpreadView()->geometry());
    QCoreApplication::processEvents();
    const QPoint point = list->ghostSpreadView()->geometry().center();
    QDragEnterEvent enter(point, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &enter);
    QDragMoveEvent move(point, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &move);
    QDropEvent drop(QPointF(point), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &drop);
    QCoreApplication::processEvents();
}
