#pragma once
#include <images/ImageResource.h>

#include <QWidget>

class QLabel;
class QPushButton;

/// Shown in the image inspector when the selected image's original file is gone: a notice, the
/// path where it was expected and the relink and replace buttons, which the window handles.
/// Main thread only.
class MissingImageContextView final : public QWidget
{
    Q_OBJECT
public:
    explicit MissingImageContextView(QWidget *parent = nullptr);

    void customInit();
    /// Holds the image until the next call; shows its original path.
    void updateWithImageResource(const ImageResourcePtr &image);
    ImageResourcePtr imageResource() const { return m_image; }
    void relinkMissedImage();
    void replaceMissedImage();

    /// What the buttons ask of the window; nothing runs before the first image.
    std::function<void(const QList<ImageResourcePtr> &images)> relinkHandler;
    std::function<void(const ImageResourcePtr &image)> replaceHandler;

    QLabel *imageNotFoundTextField() const { return m_notice; }
    QLabel *imageFullPathTextField() const { return m_path; }
    QPushButton *relinkImageButton() const { return m_relink; }
    QPushButton *replaceImageButton() const { return m_replace; }
    /// Height the view needs at its width.
    int preferredHeight() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutContent();

    QLabel *m_notice = nullptr;
    QLabel *m_path = nullptr;
    QPushButton *m_relink = nullptr;
    QPushButton *m_replace = nullptr;
    ImageResourcePtr m_image;
};
