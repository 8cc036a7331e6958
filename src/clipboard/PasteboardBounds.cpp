/*
 * Holds decoded values against limits and turns the first violation into a failed decode. The
 * checks return nothing; the result lies in the coder, and each one passes over a coder that has
 * already failed. Callers can therefore run them in a row without testing in between, and the
 * first message survives.
 */
#include "PasteboardBounds.h"

#include "PasteboardContainer.h"

#include <foundation/LocalizedStrings.h>
#include <foundation/TextFrameInterface.h>
#include <templates/LayoutBounds.h>

#include <QLocale>

#include <cmath>

namespace PasteboardBounds {

// Both limits are inclusive. For strokeWidth -1 with a minimum of 0 the message starts:
// "strokeWidth" of the image item is -1.
void checkNumber(KeyedUnarchiver &coder, const QString &item, const QString &key, double value,
                 double minimum, double maximum)
{
    // The finite test matters for infinity against an unbounded limit and states the NaN case
    // outright.
    if (!coder.isValid() || (std::isfinite(value) && value >= minimum && value <= maximum))
        return;
    coder.failWithError(QStringLiteral("\"%1\" of the %2 is %3, not a number from %4 to %5")
                            .arg(key, item)
                            .arg(value)
                            .arg(minimum)
                            .arg(maximum));
}

void checkInteger(KeyedUnarchiver &coder, const QString &item, const QString &key, qint64 value,
                  qint64 minimum, qint64 maximum)
{
    if (!coder.isValid() || (value >= minimum && value <= maximum))
        return;
    coder.failWithError(QStringLiteral("\"%1\" of the %2 is %3, not a number from %4 to %5")
                            .arg(key, item)
                            .arg(value)
                            .arg(minimum)
                            .arg(maximum));
}

// With `aboveZero` false a frame of 0 by 0 passes if it is otherwise usable; with true, both sides
// must exceed zero.
void checkFrame(KeyedUnarchiver &coder, const QString &item, const QRectF &frame, bool aboveZero)
{
    if (!coder.isValid()
        || (LayoutBounds::isUsableFrame(frame)
            && (!aboveZero || (frame.width() > 0 && frame.height() > 0))))
        return;
    coder.failWithError(QStringLiteral("The frame %1 of the %2 is not finite, of a size %3 and "
                                       "within %4 units")
                            .arg(LayoutBounds::describe(frame), item,
                                 aboveZero ? QStringLiteral("above zero")
                                           : QStringLiteral("of zero or more"))
                            .arg(LayoutBounds::kMaxTemplateUnits));
}

// The text length is tested before the font numbers, so an overlong text is reported even if the
// font size is bad too.
void checkTextFrame(KeyedUnarchiver &coder, const QString &item, const QRectF &frame,
                    const QString &text, double fontSize, double fontScale)
{
    checkFrame(coder, item, frame, false);
    // Needs its own validity test because it fails the coder directly. The size counts UTF-16
    // units, so a character outside the basic plane counts as two; 100,000 passes, 100,001 fails.
    if (coder.isValid() && text.size() > kMaxTextLength) {
        // Told to the user as it stands: the count is what they can act on.
        const QLocale locale;
        coder.failWithError(FVError{
            QString::fromLatin1(kPasteboardContainerErrorDomain),
            PasteboardContainer::ErrorTextTooLong,
            localized("PasteRefusedTextTooLong")
                .arg(locale.toString(qint64(text.size())), locale.toString(kMaxTextLength))});
    }
    checkNumber(coder, item, QStringLiteral("textFontSize"), fontSize, 0, kMaxFontSize);
    checkNumber(coder, item, QStringLiteral("additionalFontScale"), fontScale, 0, kMaxFontScale);
}

void checkTextFrame(KeyedUnarchiver &coder, const QString &item, const TextFrameInterface &frame)
{
    checkTextFrame(coder, item, frame.frame(), frame.text(), frame.textFontSize(),
                   frame.additionalFontScale());
}

} // namespace PasteboardBounds
