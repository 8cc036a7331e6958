#pragma once
#include <QPixmap>
#include <QWidget>

/// The strip at the top of the project window behind its buttons and status field.
class ToolbarView final : public QWidget
{
    Q_OBJECT
public:
    explicit ToolbarView(QWidget *parent = nullptr);

    /// Loads the background "flat_tool_bar_bg".
    void customInit();
    QPixmap backgroundImage() const { return m_backgroundImage; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_backgroundImage;
};
