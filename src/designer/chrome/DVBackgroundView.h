#pragma once
#include <QColor>
#include <QWidget>

/// The grey area behind the designer's canvas (190/255 in each channel, opaque), which grows and
/// fades in when the designer opens and fades out when it closes. Main thread only.
class DVBackgroundView final : public QWidget
{
    Q_OBJECT
public:
    explicit DVBackgroundView(QWidget *parent = nullptr);

    QColor backgroundColor() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};
