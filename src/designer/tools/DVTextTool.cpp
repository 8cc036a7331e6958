/*
 * Turns a click, a drag or a pasted item into a text frame. Clicks and drags go through
 * startNewTextFrame, which either runs a factory or hands the text already under the point to
 * editing. The factories start from createdDefaultTextFrame, measure one line with a sample text,
 * empty the frame again and add it through addMeasuredTextFrame, which fits it to the spread. A
 * pasted item skips the measuring and goes straight to the layout. The editing flag, raised when
 * an existing text is opened, keeps further clicks from creating frames.
 */
#include "DVTextTool.h"

#include <clipboard/TextPasteboardItem.h>
#include <designer/model/DVDropManager.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/tools/DVTextFontLimits.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/FontCatalogue.h>
#include <foundation/Utilities.h>
#include <platform/UndoManager.h>

#include <QColor>
#include <QFontDatabase>

#include <algorithm>
#include <cmath>

namespace {

// The settings' colour: red, green and blue as whole numbers 0 to 255 separated by single
// blanks; anything else is black.
QColor textSettingColor(const QString &text)
{
    // Empty parts are kept, so two blanks in a row make a fourth part and the text falls back to
    // black.
    const QStringList parts = text.split(QLatin1Char(' '));
    if (parts.size() != 3)
        return QColor::fromRgbF(0, 0, 0, 1);
    float components[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const double value = parts.at(i).toDouble(&ok);
        // "300 51 0" gives 1.0, 0.2 and 0.0: values above 255 or below 0 are clamped, not
        // rejected.
        components[i] =
            ok && std::isfinite(value) ? float(std::clamp(value / 255.0, 0.0, 1.0)) : 0.0f;
    }
    return QColor::fromRgbF(components[0], components[1], components[2], 1);
}

bool textSettingFlag(double value)
{
    // The fraction is dropped first, so 0.5 is off while 1 and -1 are on; NaN and infinity are
    // off.
    return std::isfinite(value) && std::trunc(value) != 0;
}

QFont textToolFont(const QString &family, double pointSize)
{
    QFont font(family);
    // Without a usable size the font keeps the one Qt gave it.
    if (std::isfinite(pointSize) && pointSize > 0)
        font.setPointSizeF(pointSize);
    return font;
}

} // namespace

DVTextTool::DVTextTool(DVManager &designerManager)
    : DVInstrument(designerManager)
{
}

DVTextTool *DVTextTool::fromManager(const DVManager &manager)
{
    // The cast also gives null when the manager has no text tool at all.
    return dynamic_cast<DVTextTool *>(manager.textTool());
}

QString DVTextTool::installedFamilyOrDefault(const QString &family)
{
    const QStringList families = FontCatalogue::system().families();
    // Ignores case but returns the listed spelling; an empty result means not found.
    const auto installed = [&families](const QString &name) -> QString {
        for (const QString &candidate : families) {
            if (candidate.compare(name, Qt::CaseInsensitive) == 0)
                return candidate;
        }
        return QString();
    };
    if (!family.isEmpty()) {
        if (const QString found = installed(family); !found.isEmpty())
            return found;
    }
    // The system's general font may itself be missing from the catalogue, so it is looked up too.
    // After it come the first listed family and, with an empty catalogue, Qt's own default.
    const QString general = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (const QString found = installed(general); !found.isEmpty())
        return found;
    if (!families.isEmpty())
        return families.first();
    return QFont().defaultFamily();
}

DVTextFramePtr DVTextTool::createdDefaultTextFrame() const
{
    const DefaultsCenter &settings = DefaultsCenter::sharedInstance();
    auto frame = std::make_shared<DVTextFrame>();
    frame->setUuid(Utilities::generateStringUUID());
    const double tracking = settings.defaultTextTracking();
    // Cuts toward zero (1.9 becomes 1, -1.9 becomes -1). The finite check must come first, because
    // converting NaN or infinity to an integer is undefined.
    frame->setTextFontKerling(std::isfinite(tracking) ? qint64(std::trunc(tracking)) : 0);
    // A family that is not installed would measure and draw with whatever Qt substitutes.
    const QString family = installedFamilyOrDefault(settings.defaultFontFamilyName());
    const double size = settings.defaultFontSize();
    frame->setTextFont(textToolFont(family, size));
    frame->setFontName(family);
    frame->setTextFontSize(size);
    frame->setColorOfText(textSettingColor(settings.defaultTextColor()));
    frame->setText(QString());
    frame->setAdditionalFontScale(designerManager().calculateFontScaleCoeficient());
    frame->setIsBold(textSettingFlag(settings.defaultTextBold()));
    frame->setIsItalic(textSettingFlag(settings.defaultTextItalic()));
    frame->setIsUnderlined(textSettingFlag(settings.defaultTextUnderlined()));
    return frame;
}

QSizeF DVTextTool::calculateTextSizeForTextFrame(DVTextFrame *frame, double scale) const
{
    if (!frame)
        return QSizeF(0, 0);
    // With a coefficient of 2, a scale of 1.0 is measured at 0.5.
    const double scaleValue = scale / designerManager().calculateFontScaleCoeficient();
    QSizeF size;
    if (frame->hasTextFont()) {
        // A family that is not installed is measured in the stand-in it is drawn in.
        size = frame->textSizeWithScaleValue(scaleValue);
    } else {
        // Measured in the default family, never in no font; the frame itself stays as it is.
        const DVTextFramePtr measured = frame->copyTextFrame();
        measured->setTextFont(
            textToolFont(installedFamilyOrDefault(QString()), frame->textFontSize()));
        size = measured->textSizeWithScaleValue(scaleValue);
    }
    return QSizeF(size.width() + DVTextFrame::kFittedWidthMargin, size.height());
}

void DVTextTool::createNewTextFrameInPoint(const QPointF &point)
{
    // The frame is built inside the callback, so a click that only opens an existing text adds
    // nothing to the layout.
    startNewTextFrame(point, [&] { return createTextFrameWithRect(QRectF(point, QSizeF(0, 0))); });
}

void DVTextTool::startNewTextFrame(const QPointF &point,
                                   const std::function<DVTextFramePtr()> &makeFrame)
{
    DVTemplateLayout *designerLayout = layout();
    if (!designerLayout)
        return;
    const DVDropManager *drops = designerManager().dropManager();
    // Without a drop manager the point counts as empty spread.
    const DVObjectPtr object = drops ? drops->frameWhereFilesDropped(point) : nullptr;
    // While the editing flag is up this branch is closed even over empty spread; the call at the
    // end then ignores whatever is not a text frame.
    if ((!object || object->objectProperties() == DVObjectTypeImageFrame)
        && !m_isEditingFrameActive) {
        // The factory has already added the frame to the layout when the delegate is looked up;
        // without a delegate the frame stays there, just not opened.
        const DVTextFramePtr frame = makeFrame();
        if (DVTemplateLayoutDelegate *delegate = designerLayout->delegate(); delegate && frame)
            delegate->designerLayoutDidAllowEditingModeForFrames(designerLayout, {frame});
        return;
    }
    selectedFrameIfItText(object);
}

DVTextFramePtr DVTextTool::createTextFrameWithRect(const QRectF &rect)
{
    DVTemplateLayout *designerLayout = layout();
    if (!designerLayout)
        return nullptr;
    const DVTextFramePtr frame = createdDefaultTextFrame();
    // An empty text has no line to measure, so the sample stands in for it and is removed before
    // the frame reaches the layout.
    frame->setText(QString::fromLatin1(kLineSample));
    const QSizeF line = calculateTextSizeForTextFrame(frame.get(), 1.0);
    frame->setText(QString());
    addMeasuredTextFrame(*designerLayout, frame,
                         QRectF(rect.x(), rect.y() - line.height(), 0, line.height()));
    return frame;
}

void DVTextTool::createNewTextFrameInRect(const QRectF &rect)
{
    startNewTextFrame(rect.bottomLeft(), [&] { return createTextFrameFillingRect(rect); });
}

DVTextFramePtr DVTextTool::createTextFrameFillingRect(const QRectF &rect)
{
    DVTemplateLayout *designerLayout = layout();
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // sizes.
    if (!designerLayout || !(rect.height() > 0.0) || !(rect.width() > 0.0))
        return nullptr;
    const DVTextFramePtr frame = createdDefaultTextFrame();
    frame->setText(QString::fromLatin1(kLineSample));
    const QSizeF line = calculateTextSizeForTextFrame(frame.get(), 1.0);
    if (line.height() > 0.0) {
        const double size = std::clamp(frame->textFontSize() * rect.height() / line.height(),
                                       DVTextFontLimits::MIN_FONT_SIZE_VALUE,
                                       DVTextFontLimits::MAX_FONT_SIZE_VALUE);
        frame->setTextFontSize(size);
        // The size is held both in the frame and in its font; both change before the text is
        // measured again.
        frame->setTextFont(textToolFont(frame->textFont().family(), size));
    }
    const QSizeF fitted = calculateTextSizeForTextFrame(frame.get(), 1.0);
    frame->setText(QString());
    const double height = fitted.height() > 0.0 ? fitted.height() : rect.height();
    addMeasuredTextFrame(*designerLayout, frame,
                         QRectF(rect.x(), rect.bottom() - height, rect.width(), height));
    return frame;
}

void DVTextTool::addMeasuredTextFrame(DVTemplateLayout &designerLayout, const DVTextFramePtr &frame,
                                      const QRectF &measured)
{
    // Kept inside the spread; a frame cut shorter takes a font to match.
    const QRectF kept = resizeFrame(measured);
    // A frame measured 1000 high at 800 points on a spread 500 high is cut to 500 and gets 400
    // points. The height check also prevents a division by zero.
    if (kept.height() != measured.height() && measured.height() > 0)
        frame->setTextFontSize(frame->textFontSize() * kept.height() / measured.height());
    frame->setFrame(kept);
    designerLayout.addFrame(frame);
}

QRectF DVTextTool::resizeFrame(const QRectF &rect) const
{
    const DVTemplateLayout *designerLayout = layout();
    const double spreadHeight = designerLayout ? designerLayout->spreadSize().height() : 0.0;
    QRectF result = rect;
    // moveTop shifts the whole rectangle and keeps its height, where setTop would shrink it: y -20
    // with height 50 becomes y 0 with height 50. The bottom edge is not tested against the spread.
    result.moveTop(std::max(rect.y(), 0.0));
    // Without a layout the spread height counts as 0, and so no positive height survives.
    result.setHeight(std::min(rect.height(), spreadHeight));
    return result;
}

void DVTextTool::selectTextFrameInPoint(const QPointF &point)
{
    DVTemplateLayout *designerLayout = layout();
    const DVDropManager *drops = designerManager().dropManager();
    if (!designerLayout || !drops)
        return;
    const DVObjectPtr object = drops->frameWhereFilesDropped(point);
    DVTemplateLayoutDelegate *delegate = designerLayout->delegate();
    // The object's type is not checked here; whatever lies under the point is passed on.
    if (object && delegate)
        delegate->designerLayoutDidAllowEditingModeForFrames(designerLayout, {object});
}

void DVTextTool::selectedFrameIfItText(const DVObjectPtr &object)
{
    DVTemplateLayout *designerLayout = layout();
    if (!designerLayout || !DVTemplateLayout::asTextFrame(object))
        return;
    // Raised before the delegate is called, so code that runs from those calls already sees it; it
    // is raised without a delegate as well.
    m_isEditingFrameActive = true;
    if (DVTemplateLayoutDelegate *delegate = designerLayout->delegate()) {
        delegate->designerLayoutDidAllowSelectionForEvent(designerLayout, nullptr);
        delegate->designerLayoutDidAllowEditingModeForFrames(designerLayout, {object});
    }
}

void DVTextTool::registerUndoOperationForTextFrame(const DVTextFramePtr &frame)
{
    if (UndoManager *undo = undoManager(); undo && frame)
        undo->registerUndo(undoTarget(), [this, frame] { removeTextFrame(frame); });
}

void DVTextTool::addTextFrame(const DVTextFramePtr &frame)
{
    DVTemplateLayout *designerLayout = layout();
    if (!designerLayout || !frame)
        return;
    registerUndoOperationForTextFrame(frame);
    designerLayout->addFrame(frame);
}

void DVTextTool::removeTextFrame(const DVTextFramePtr &frame)
{
    DVTemplateLayout *designerLayout = layout();
    if (!designerLayout || !frame)
        return;
    if (UndoManager *undo = undoManager())
        undo->registerUndo(undoTarget(), [this, frame] { addTextFrame(frame); });
    // The layout may hold a copy of the frame under its identifier by now.
    const DVObjectPtr present = designerLayout->getFrameForUUID(frame->uuid());
    // When the identifier is not found, the frame passed in is removed itself.
    designerLayout->removeFrame(present ? present : frame);
}

DVTextFramePtr DVTextTool::createNewTextFrameWithPasteboarItem(const TextPasteboardItem &item,
                                                               qint64 index,
                                                               double fontSizeScaleCoeficient)
{
    Q_UNUSED(index)
    DVTemplateLayout *designerLayout = layout();
    if (!designerLayout)
        return nullptr;
    // Starting from the defaults gives the pasted frame a fresh identifier, so it cannot clash
    // with the frame it was copied from.
    const DVTextFramePtr frame = createdDefaultTextFrame();
    frame->setFrame(item.frame());
    const QString family = installedFamilyOrDefault(item.textFont().family());
    QFont font = item.textFont();
    // Only the family is replaced; the item's other font attributes stay.
    font.setFamily(family);
    frame->setTextFont(font);
    frame->setColorOfText(item.colorOfText());
    frame->setTextFontSize(item.textFontSize());
    frame->setAdditionalFontScale(item.additionalFontScale());
    frame->setTextFontKerling(item.textFontKerling());
    frame->setText(item.text());
    frame->setIsUnderlined(item.isUnderlined());
    frame->setIsBold(item.isBold());
    frame->setIsItalic(item.isItalic());
    frame->setSelected(true);
    frame->setFontName(family);
    // Overrides the size set above: 24 points with a coefficient of 2 becomes 12. Zero or a
    // negative coefficient leaves the 24.
    if (fontSizeScaleCoeficient > 0)
        frame->setTextFontSize(item.textFontSize() / fontSizeScaleCoeficient);
    designerLayout->addFrame(frame);
    return frame;
}
