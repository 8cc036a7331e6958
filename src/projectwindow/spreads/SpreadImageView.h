#pragma once
#include <ui/controls/ImageViewWithWarningIconAndImageNumber.h>

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <functional>

/// One image frame of a spread cell: the shared image view with its warning icon and image
/// number, placed by the cell and drawn through its image cell (filled, zoomed and shifted by
/// the timeline element's crop). It asks the project's shared loader for its picture the first
/// time it paints (its cell came into view), never before; a snapshot loads it at once.
class SpreadImageView final : public ImageViewWithWarningIconAndImageNumber
{
    Q_OBJECT
public:
    /// The picture of an image identifier, read at once (a null image while there is none):
    /// what a snapshot shows when the loader has not answered yet.
    using PictureSource = std::function<QImage(const QString &uuid)>;

    /// What the cell takes from the timeline element and the layout frame.
    struct Parameters
    {
        QPointF originOffset;
        double zoom = 1;
        double rotateAngle = 0;
        double opacity = 1;
        qint32 flipType = 0;
        /// The frame in template units, which the offset is measured against.
        QRectF parentFrame;
        QColor strokeColor;
        double strokeWidth = 0;
        qint32 strokeType = 0;
        bool hasBleeds = false;
        qint32 layoutBleedSides = 1;
        double innerBleedOffset = 0;
        double individualImageTrim = 0;
        double individualImageBleed = 0;
    };

    static constexpr qint64 kWarningIconLowerRight = kDefaultAlignment;
    static constexpr qint64 kWarningIconBottomCentre = kBackgroundFrameAlignment;

    explicit SpreadImageView(QWidget *parent = nullptr);

    void setPictureSource(PictureSource source) { m_source = std::move(source); }
    /// Shows the image of `uuid` (empty: no image); the picture is asked for at the next paint.
    /// The same identifier again re-reads a picture already asked for (a new turn or flip).
    void updateFromUUID(const QString &uuid);
    QString uuid() const { return m_pendingUUID; }
    /// The picture was asked for (the view has painted since its image was set).
    bool hasRequestedPicture() const { return m_requested; }
    /// Asks for the picture now and, when the loader has none at hand, reads it at once.
    void loadPictureNow();

    void setParameters(const Parameters &parameters);
    const Parameters &parameters() const { return m_parameters; }

    using CustomImageView::hideSelection;
    void hideSelection(bool hide) { CustomImageView::hideSelection(hide, false); }

    /// The warning's tool tip (empty without a warning icon).
    QString warningToolTip() const;
    /// The caption's full text (empty until a number was set).
    QString imageNumberCaption() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void requestPicture();

    PictureSource m_source;
    QString m_pendingUUID;
    bool m_requested = false;
    Parameters m_parameters;
};
