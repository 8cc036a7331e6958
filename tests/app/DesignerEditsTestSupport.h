#pragma once
// What the window tests of the designer's canvas and its in-place text editing share, over the
// real program of the menu tests: typing with the X server's keyboard, the canvas's pixels, the
// spreads list's cell of the designed spread, and the control panel's fields.
#include "MenusAndFocusTestSupport.h"

#include <designer/chrome/DVControlPanelView.h>
#include <designer/chrome/DVCutomTextField.h>
#include <designer/chrome/DVEditTextParametersView.h>
#include <designer/chrome/DVStepperTextField.h>
#include <designer/chrome/DVTextEditingSession.h>
#include <designer/objects/DVFrame.h>
#include <designer/objects/DVImageFrame.h>
#include <projectwindow/spreads/SpreadsViewInterface.h>

#include <QLineEdit>
#include <QScreen>

#include <cmath>

/// Types letters, digits, spaces and points with the X server's keyboard.
inline void editsType(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.toLower().unicode();
        if (u >= u'a' && u <= u'z')
            ServerInput::key(Qt::Key(Qt::Key_A + (u - u'a')));
        else if (u >= u'0' && u <= u'9')
            ServerInput::key(Qt::Key(Qt::Key_0 + (u - u'0')));
        else if (u == u' ')
            ServerInput::key(Qt::Key_Space);
        else if (u == u'.')
            ServerInput::key(Qt::Key_Period);
        else
            ADD_FAILURE() << "no key for " << QString(c).toStdString();
    }
}

/// A value typed into a field as a user does: a click into it, everything selected, the text,
/// Return.
inline void editsTypeInto(QLineEdit *field, const QString &text)
{
    ServerInput::clickOn(field);
    ServerInput::key(Qt::Key_A, Qt::ControlModifier);
    editsType(text);
    ServerInput::key(Qt::Key_Return);
}

/// The viewport rectangle of a template rectangle.
inline QRectF editsViewportRect(const MenusProgram &program, const QRectF &templateRect)
{
    const double s = program.manager()->contentScale();
    DVContentView *content = program.canvas->designerContentView();
    const QPointF a = program.canvas->mapFromScene(
        content->convertPointFromSpreadLayer(templateRect.topLeft() * s));
    const QPointF b = program.canvas->mapFromScene(
        content->convertPointFromSpreadLayer(templateRect.bottomRight() * s));
    return QRectF(a, b);
}

/// The spread's rectangle in the canvas's viewport.
inline QRectF editsSpreadInViewport(const MenusProgram &program)
{
    return program.canvas
        ->mapFromScene(program.canvas->designerContentView()->spreadLayer()->sceneBoundingRect())
        .boundingRect();
}

/// The canvas's viewport as the screen shows it, in device pixels (its device pixel ratio
/// kept).
inline QImage editsCanvasPicture(const MenusProgram &program)
{
    QWidget *viewport = program.canvas->viewport();
    QWidget *window = viewport->window();
    const QPoint at = viewport->mapTo(window, QPoint(0, 0));
    QImage picture = window->screen()
                         ->grabWindow(window->winId(), at.x(), at.y(), viewport->width(),
                                      viewport->height())
                         .toImage()
                         .convertToFormat(QImage::Format_RGB32);
    if (picture.width() > viewport->width())
        picture.setDevicePixelRatio(qreal(picture.width()) / viewport->width());
    return picture;
}

/// The mean colour of a region given in logical pixels of the picture.
inline QColor editsMeanColour(const QImage &picture, const QRectF &logical)
{
    const qreal ratio = picture.devicePixelRatio();
    const QRect region =
        QRectF(logical.topLeft() * ratio, logical.size() * ratio).toAlignedRect().intersected(
            picture.rect());
    double r = 0;
    double g = 0;
    double b = 0;
    qint64 count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            r += qRed(pixel);
            g += qGreen(pixel);
            b += qBlue(pixel);
            ++count;
        }
    }
    if (count == 0)
        return QColor();
    return QColor(int(std::lround(r / count)), int(std::lround(g / count)),
                  int(std::lround(b / count)));
}

/// The largest difference of the three channels.
inline int editsColourDistance(const QColor &a, const QColor &b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

/// Ctrl+S with the designer open, then the spreads list's picture of the designed spread.
inline QImage editsSaveAndTakeCellPicture(MenusProgram &program)
{
    ServerInput::key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(menusWaitFor([&] { return !program.window->document()->isDocumentEdited(); }));
    QTest::qWait(200);
    return program.window->spreadsView()->getCachedViewImageFroActiveSpreadWithIndex(0);
}

/// A region of the viewport in the same place of the cell's picture of the spread.
inline QColor editsCellColourAt(const MenusProgram &program, const QImage &cell,
                                const QRectF &viewportRegion)
{
    const QRectF spread = editsSpreadInViewport(program);
    const QSizeF size = QSizeF(cell.size()) / cell.devicePixelRatio();
    const auto map = [&](const QPointF &p) {
        return QPointF((p.x() - spread.left()) / spread.width() * size.width(),
                       (p.y() - spread.top()) / spread.height() * size.height());
    };
    return editsMeanColour(cell, QRectF(map(viewportRegion.topLeft()),
                                        map(viewportRegion.bottomRight())));
}

/// A double click on a text, as a user starts typing in it with the selection tool.
inline DVTextEditingSession *editsOpenText(MenusProgram &program, DVTextView *text)
{
    ServerInput::doubleClickAt(program.globalPointOn(text));
    DVDesignerAreaMainView *mainView = program.mainView;
    if (!menusWaitFor([&] {
            return mainView->textEditingSession() && mainView->textEditingSession()->textField()
                && mainView->textEditingSession()->textField()->hasFocus();
        }))
        return nullptr;
    return mainView->textEditingSession();
}

inline DVTextFramePtr editsTextFrameOf(DVTextView *text)
{
    return text ? text->designerFrame() : nullptr;
}
