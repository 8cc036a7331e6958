/*
 * Delays loading a frame's picture until the frame first paints. updateFromUUID notes the
 * identifier and schedules a paint; paintEvent then calls requestPicture, which hands the
 * identifier to the base class. m_requested tells whether that has happened for the identifier in
 * m_pendingUUID, so the two must change together. loadPictureNow serves callers that cannot wait
 * for a paint.
 */
#include "SpreadImageView.h"

#include <QLabel>

SpreadImageView::SpreadImageView(QWidget *parent)
    : ImageViewWithWarningIconAndImageNumber(parent)
{
    // The cell takes the clicks and the drops over its frames.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAcceptDrops(false);
    setOverlayed(true);
    setHiddenImageNumber(true);
}

void SpreadImageView::updateFromUUID(const QString &uuid)
{
    if (uuid.isEmpty()) {
        // Clearing both fields keeps paintEvent from asking for a picture, so the base class is
        // told at once instead of at the next paint.
        m_pendingUUID.clear();
        m_requested = false;
        CustomImageView::updateFromUUID(QString());
        return;
    }
    if (uuid == m_pendingUUID) {
        // Already asked for: ask again, so a new turn or flip shows.
        if (m_requested)
            CustomImageView::updateFromUUID(uuid);
        return;
    }
    m_pendingUUID = uuid;
    m_requested = false;
    update();
}

void SpreadImageView::requestPicture()
{
    m_requested = true;
    CustomImageView::updateFromUUID(m_pendingUUID);
    if (!imagesManager() && m_source)
        showLoadedImage(m_source(m_pendingUUID));
}

void SpreadImageView::loadPictureNow()
{
    if (m_pendingUUID.isEmpty())
        return;
    if (!m_requested)
        requestPicture();
    // The request may have been answered already, so the source is read only while the view waits
    // or has no picture. A null result leaves the view as it was.
    if ((isWaitingForImage() || image().isNull()) && m_source) {
        const QImage picture = m_source(m_pendingUUID);
        if (!picture.isNull())
            showLoadedImage(picture);
    }
}

void SpreadImageView::setParameters(const Parameters &parameters)
{
    m_parameters = parameters;
    setOriginOffset(parameters.originOffset);
    setZoomScale(parameters.zoom);
    setRotateAngle(parameters.rotateAngle);
    setFlipType(parameters.flipType);
    setOpacity(parameters.opacity);
    setParentFrame(parameters.parentFrame);
    setStrokeColor(parameters.strokeColor);
    setStrokeWidth(parameters.strokeWidth);
    setStrokeType(parameters.strokeType);
    setHasBleeds(parameters.hasBleeds);
    setLayoutBleedSides(parameters.layoutBleedSides);
    setInnerBleedOffset(parameters.innerBleedOffset);
    setIndividualImageTrim(parameters.individualImageTrim);
    setIndividualImageBleed(parameters.individualImageBleed);
}

QString SpreadImageView::warningToolTip() const
{
    return warningIconImageView() ? warningIconImageView()->toolTip() : QString();
}

QString SpreadImageView::imageNumberCaption() const
{
    return imageNumberTextField() ? imageNumberTextField()->toolTip() : QString();
}

void SpreadImageView::paintEvent(QPaintEvent *event)
{
    if (!m_requested && !m_pendingUUID.isEmpty())
        requestPicture();
    ImageViewWithWarningIconAndImageNumber::paintEvent(event);
}
