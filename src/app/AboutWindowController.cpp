/*
 * Builds the about window on first request and rewrites its version text on each update. Both
 * window() and updateWindow() lead to windowDidLoad() while no window exists, and windowDidLoad()
 * calls updateWindow() back once the label is there to fill. The text is painted by a label
 * subclass that lays it out through a QTextDocument, and its catalogue part comes from the
 * callback given to the constructor.
 */
#include "AboutWindowController.h"

#include "PictureView.h"

#include <foundation/ApplicationVersion.h>
#include <foundation/BrandedBuildManager.h>
#include <foundation/LocalizedStrings.h>

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

namespace {

constexpr int kAboutWindowWidth = 480;
constexpr int kAboutWindowHeight = 300;

/// A text field whose lines keep a fixed extra distance between them, centred.
class SpacedTextLabel final : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    // Lays the text out afresh on each paint, because QLabel has no setting for line distance; the
    // base class paint is not called, so only this document is drawn.
    void paintEvent(QPaintEvent *) override
    {
        QTextDocument document;
        document.setDefaultFont(font());
        document.setPlainText(text());
        document.setTextWidth(width());
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            QTextCursor cursor(block);
            QTextBlockFormat format = block.blockFormat();
            format.setAlignment(Qt::AlignHCenter);
            format.setLineHeight(AboutWindowController::kVersionLineSpacing,
                                 QTextBlockFormat::LineDistanceHeight);
            // Each newline in the plain text starts a new block, so the same distance is also put
            // between blocks.
            format.setBottomMargin(AboutWindowController::kVersionLineSpacing);
            cursor.setBlockFormat(format);
        }
        QPainter painter(this);
        // Centres vertically: a text 50 high in a label 64 high starts at 7. A taller text gives a
        // negative start and overflows evenly at both ends.
        const qreal top = (height() - document.size().height()) / 2;
        painter.translate(0, top);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = palette();
        // The document layout draws with the Text role, while windowDidLoad() sets the label's
        // colour as WindowText, so it is carried over here.
        context.palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
        document.documentLayout()->draw(&painter, context);
    }
};

} // namespace

AboutWindowController::AboutWindowController(std::function<QString()> activeDataBaseVersion,
                                             QObject *parent)
    : QObject(parent)
    , m_activeDataBaseVersion(std::move(activeDataBaseVersion))
{
}

AboutWindowController::~AboutWindowController() = default;

QWidget *AboutWindowController::window()
{
    if (!m_window)
        windowDidLoad();
    return m_window.get();
}

void AboutWindowController::windowDidLoad()
{
    // Must be set before updateWindow() runs below, or the two methods would call each other
    // without end. The window owns the child widgets; the member pointers to them only borrow.
    m_window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::WindowCloseButtonHint
                                                      | Qt::WindowTitleHint);
    m_window->setObjectName(QStringLiteral("AboutWindow"));
    m_window->setFixedSize(kAboutWindowWidth, kAboutWindowHeight);
    // Created before the label, so the label is stacked above the picture.
    m_mainBackgroundImage = new PictureView(m_window.get());
    m_mainBackgroundImage->setObjectName(QStringLiteral("mainBackgroundImage"));
    m_mainBackgroundImage->setGeometry(0, 0, kAboutWindowWidth, kAboutWindowHeight);
    m_versionLabel = new SpacedTextLabel(m_window.get());
    m_versionLabel->setObjectName(QStringLiteral("versionLabel"));
    m_versionLabel->setGeometry(24, kAboutWindowHeight - 84, kAboutWindowWidth - 48, 64);
    QFont font = m_versionLabel->font();
    font.setPixelSize(11);
    m_versionLabel->setFont(font);
    QPalette colours = m_versionLabel->palette();
    colours.setColor(QPalette::WindowText, QColor(255, 255, 255, 220));
    m_versionLabel->setPalette(colours);
    m_versionLabel->setTextInteractionFlags(Qt::NoTextInteraction);

    updateWindow();
    m_mainBackgroundImage->setPicture(
        QPixmap(BrandedBuildManager::aboutWindowBackgroundImagePath()));
    m_window->setWindowTitle(LocalizedStrings::text(QStringLiteral("AboutVeltraneFolvaraTitle"))
                                 .arg(BrandedBuildManager::longAppName()));
}

QString AboutWindowController::catalogueSuffix(const QString &activeDataBaseVersion)
{
    if (activeDataBaseVersion.isEmpty())
        return {};
    return QStringLiteral(" / DEDAR %1").arg(activeDataBaseVersion);
}

QString AboutWindowController::versionText() const
{
    // Calling an empty std::function would throw, so a missing callback counts as no catalogue.
    const QString catalogue = m_activeDataBaseVersion ? m_activeDataBaseVersion() : QString();
    return LocalizedStrings::text(QStringLiteral("BuildVersrion"))
        .arg(ApplicationVersion::shortVersionString(), ApplicationVersion::buildID(),
             catalogueSuffix(catalogue), ApplicationVersion::buildDate());
}

void AboutWindowController::updateWindow()
{
    if (!m_window) {
        windowDidLoad();
        // windowDidLoad() has already called this method again with the window in place.
        return;
    }
    m_versionLabel->setText(versionText());
    m_versionLabel->update();
    QPalette colours = m_window->palette();
    colours.setColor(QPalette::Window, Qt::white);
    m_window->setPalette(colours);
    m_window->setAutoFillBackground(true);
}
