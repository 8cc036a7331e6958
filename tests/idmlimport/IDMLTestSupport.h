#pragma once
// Packages written by the fixture writer into a temporary folder and read back.
#include "IDMLFixture.h"

#include <idmlimport/IDMLDocument.h>
#include <platform/FVError.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace IDMLTest {

using IDMLFixture::Frame;
using IDMLFixture::Package;
using IDMLFixture::Spread;

/// The package written as "<name>.idml" in `folder` and read; nullptr after a failed
/// expectation naming the error.
inline std::unique_ptr<IDMLDocument> readPackage(const QTemporaryDir &folder,
                                                 const Package &package, bool masterSpreads = false,
                                                 bool allStories = false,
                                                 const QString &name = QStringLiteral("Test_A"))
{
    const QString path = folder.filePath(name + QStringLiteral(".idml"));
    QString writeError;
    EXPECT_TRUE(IDMLFixture::writePackage(path, package, &writeError)) << writeError.toStdString();
    FVError error;
    std::unique_ptr<IDMLDocument> document =
        IDMLDocument::documentWithContentsOfFile(path, masterSpreads, allStories, &error);
    EXPECT_TRUE(document) << error.message.toStdString();
    return document;
}

/// A one-page spread of 600 x 800 points holding the given frames.
inline Spread onePageSpread(const QList<Frame> &frames, const QString &self = QStringLiteral("s1"))
{
    Spread spread;
    spread.self = self;
    spread.pages = {{QStringLiteral("p1"), QStringLiteral("0 0 800 600"), 1, {}}};
    spread.rectangles = frames;
    return spread;
}

/// The frame with the anchors of a 300 x 200 box at the origin and the given transform.
inline Frame boxWithTransform(const QString &self, const QString &transform)
{
    Frame frame = Frame::box(self, 0, 0, 300, 200);
    frame.itemTransform = transform;
    return frame;
}

/// A facing-pages spread of two 600 x 800 pages ("p<n>", "p<n+1>") with frames given in
/// top-left spread coordinates.
inline Spread facingSpread(const QString &self, qint64 firstPage,
                           const QList<std::pair<QString, QRectF>> &frames,
                           const std::optional<QString> &master = std::nullopt)
{
    Spread spread;
    spread.self = self;
    spread.pages = {{QStringLiteral("p%1").arg(firstPage), QStringLiteral("0 -600 800 0"),
                     firstPage, master},
                    {QStringLiteral("p%1").arg(firstPage + 1), QStringLiteral("0 0 800 600"),
                     firstPage + 1, master}};
    for (const auto &[id, rect] : frames)
        spread.rectangles.append(Frame::onSpread(id, rect, QSizeF(1200, 800)));
    return spread;
}

inline QVariantMap firstRectangle(const IDMLDocument &document)
{
    if (document.spreads().isEmpty())
        return {};
    const QVariantList rectangles =
        document.spreads().first().value(QStringLiteral("rectangles")).toList();
    return rectangles.isEmpty() ? QVariantMap() : rectangles.first().toMap();
}

} // namespace IDMLTest
