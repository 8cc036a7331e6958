/*
 * Paints the cards and backgrounds of two collection views, one of recent projects and one of
 * template libraries, without calling the base classes' painting. Recent-project cells also take
 * over the mouse and pass on only a left double click, through their delegate. Library cells get
 * their library through updateFromLibrary() and work out title and layout afresh at each paint, so
 * nothing measured is stored between paints.
 */
#include "StartupWizardCollectionViews.h"

#include <foundation/LocalizedStrings.h>
#include <images/ImageLabel.h>
#include <ui/collection/TICollectionViewCellDelegate.h>
#include <ui/controls/SkinImages.h>

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The icon spans x 44 to 76, which leaves a gap of 34 before the text at 110.
constexpr qreal kLibraryCardIconX = 44;
constexpr qreal kLibraryCardIconSide = 32;
constexpr qreal kLibraryCardTextX = 110;
constexpr qreal kLibraryCardSelectionWidth = 8;
constexpr qreal kRecentProjectTitleX = 10;

QImage startWizardSkin(const char *name, qreal ratio)
{
    return SkinImages::imageNamed(QString::fromLatin1(name), ratio).toImage();
}

} // namespace

void StartupWindowRecentProjectsCollectionView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
}

StartupWindowRecentProjectsCollectionViewCell::StartupWindowRecentProjectsCollectionViewCell(
    QWidget *parent)
    : TICollectionViewCell(parent)
{
    // Kept for owners; this cell does not draw it.
    setImage(startWizardSkin("appicon", devicePixelRatioF()));
}

// The title is measured first, with the same font and wrapping flags it is drawn with, so the
// measured height can centre it vertically: 20 high in a cell of 60 starts at y 20.
void StartupWindowRecentProjectsCollectionViewCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds(rect());
    painter.fillRect(bounds, Qt::white);
    painter.setPen(QPen(Qt::lightGray, 1));
    // Moving the edges in by half a unit puts the whole 1-wide line inside the cell; on the bare
    // bounds its outer half would be clipped.
    painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
    const QFontMetricsF metrics(font());
    const QRectF measured =
        metrics.boundingRect(bounds, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_title);
    const QRectF target(kRecentProjectTitleX, (bounds.height() - measured.height()) / 2,
                        measured.width(), measured.height());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(target, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_title);
}

void StartupWindowRecentProjectsCollectionViewCell::mousePressEvent(QMouseEvent *event)
{
    // Single clicks neither select nor start a drag.
    event->accept();
}

void StartupWindowRecentProjectsCollectionViewCell::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Accepted before the test, so a double click with another button, or with no delegate set,
    // also stops here and does not reach the parent widget.
    event->accept();
    if (event->button() == Qt::LeftButton && delegate())
        delegate()->cellDidReceiveDoubleClick(this);
}

void StartupWindowRecentProjectsCollectionViewCell::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void NewProjectWindowLibrariesCollectionView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

NewProjectWindowLibrariesCollectionViewCell::NewProjectWindowLibrariesCollectionViewCell(
    QWidget *parent)
    : TICollectionViewCell(parent)
{
}

void NewProjectWindowLibrariesCollectionViewCell::updateFromLibrary(
    const TemplateLibraryPtr &library)
{
    setLibrary(library);
    update();
}

// A display name wins: "Travel" with id 12 gives "Travel" in a release build and "Travel (12)"
// otherwise. Without one, the title joins the localized kind and the name.
QString NewProjectWindowLibrariesCollectionViewCell::titleOfLibrary(const TemplateLibrary &library,
                                                                    bool releaseBuild)
{
    if (!library.displayName().isEmpty()) {
        if (releaseBuild)
            return library.displayName();
        return library.displayName() + QStringLiteral(" (%1)").arg(library.libraryId());
    }
    // Indexed by page orientation, so the order matters; the range check below must follow the
    // array's length. An orientation outside 0 to 3 leaves the kind empty, and the name "A" then
    // gives " - A".
    const char *kinds[] = {"LibraryTypeDigital", "LibraryTypeVertical", "LibraryTypeSquare",
                           "LibraryTypeHorizontal"};
    const qint32 orientation = library.pageOrientation();
    const QString kind =
        orientation >= 0 && orientation <= 3 ? localized(kinds[orientation]) : QString();
    return QStringLiteral("%1 - %2").arg(kind, library.name());
}

// For a height of 80 the top is 40 - 16 = 24, so the icon covers y 24 to 56.
QRectF NewProjectWindowLibrariesCollectionViewCell::iconRectForSize(const QSizeF &size)
{
    // y = height / 2 - 16 from the bottom edge: centred, so the same from the top.
    return QRectF(kLibraryCardIconX, size.height() / 2 - kLibraryCardIconSide / 2,
                  kLibraryCardIconSide, kLibraryCardIconSide);
}

// Used for both measuring and drawing the title; a different font in either place would put the
// text off centre or cut it.
QFont NewProjectWindowLibrariesCollectionViewCell::textFont() const
{
    QFont helvetica(QStringLiteral("Helvetica"));
    helvetica.setPixelSize(16);
    return helvetica;
}

QRectF NewProjectWindowLibrariesCollectionViewCell::textRect() const
{
    // A cell 300 wide leaves 190 for text; one narrower than 110 gets 0 instead of a negative
    // width.
    const qreal width = std::max<qreal>(qreal(this->width()) - kLibraryCardTextX, 0);
    const QString text = m_library ? titleOfLibrary(*m_library, m_releaseBuild) : QString();
    const QFontMetricsF metrics(textFont());
    // The huge height lets the text wrap to as many lines as it needs; only the width limits it.
    const QRectF measured = metrics.boundingRect(QRectF(0, 0, width, 1e6),
                                                 Qt::TextWordWrap | Qt::AlignLeft, text);
    return QRectF(kLibraryCardTextX, (qreal(height()) - measured.height()) / 2, width,
                  measured.height());
}

void NewProjectWindowLibrariesCollectionViewCell::paintEvent(QPaintEvent *)
{
    // The stock icon is fetched at paint time and only when no image is set, so one set earlier is
    // kept.
    if (image().isNull())
        setImage(startWizardSkin("icon_library", devicePixelRatioF()));
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(iconRectForSize(QSizeF(size())), image());
    if (m_library) {
        painter.setFont(textFont());
        painter.setPen(QColor::fromRgbF(0.4902f, 0.4902f, 0.4902f, 1.0f));
        painter.drawText(textRect(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                         titleOfLibrary(*m_library, m_releaseBuild));
    }
    // Drawn last so that the frame lies over the icon and text.
    if (isSelected()) {
        // Half of the line falls outside and is clipped: 4 points show.
        painter.setPen(QPen(ImageLabel::colorForStandardType(3), kLibraryCardSelectionWidth,
                            Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()));
    }
}
