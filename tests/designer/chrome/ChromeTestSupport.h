#pragma once
// Shared pieces of the chrome's tests: designer objects made as the canvas holds them, a host
// window for widgets driven as a user would, and printers for Qt geometry.
#include <designer/objects/DVFrame.h>
#include <designer/objects/DVImageFrame.h>
#include <designer/objects/DVStaticGuide.h>
#include <designer/objects/DVTextFrame.h>
#include <templates/LayoutFrame.h>

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <memory>
#include <ostream>

inline void PrintTo(const QRectF &rect, std::ostream *stream)
{
    *stream << "QRectF(" << rect.x() << ", " << rect.y() << ", " << rect.width() << ", "
            << rect.height() << ")";
}
inline void PrintTo(const QRect &rect, std::ostream *stream)
{
    *stream << "QRect(" << rect.x() << ", " << rect.y() << ", " << rect.width() << ", "
            << rect.height() << ")";
}
inline void PrintTo(const QPointF &point, std::ostream *stream)
{
    *stream << "QPointF(" << point.x() << ", " << point.y() << ")";
}

namespace ChromeFixtures {

/// An image frame over `frame` (template units), holding the image `imageUUID` (none when
/// empty) with the flip bits.
inline DVFramePtr imageFrame(const QString &imageUUID, const QRectF &frame = {0, 0, 300, 200},
                             qint32 flipType = 0)
{
    auto layoutFrame = std::make_shared<LayoutFrame>();
    layoutFrame->setFrame(frame);
    auto result = std::make_shared<DVFrame>(layoutFrame);
    if (!imageUUID.isEmpty()) {
        auto image = std::make_shared<DVImageFrame>();
        image->setUuid(imageUUID);
        image->setFlipType(flipType);
        result->setImageFrame(image);
    }
    result->setSelected(true);
    return result;
}

inline DVTextFramePtr textFrame(const QString &text = QStringLiteral("Summer"))
{
    auto frame = std::make_shared<DVTextFrame>();
    frame->setText(text);
    frame->setFrame(QRectF(40, 40, 200, 30));
    frame->setTextFontSize(14);
    frame->setColorOfText(QColor(20, 30, 40));
    frame->setSelected(true);
    return frame;
}

inline DVStaticGuidePtr guide()
{
    auto result = std::make_shared<DVStaticGuide>();
    result->setFrame(QRectF(0, 100, 2048, 1));
    result->setSelected(true);
    return result;
}

/// A plain window the test shows, with a widget of its own at a place.
class HostWindow : public QWidget
{
public:
    explicit HostWindow(const QSize &size = {800, 500})
    {
        resize(size);
        setAutoFillBackground(true);
        QPalette shade = palette();
        shade.setColor(QPalette::Window, QColor(190, 190, 190));
        setPalette(shade);
    }
};

} // namespace ChromeFixtures
