#pragma once
#include "LocalizableKey.h"

#include <QGroupBox>

/// A box whose title is a localisation key.
class LocalizableBox : public QGroupBox, public LocalizableKey
{
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;
    /// Replaces the title with the localised text of the key, once.
    void awakeFromNib();
};
