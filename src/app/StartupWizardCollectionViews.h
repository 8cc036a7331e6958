#pragma once
#include <templates/TemplateLibrary.h>
#include <ui/collection/TICollectionView.h>
#include <ui/collection/TICollectionViewCell.h>

#include <QString>

/// The start window's recent-projects list in the older collection view's form: white, with
/// titled cells. Nothing places it; it draws and reports double clicks.
class StartupWindowRecentProjectsCollectionView : public TICollectionView
{
    Q_OBJECT
public:
    using TICollectionView::TICollectionView;

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// A recent project: its title 10 points from the left, vertically centred, on white. Single
/// clicks do nothing; a double click goes to the delegate.
class StartupWindowRecentProjectsCollectionViewCell : public TICollectionViewCell
{
    Q_OBJECT
public:
    explicit StartupWindowRecentProjectsCollectionViewCell(QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_title;
};

/// The wizard's list of template libraries: white, with one library card per cell.
class NewProjectWindowLibrariesCollectionView : public TICollectionView
{
    Q_OBJECT
public:
    using TICollectionView::TICollectionView;

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// A library card: the library mark, the library's title and, when selected, a yellow frame.
class NewProjectWindowLibrariesCollectionViewCell : public TICollectionViewCell
{
    Q_OBJECT
public:
    explicit NewProjectWindowLibrariesCollectionViewCell(QWidget *parent = nullptr);

    void updateFromLibrary(const TemplateLibraryPtr &library);
    TemplateLibraryPtr library() const { return m_library; }
    void setLibrary(const TemplateLibraryPtr &library) { m_library = library; }
    /// The shown text: the display name (with the identifier outside release builds), or the
    /// library's kind and name.
    static QString titleOfLibrary(const TemplateLibrary &library, bool releaseBuild);
    /// Outside release builds the title also shows the library's identifier.
    bool isReleaseBuild() const { return m_releaseBuild; }
    void setReleaseBuild(bool release) { m_releaseBuild = release; }
    /// Where the mark and the text go in a cell of `size` (Qt's coordinates).
    static QRectF iconRectForSize(const QSizeF &size);
    QRectF textRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont textFont() const;
    TemplateLibraryPtr m_library;
    bool m_releaseBuild = true;
};
