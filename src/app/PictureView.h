#pragma once
#include <QPixmap>
#include <QWidget>

/// A picture that covers its view: scaled to fill it and cut at the edges rather than
/// distorted. Without a picture the view shows the brand's dark colour.
class PictureView final : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setPicture(const QPixmap &picture);
    QPixmap picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};
