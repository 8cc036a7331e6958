#pragma once
#include "FakePanels.h"

#include <document/FVProjectDocument.h>
#include <projectwindow/FVProjectWindow.h>

#include <TestEnvironment.h>

#include <QStringList>

#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *stream)
{
    *stream << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *stream)
{
    *stream << '[' << list.join(QLatin1String(", ")).toStdString() << ']';
}

/// Fills the project with `spreads` spreads of `imagesPerSpread` images each and `ghostImages`
/// images not placed yet; every image is in the project's library. Image identifiers are
/// "image-<n>".
void fillProject(FVProjectDocument &document, int spreads, int imagesPerSpread, int ghostImages);

/// A project and its window with fake panels, opened in the document's order, in a private
/// settings folder, at a set size.
class WindowFixture
{
public:
    WindowFixture(int spreads = 6, int imagesPerSpread = 3, int ghostImages = 2);
    ~WindowFixture();

    /// Opens the window at the size.
    void open(const QSize &size = QSize(1280, 900));
    /// Resizes the window as a user does and ends the resize.
    void resize(const QSize &size);

    ScopedFolvaraHome home;
    FVProjectDocument document;
    FakePanels panels;
    std::unique_ptr<FVProjectWindow> window;
    double clock = 1700000000.0;
};
