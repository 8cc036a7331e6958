#pragma once
#include "AbstractCustomButton.h"

/// A skinned button whose skin is one image per state. Its skin name comes from the image
/// it is declared with: "flat_small_btn_normal" gives the skin "flat_small_btn".
class SingleBackgroundButton : public AbstractCustomButton
{
    Q_OBJECT
public:
    /// Made with a SingleBackgroundCustomButtonCell.
    explicit SingleBackgroundButton(QWidget *parent = nullptr);

    /// The declared image, by resource name; shown as the icon until the button is loaded.
    void setImageName(const QString &imageName);
    QString imageName() const { return m_imageName; }

    void awakeFromNib() override;

private:
    QString m_imageName;
};
